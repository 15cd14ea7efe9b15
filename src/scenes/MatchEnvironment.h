// The match environment of the "Football_Match" scene: keepers, goals with nets and posts, line and area
// volumes, dive zones, restart spots, the clock, the camera controller, notices, captions and match sounds.
#pragma once

namespace eng {
class Runtime;
class SceneObject;
class Text;
}  // namespace eng

class AudioManager;
class Camera_Script;
class GoalInTheMatch;
class GoalKeeper_Script;
class Goal_Script;
class InGameState_Script;
class Sphere;
class Timer;

struct MatchEnvironmentInput {
  eng::SceneObject* mainCamera = nullptr;   ///< tagged "MainCamera"; gets the Camera_Script
  InGameState_Script* director = nullptr;   ///< its scene fields are assigned here
  eng::SceneObject* canvas = nullptr;       ///< the HUD canvas; clock, notice panel and captions go under it
  Sphere* ball = nullptr;
};

struct MatchEnvironmentParts {
  eng::SceneObject* keeper = nullptr;          ///< the user's keeper, tagged "GoalKeeper" (defends -z)
  eng::SceneObject* keeperOponent = nullptr;   ///< the computer's keeper, tagged "GoalKeeper_Oponent" (defends +z)
  Goal_Script* goalUser = nullptr;             ///< the goal at -z (the user's)
  Goal_Script* goalOponent = nullptr;          ///< the goal at +z (the computer's)
  eng::SceneObject* cornerUser = nullptr;      ///< end-line volume behind the user's goal
  eng::SceneObject* cornerOponent = nullptr;   ///< end-line volume behind the computer's goal ("Corner_Oponent")
  eng::SceneObject* areaUser = nullptr;        ///< penalty area at -z
  eng::SceneObject* areaOponent = nullptr;     ///< penalty area at +z
  Timer* clock = nullptr;
  Camera_Script* camera = nullptr;
  GoalInTheMatch* notice = nullptr;
  AudioManager* audio = nullptr;
};

/// Creates the environment into the scene being built and assigns the director's fields that point at it
/// (goalInTheMatch, timeUpText, youGoalText, opponentGoalText, keepers). Call from the scene builder after
/// the pitch, players, ball, camera object, director and HUD canvas exist. The clock starts from the settings
/// "match.minutes" and "match.seconds" (default 3:00).
MatchEnvironmentParts BuildMatchEnvironment(eng::Runtime& rt, const MatchEnvironmentInput& in);
