// What the touchline and goal-line volumes share: the director they report to and the push-back of a
// field player who wanders over a line without the ball.
#pragma once

namespace eng {
class Runtime;
class SceneObject;
}  // namespace eng

class InGameState_Script;
class Sphere;

namespace LineVolumes {

inline constexpr float kOutWait = 2.0f;          ///< director's wait before a restart is set up (seconds)
inline constexpr float kPushBackUnselectable = 0.5f;

/// The director on the main camera (or the published instance), or null.
InGameState_Script* Director(eng::Runtime& rt);
/// A field player (tag "PlayerTeam1" or "OponentTeam") entering during play without the ball turns back
/// home and is unselectable for half a second.
void SendBack(eng::SceneObject& body, const InGameState_Script& director, const Sphere* ball);

}  // namespace LineVolumes
