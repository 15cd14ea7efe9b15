/*
 * Enter stages the ball and keeper, then Step moves the keeper until the kick clip ends. The rule
 * keeps no state of its own: the phase lives in the director, and timing runs from the keeper's
 * lastPlayedTime, which anim resets. A Step that returns PLAYING makes the director call Done.
 */
#include "match/GoalKickRule.h"

#include "match/RestartSteps.h"
#include "match/Sphere.h"
#include "platform/core/Runtime.h"

using namespace restart;

namespace {

constexpr float kMinForward = 5000.0f;
constexpr float kMaxForward = 12000.0f;
constexpr float kUp = 3000.0f;
constexpr float kRunUpAge = 0.45f;  // the keeper starts its run-up this long after it began to back off

InGameState BackOff(GoalKeeper_Script& keeper) {
  WalkAlongFacing(keeper.transform(), -1.0f);
  // Both must be over: a clip that ends at 0.30 s still leaves the keeper backing off until 0.45
  // s.
  if (keeper.IsPlaying("steps_behind") || ClipAge(keeper.lastPlayedTime) < kRunUpAge)
    return InGameState::THROW_GATE_RUN;
  keeper.anim("corner_kick");
  return InGameState::THROW_GATE_REMOVING;
}

InGameState Kick(InGameState_Script& director, GoalKeeper_Script& keeper) {
  eng::Transform& k = keeper.transform();
  WalkAlongFacing(k, 1.0f);  // the run-up
  const bool kicking = keeper.IsPlaying("corner_kick");
  if (ReleaseDue(director, kicking, keeper.lastPlayedTime)) {
    // The lift is fixed, so with a level facing a stronger kick leaves flatter: 3000 over 5000
    // rises about 31 degrees, over 12000 about 14.
    const float f = eng::Random::Range(kMinForward, kMaxForward);
    Release(director, k.forward() * f + glm::vec3(0.0f, kUp, 0.0f));
  }
  return kicking ? InGameState::THROW_GATE_REMOVING : InGameState::PLAYING;
}

}  // namespace

InGameState GoalKickRule::Enter(InGameState_Script& director) const {
  eng::SceneObject* spot = director.throw_goal.get();
  GoalKeeper_Script* keeper = EndKeeper(director);
  if (spot) PinBall(director, spot->transform().position());
  HoldBall(director);
  if (!keeper || !spot) {
    // Nobody to take it: the ball goes back to play where it lies.
    GiveBallBack(director);
    // The director does not call Done after Enter, hence the hand-back above.
    return InGameState::PLAYING;
  }
  // One unit behind the spot, facing the kick direction.
  eng::Transform& k = keeper->transform();
  // Rotation goes first, since forward() below reads it.
  k.SetRotation(spot->transform().rotation());
  const glm::vec3 s = spot->transform().position();
  k.SetPosition(glm::vec3(s.x, k.position().y, s.z) - k.forward());
  keeper->state = GoalKeeper_Script::THROW_GATE;
  SetBothTeams(director, Player_Script::Player_State::GO_ORIGIN);
  if (Sphere* ball = director.sphere.get()) ball->owner.reset();
  keeper->anim("steps_behind");
  return InGameState::THROW_GATE_RUN;
}

InGameState GoalKickRule::Step(InGameState_Script& director, InGameState phase) const {
  GoalKeeper_Script* keeper = EndKeeper(director);
  // Going back to the first phase makes Enter run next, which ends the restart if there is still
  // no keeper.
  if (!keeper) return InGameState::THROW_GATE;
  return phase == InGameState::THROW_GATE_RUN ? BackOff(*keeper) : Kick(director, *keeper);
}

void GoalKickRule::Done(InGameState_Script& director) const {
  if (GoalKeeper_Script* keeper = EndKeeper(director)) keeper->state = GoalKeeper_Script::GO_ORIGIN;
  GiveBallBack(director);
}
