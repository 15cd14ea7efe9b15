/*
 * Gives restarts their shared steps: clearing the pitch, staging a taker with the ball, waiting
 * for the kick or throw, letting the ball go and resuming play. Nothing is stored here; progress
 * lives in the director's public fields, the players' states and the ball body's kinematic flag,
 * which doubles as "still held". StopPlay has to come before StageTaker, since it rests both teams
 * and would overwrite the taker's state. After Take starts a clip, ReleaseDue tells when Release
 * may launch the ball, and ResumeAfterTaker undoes whatever is still frozen.
 */
#include "match/RestartSteps.h"

#include <glm/glm.hpp>

#include "match/GoalInTheMatch.h"
#include "match/Sphere.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"

namespace restart {

namespace {

// Seconds. TakesNow reloads the timer with this only after it fires, so the first wait is whatever
// timeToThrowOponent already held.
constexpr float kComputerWait = 3.0f;
constexpr float kAimTurnPerAxis = 10.0f;  // degrees of turn per unit of the joystick's horizontal axis

// Null without a ball or without its body; the helpers below then do nothing, and BallHeld answers
// false.
eng::RigidBody* BallBody(const InGameState_Script& director) {
  return director.sphere ? director.sphere->body() : nullptr;
}

/// Frees the members a restart froze.
void ReleaseRestingTeam(const std::vector<eng::Ref<eng::SceneObject>>& team) {
  // Only RESTING members change, so a player who has moved on to another state keeps it.
  for (const auto& member : team)
    if (Player_Script* p = PlayerOf(member.get()); p && p->state == Player_Script::Player_State::RESTING)
      p->state = Player_Script::Player_State::MOVE_AUTOMATIC;
}

void SetTeamState(const std::vector<eng::Ref<eng::SceneObject>>& team, Player_Script::Player_State state) {
  for (const auto& member : team)
    if (Player_Script* p = PlayerOf(member.get())) p->state = state;
}

/// A computer taker faces its nearest selectable team-mate to the ball (it is unselectable itself now), a user's
/// taker faces the centre; then the joystick turns it further.
void FaceTaker(InGameState_Script& director, const Taker& taker) {
  eng::Transform& t = taker.object->transform();
  const eng::SceneObject* center = director.center.get();
  if (taker.computer()) {
    taker.player->temporallyUnselectable = true;
    taker.player->timeToBeSelectable = 1.0f;
    if (eng::SceneObject* mate = director.SearchPlayerNearBall(director.oponents)) {
      LookAtPoint(t, mate->transform().position());
    } else if (center) {
      LookAtPoint(t, center->transform().position());
    }
  } else if (center) {
    LookAtPoint(t, center->transform().position());
  }
  // Applied on top of the look just made: an axis of 0.5 ends 5 degrees off the target.
  const float h = director.sphere ? director.sphere->fHorizontal : 0.0f;
  t.Rotate(glm::vec3(0.0f, 1.0f, 0.0f), kAimTurnPerAxis * h, eng::Space::Self);
}

}  // namespace

Player_Script* PlayerOf(eng::SceneObject* object) { return object ? object->GetComponent<Player_Script>() : nullptr; }

// The object can be set while player stays null. StageTaker, ShowNoticeOnce, TakesNow and Take use
// the player unchecked, so callers must test it first.
Taker TakerOf(const InGameState_Script& director) {
  Taker t;
  t.object = director.candidateTothrowBand.get();
  t.player = PlayerOf(t.object);
  if (t.player) t.animator = t.player->animator ? t.player->animator.get() : t.object->GetComponent<eng::Animator>();
  return t;
}

GoalKeeper_Script* EndKeeper(const InGameState_Script& director) {
  eng::SceneObject* keeper = director.goalKeeper.get();
  return keeper ? keeper->GetComponent<GoalKeeper_Script>() : nullptr;
}

// A null toucher belongs to neither side, so a false here does not mean the computer touched it.
bool IsUserSide(const eng::SceneObject* toucher) {
  return toucher && (toucher->CompareTag("PlayerTeam1") || toucher->CompareTag("GoalKeeper"));
}

bool IsComputerSide(const eng::SceneObject* toucher) {
  return toucher && (toucher->CompareTag("OponentTeam") || toucher->CompareTag("GoalKeeper_Oponent"));
}

void SetBothTeams(const InGameState_Script& director, Player_Script::Player_State state) {
  SetTeamState(director.players, state);
  SetTeamState(director.oponents, state);
}

void StopPlay(InGameState_Script& director) {
  SetBothTeams(director, Player_Script::Player_State::RESTING);
  if (Sphere* ball = director.sphere.get()) ball->owner.reset();
}

void StageTaker(InGameState_Script& director, const Taker& taker, const glm::vec3& spot,
                Player_Script::Player_State takerState, BallAt ballAt) {
  // The move comes before the turn because the look direction depends on where the taker stands,
  // and before the pinning because the hand's position is read from the moved body.
  eng::Transform& t = taker.object->transform();
  MoveToFlat(t, spot);
  FaceTaker(director, taker);
  taker.player->state = takerState;
  HoldBall(director);
  if (ballAt == BallAt::Hand) {
    PinBallToHand(director, *taker.player);
  } else {
    // The ball takes the spot's full position, height included, while the taker kept its own
    // height.
    PinBall(director, spot);
  }
  // One unit ahead of the taker, so it has to follow the final turn: standing at x = 30 and facing
  // +x, the target is x = 31.
  director.target_throw_band = t.position() + t.forward();
  taker.player->anim("repose");
}

// While the flag stays set, repeated calls neither count another throwIn nor notify again. The
// count rises even without a notice object.
void ShowNoticeOnce(InGameState_Script& director, const Taker& taker) {
  if (director.passBtnHintShowned) return;
  director.passBtnHintShowned = true;
  taker.player->throwIn += 1;
  if (GoalInTheMatch* notice = director.goalInTheMatch.get()) notice->OnPass(*taker.player);
}

bool TakesNow(InGameState_Script& director, const Taker& taker) {
  if (!taker.computer()) {
    const bool requested = director.sphere && director.sphere->bPassButton;
    if (requested) eng::LogError("Press Me");
    return requested;
  }
  // Counts down one frame per call, so call it once a frame. A timer at exactly zero still waits.
  director.timeToThrowOponent -= eng::Time::deltaTime();
  if (director.timeToThrowOponent >= 0.0f) return false;
  director.timeToThrowOponent = kComputerWait;
  // ReleaseDue needs a held ball, so the hold is renewed before the computer's clip begins.
  HoldBall(director);
  return true;
}

void Take(InGameState_Script& director, const Taker& taker, std::string_view clip) {
  taker.player->anim(clip);
  if (GoalInTheMatch* notice = director.goalInTheMatch.get()) notice->DisableIn();
}

bool Plays(InGameState_Script& director, const Taker& taker, std::string_view clip) {
  return taker.animator && director.IsPlaying(*taker.animator, clip);
}

void ResumeAfterTaker(InGameState_Script& director) {
  // The taker is freed whatever its state, because StageTaker may have given it one that
  // ReleaseRestingTeam passes over.
  if (Player_Script* p = PlayerOf(director.candidateTothrowBand.get()))
    p->state = Player_Script::Player_State::MOVE_AUTOMATIC;
  ReleaseRestingTeam(director.players);
  ReleaseRestingTeam(director.oponents);
  GiveBallBack(director);
}

void HoldBall(InGameState_Script& director) {
  if (eng::RigidBody* body = BallBody(director)) body->SetKinematic(true);
}

bool BallHeld(const InGameState_Script& director) {
  eng::RigidBody* body = BallBody(director);
  return body && body->isKinematic();
}

void PinBall(InGameState_Script& director, const glm::vec3& at) {
  Sphere* ball = director.sphere.get();
  if (!ball) return;
  if (eng::RigidBody* body = ball->body()) {
    body->SetPosition(at);
  } else {
    ball->transform().SetPosition(at);
  }
}

void PinBallToHand(InGameState_Script& director, const Player_Script& taker) {
  const eng::SceneObject* hand = taker.hand_bone.get();
  PinBall(director, hand ? hand->transform().position() : taker.transform().position());
}

// The body must stop being kinematic before the force, which it would otherwise ignore. That also
// turns BallHeld false, so ReleaseDue cannot fire again for the same throw.
void Release(InGameState_Script& director, const glm::vec3& force, const glm::vec3& forward, float ahead) {
  eng::RigidBody* body = BallBody(director);
  if (!body) return;
  body->SetKinematic(false);
  if (ahead != 0.0f) body->SetPosition(body->position() + forward * ahead);
  body->AddForce(force);
}

// Touches only a ball still held, so one already in flight is left alone.
void GiveBallBack(InGameState_Script& director) {
  if (eng::RigidBody* body = BallBody(director); body && body->isKinematic()) body->SetKinematic(false);
}

bool ReleaseDue(const InGameState_Script& director, bool playing, float lastPlayedTime) {
  return playing && ClipAge(lastPlayedTime) >= kReleaseAge && BallHeld(director);
}

float ClipAge(float lastPlayedTime) { return static_cast<float>(eng::Time::time()) - lastPlayedTime; }

void LookAtPoint(eng::Transform& t, const glm::vec3& point) {
  // A point equal to the taker's own position gives no direction to look in, so the current facing
  // stays.
  if (point != t.position()) t.LookAt(point);
}

void MoveToFlat(eng::Transform& t, const glm::vec3& spot) { t.SetPosition({spot.x, t.position().y, spot.z}); }

void WalkAlongFacing(eng::Transform& t, float speed) {
  // Scaled by the frame time, so speed is units per second: 2 over a 0.02 s frame moves 0.04.
  t.SetPosition(t.position() + t.forward() * (speed * eng::Time::deltaTime()));
}

}  // namespace restart
