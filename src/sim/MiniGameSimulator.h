// The mini-game side of "play --sim --minigame": plays levels of the shooting mini-game with the mini-game
// autopilot, one scene visit per level, and reports each level and a total as text or JSON lines.
#pragma once

#include <iosfwd>

struct SimulatorOptions;

/// Plays options.levels visits of the "FootballMini" scene (seeded by options.seed, frames of options.frameTime)
/// and writes the report to out, problems to err. The preference store must already be open on a scratch
/// directory. 0 when every level ended soundly on one of its result pages, 1 otherwise.
int RunMiniGameLevels(const SimulatorOptions& options, std::ostream& out, std::ostream& err);
