// The steps every restart rule is made of: finding the taker, stopping play, staging and aiming the taker, the
// computer's wait or the user's pass request, holding and releasing the ball, and handing play back.
#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "match/GoalKeeper_Script.h"
#include "match/InGameState_Script.h"
#include "match/Player_Script.h"
#include "platform/core/Object.h"

namespace eng {
class Animator;
class Transform;
}  // namespace eng

namespace restart {

/// Seconds into the throw or kick clip at which the ball leaves.
inline constexpr float kReleaseAge = 0.5f;

/// The object's field-player component, or null.
Player_Script* PlayerOf(eng::SceneObject* object);

/// What a rule needs of the taker of a throw-in or corner; empty when it is gone.
struct Taker {
  eng::SceneObject* object = nullptr;
  Player_Script* player = nullptr;
  eng::Animator* animator = nullptr;
  explicit operator bool() const { return player != nullptr; }
  /// A restart of the computer team waits and aims by itself.
  bool computer() const { return object->CompareTag("OponentTeam"); }
};

/// The director's candidateTothrowBand as a taker.
Taker TakerOf(const InGameState_Script& director);
/// The keeper of the end where the ball went out (the director's goalKeeper), or null.
GoalKeeper_Script* EndKeeper(const InGameState_Script& director);

/// Keepers count as their team.
bool IsUserSide(const eng::SceneObject* toucher);
bool IsComputerSide(const eng::SceneObject* toucher);

/// Every field player of both teams to the state.
void SetBothTeams(const InGameState_Script& director, Player_Script::Player_State state);
/// Play stops for a throw-in or corner: everybody stands and nobody has the ball.
void StopPlay(InGameState_Script& director);

/// Where a staged taker's ball is held.
enum class BallAt { Hand, Spot };
/// Places the taker on the spot (its height kept), faces it (a computer taker its nearest selectable team-mate
/// to the ball, becoming unselectable for 1 s; a user's taker the centre) and turns it further by the joystick,
/// holds the ball at its hand or on the spot, aims one unit ahead and has it stand.
void StageTaker(InGameState_Script& director, const Taker& taker, const glm::vec3& spot,
                Player_Script::Player_State takerState, BallAt ballAt);
/// The first throw-in or corner of the match shows the taker's notice and counts it; later ones do neither.
void ShowNoticeOnce(InGameState_Script& director, const Taker& taker);
/// Whether the taker goes now: a user's once a pass is requested, a computer's after its 3 s wait.
bool TakesNow(InGameState_Script& director, const Taker& taker);
/// The taker plays its throw or run-up clip and the notice leaves.
void Take(InGameState_Script& director, const Taker& taker, std::string_view clip);
/// Whether the taker plays the clip (the director's exact-name test).
bool Plays(InGameState_Script& director, const Taker& taker, std::string_view clip);
/// The taker, and everyone the restart froze, go back to their positioning (the ball's selection then takes the
/// user's nearest player under control, as it chooses the computer's chaser); the ball goes back (GiveBallBack).
void ResumeAfterTaker(InGameState_Script& director);

/// The ball held (physics leaves it alone) or not.
void HoldBall(InGameState_Script& director);
bool BallHeld(const InGameState_Script& director);
/// Puts the ball at the point.
void PinBall(InGameState_Script& director, const glm::vec3& at);
void PinBallToHand(InGameState_Script& director, const Player_Script& taker);
/// Lets the ball go with one force (continuous over one fixed step), first moving it `ahead` along `forward`.
void Release(InGameState_Script& director, const glm::vec3& force, const glm::vec3& forward = {}, float ahead = 0.0f);
/// A ball still held when a restart ends (the clip ended early, the taker is gone) goes back into play where it
/// lies, so open play never starts with a ball nobody can touch.
void GiveBallBack(InGameState_Script& director);
/// Whether the clip is playing, old enough to let go, and the ball still held.
bool ReleaseDue(const InGameState_Script& director, bool playing, float lastPlayedTime);

/// Seconds of game time since the anim request of that time.
float ClipAge(float lastPlayedTime);
void LookAtPoint(eng::Transform& t, const glm::vec3& point);
/// Moves to the spot's x and z, keeping the height.
void MoveToFlat(eng::Transform& t, const glm::vec3& spot);
/// Walks along its facing at `speed` units per second (negative: backwards) for this frame.
void WalkAlongFacing(eng::Transform& t, float speed);

}  // namespace restart
