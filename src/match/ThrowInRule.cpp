#include "match/ThrowInRule.h"

#include "match/RestartSteps.h"
#include "match/Sphere.h"
#include "platform/core/Log.h"

using namespace restart;

namespace {

constexpr float kForward = 4000.0f;
constexpr float kUp = 1300.0f;
constexpr float kAhead = 2.0f;  // the thrown ball starts this far ahead of the taker

InGameState Aim(InGameState_Script& director) {
  const Taker taker = TakerOf(director);
  if (!taker) return InGameState::THROW_BAND;
  eng::Transform& t = taker.object->transform();
  MoveToFlat(t, director.positionBand);
  LookAtPoint(t, director.target_throw_band);
  taker.player->state = Player_Script::Player_State::THROW_BAND;
  HoldBall(director);
  PinBallToHand(director, *taker.player);
  ShowNoticeOnce(director, taker);
  // The joystick swings the user's aim along the side line.
  if (!taker.computer() && director.sphere) director.target_throw_band.z += director.sphere->fHorizontal / 10.0f;
  if (!TakesNow(director, taker)) return InGameState::THROW_BAND_AIMING;
  Take(director, taker, "serve_the_band");
  return InGameState::THROW_BAND_REMOVING;
}

InGameState Throw(InGameState_Script& director) {
  const Taker taker = TakerOf(director);
  if (!taker) return InGameState::THROW_BAND_REMOVED;
  const bool throwing = Plays(director, taker, "serve_the_band");
  if (!throwing) return InGameState::THROW_BAND_REMOVED;
  // Held over the head until the arms come forward.
  if (ClipAge(taker.player->lastPlayedTime) < kReleaseAge && BallHeld(director)) PinBallToHand(director, *taker.player);
  if (ReleaseDue(director, throwing, taker.player->lastPlayedTime)) {
    const glm::vec3 forward = taker.object->transform().forward();
    Release(director, forward * kForward + glm::vec3(0.0f, kUp, 0.0f), forward, kAhead);
    eng::Log("Added Force");
  }
  return InGameState::THROW_BAND_REMOVING;
}

}  // namespace

InGameState ThrowInRule::Enter(InGameState_Script& director) const {
  director.whoLastTouched = director.lastTouched;
  StopPlay(director);
  // A last touch by either keeper gives the throw to the user's team.
  const bool computerThrows = IsUserSide(director.whoLastTouched.get());
  director.candidateTothrowBand = director.SearchPlayerNearBall(computerThrows ? director.oponents : director.players);
  const Taker taker = TakerOf(director);
  if (!taker) return InGameState::THROW_BAND;  // everybody is unselectable for the moment: try again next frame
  StageTaker(director, taker, director.positionBand, Player_Script::Player_State::THROW_BAND, BallAt::Hand);
  return InGameState::THROW_BAND_AIMING;
}

InGameState ThrowInRule::Step(InGameState_Script& director, InGameState phase) const {
  switch (phase) {
    case InGameState::THROW_BAND_AIMING:
      return Aim(director);
    case InGameState::THROW_BAND_REMOVING:
      return Throw(director);
    default:  // THROW_BAND_REMOVED
      return InGameState::PLAYING;
  }
}

void ThrowInRule::Done(InGameState_Script& director) const { ResumeAfterTaker(director); }
