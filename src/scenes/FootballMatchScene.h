// The "Football_Match" scene: pitch, both squads, ball, main camera with the director, and the match HUD;
// the goals, keepers, boundaries, clock and camera controller come from the match environment builder.
#pragma once

namespace eng {
class Runtime;
}

/// The scene's name.
inline constexpr const char* kFootballMatchScene = "Football_Match";

/// Registers the builder under "Football_Match".
void RegisterFootballMatchScene();
/// Builds the match scene into the runtime (what LoadScene("Football_Match") runs).
void BuildFootballMatchScene(eng::Runtime& rt);
