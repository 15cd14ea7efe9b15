// The pages over a match: the pause page (PausePage), the result page (Result), the tournament display between
// matches (WorldCupSelection) and the tournament winner page, on a canvas above the match HUD.
#pragma once

class InGameState_Script;

namespace eng {
class Runtime;
class UiBinder;
}  // namespace eng

inline constexpr const char* kMatchPagesLayout = "ui/match_pages.json";

/// Builds the pages and hands the pause and result pages to the director.
void BuildMatchPages(eng::Runtime& rt, InGameState_Script& director);
/// The pages of kMatchPagesLayout; with no director they are only bound (or checked), not handed over.
void BindMatchPages(eng::UiBinder& v, InGameState_Script* director);
