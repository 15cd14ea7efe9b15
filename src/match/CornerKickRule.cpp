/*
 * Sorts a ball over the end line into a goal kick or a corner, then carries the corner through to
 * the kick. Enter picks the sides and stages the taker; each Step call does one phase's work and
 * returns the phase to be in next, the same one while it still waits. The taker is looked up
 * afresh in every phase through the director, which holds all the state.
 */
#include "match/CornerKickRule.h"

#include "match/RestartSteps.h"
#include "match/Sphere.h"

using namespace restart;

namespace {

// With a level facing, kForward and kUp launch the ball about 25 degrees above the ground (3300 /
// 7000 = 0.47).
constexpr float kForward = 7000.0f;
constexpr float kUp = 3300.0f;

// Losing the taker here goes back to CORNER to stage a new one. The joystick moves the target
// after the turn, so a swing shows in the taker's facing on the next call.
InGameState Aim(InGameState_Script& director) {
  const Taker taker = TakerOf(director);
  if (!taker) return InGameState::CORNER;
  LookAtPoint(taker.object->transform(), director.target_throw_band);
  taker.player->state = Player_Script::Player_State::THROW_CORNER;
  HoldBall(director);
  ShowNoticeOnce(director, taker);
  // The joystick swings the user's aim across the screen.
  if (!taker.computer() && director.sphere)
    director.target_throw_band += director.transform().right() * (director.sphere->fHorizontal / 10.0f);
  if (!TakesNow(director, taker)) return InGameState::CORNER_AIMING;
  Take(director, taker, "steps_behind");
  return InGameState::CORNER_REMOVING;
}

// From here on a missing taker ends the corner and lets play resume, instead of staging it again.
InGameState StepBack(InGameState_Script& director) {
  const Taker taker = TakerOf(director);
  if (!taker) return InGameState::CORNER_REMOVED;
  WalkAlongFacing(taker.object->transform(), -1.0f);
  if (Plays(director, taker, "steps_behind")) return InGameState::CORNER_REMOVING;
  taker.player->anim("corner_kick");
  return InGameState::CORNER_REMOVING_2;
}

InGameState Kick(InGameState_Script& director) {
  const Taker taker = TakerOf(director);
  if (!taker) return InGameState::CORNER_REMOVED;
  const bool kicking = Plays(director, taker, "corner_kick");
  // The push follows the taker's facing, which Aim last set. The phase lasts as long as the clip,
  // not just until the release.
  if (ReleaseDue(director, kicking, taker.player->lastPlayedTime))
    Release(director, taker.object->transform().forward() * kForward + glm::vec3(0.0f, kUp, 0.0f));
  return kicking ? InGameState::CORNER_REMOVING_2 : InGameState::CORNER_REMOVED;
}

}  // namespace

InGameState CornerKickRule::Enter(InGameState_Script& director) const {
  director.whoLastTouched = director.lastTouched;
  const eng::SceneObject* toucher = director.whoLastTouched.get();
  const bool userTouched = IsUserSide(toucher);
  const bool computerEnd = director.cornerTrigger && director.cornerTrigger->CompareTag("Corner_Oponent");
  // At the computer's end a last touch by the user's side gives a goal kick, and one by the
  // computer a corner for the user. This returns before anything is stopped or moved.
  if (computerEnd ? userTouched : IsComputerSide(toucher)) return InGameState::THROW_GATE;
  StopPlay(director);
  // The side that did not touch last attacks; its attackers and the other side's defenders crowd the area.
  const auto& attacking = userTouched ? director.oponents : director.players;
  const auto& defending = userTouched ? director.players : director.oponents;
  director.PutPlayersInCornerArea(defending, Player_Script::TypePlayer::DEFENDER);
  director.PutPlayersInCornerArea(attacking, Player_Script::TypePlayer::ATTACKER);
  director.candidateTothrowBand = director.SearchPlayerNearBall(attacking);
  const Taker taker = TakerOf(director);
  // The retry repeats the whole of Enter, so both groups are placed again.
  if (!taker) return InGameState::CORNER;  // try again next frame
  const glm::vec3 spot = director.cornerSource ? director.cornerSource->transform().position() : director.positionBand;
  StageTaker(director, taker, spot, Player_Script::Player_State::THROW_CORNER, BallAt::Spot);
  return InGameState::CORNER_AIMING;
}

InGameState CornerKickRule::Step(InGameState_Script& director, InGameState phase) const {
  switch (phase) {
    case InGameState::CORNER_AIMING:
      return Aim(director);
    case InGameState::CORNER_REMOVING:
      return StepBack(director);
    case InGameState::CORNER_REMOVING_2:
      return Kick(director);
    default:  // CORNER_REMOVED
      return InGameState::PLAYING;
  }
}

void CornerKickRule::Done(InGameState_Script& director) const { ResumeAfterTaker(director); }
