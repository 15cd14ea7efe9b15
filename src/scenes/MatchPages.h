// The pages over a match: the pause page (PausePage), the result page (Result), the tournament display between
// matches (WorldCupSelection) and the tournament winner page, on a canvas above the match HUD.
#pragma once

class InGameState_Script;

namespace eng {
class Runtime;
}

/// Builds the pages and hands the pause and result pages to the director.
void BuildMatchPages(eng::Runtime& rt, InGameState_Script& director);
