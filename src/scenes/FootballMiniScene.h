// The "FootballMini" scene: the shooting mini-game's ground, goal with its volume and blockers, kicker,
// ball spot and shot curve, camera rig with its two views, the level objects with their dummies, and the
// pages (level goal, hint, goal flyer, pause, level complete, time up).
#pragma once

namespace eng {
class Runtime;
}

/// The scene's name.
inline constexpr const char* kFootballMiniScene = "FootballMini";

/// Registers the builder under "FootballMini".
void RegisterFootballMiniScene();
/// Builds the mini-game scene into the runtime (what LoadScene("FootballMini") runs).
void BuildFootballMiniScene(eng::Runtime& rt);
