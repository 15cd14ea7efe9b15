// Restarts of the match director: throw-ins, corner kicks and goal kicks (states 3..14). The boundary
// volumes hand the director the situation; these handlers stage the taker, aim, release the ball and resume.
#include <cmath>

#include <glm/glm.hpp>

#include "match/ClipQuery.h"
#include "match/GoalInTheMatch.h"
#include "match/GoalKeeper_Script.h"
#include "match/InGameState_Script.h"
#include "match/Player_Script.h"
#include "match/Sphere.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"

namespace {

// Release forces (continuous force over one fixed step) and clip ages of the restarts.
constexpr float kThrowInForward = 4000.0f;
constexpr float kThrowInUp = 1300.0f;
constexpr float kThrowInAhead = 2.0f;  // the thrown ball starts this far ahead of the taker
constexpr float kCornerForward = 7000.0f;
constexpr float kCornerUp = 3300.0f;
constexpr float kGoalKickMinForward = 5000.0f;
constexpr float kGoalKickMaxForward = 12000.0f;
// With a level forward, the up force sets the launch angle: 3000 over 5000 rises at about 31
// degrees, 3000 over 12000 at about 14, so a stronger goal kick also flies flatter.
constexpr float kGoalKickUp = 3000.0f;
constexpr float kReleaseAge = 0.5f;
constexpr float kGoalKickRunUpAge = 0.45f;
constexpr float kComputerWait = 3.0f;
constexpr float kAimTurnPerAxis = 10.0f;  // degrees of turn per unit of the joystick's horizontal axis
// The search starts from this value and accepts only smaller distances, so a player at 1000 or
// beyond is never picked.
constexpr float kSearchRange = 1000.0f;

Player_Script* PlayerOf(eng::SceneObject* object) { return object ? object->GetComponent<Player_Script>() : nullptr; }

eng::RigidBody* BallBody(const eng::Ref<Sphere>& sphere) { return sphere ? sphere->body() : nullptr; }

void SetBallKinematic(const eng::Ref<Sphere>& sphere) {
  if (eng::RigidBody* body = BallBody(sphere)) body->SetKinematic(true);
}

// During a restart this doubles as the "not released yet" flag: the release steps test it and
// clear it, which keeps the force from being added again on later frames. Without a body it is
// false and no release happens.
bool BallKinematic(const eng::Ref<Sphere>& sphere) {
  eng::RigidBody* body = BallBody(sphere);
  return body && body->isKinematic();
}

// Moves the body where there is one and the transform only as a fallback, so the position is set
// in one place, not both.
void PinBall(const eng::Ref<Sphere>& sphere, const glm::vec3& at) {
  if (!sphere) return;
  if (eng::RigidBody* body = sphere->body()) {
    body->SetPosition(at);
  } else {
    sphere->transform().SetPosition(at);
  }
}

// A taker without a hand bone holds the ball at its own position.
void PinBallToHand(const eng::Ref<Sphere>& sphere, const Player_Script& taker) {
  const eng::SceneObject* hand = taker.hand_bone.get();
  PinBall(sphere, hand ? hand->transform().position() : taker.transform().position());
}

/// Clears the kinematic flag and adds the force once in the default (continuous) mode.
void Release(const eng::Ref<Sphere>& sphere, const glm::vec3& force) {
  eng::RigidBody* body = BallBody(sphere);
  if (!body) return;
  // Has to come before the force, since a kinematic body does not respond to forces.
  body->SetKinematic(false);
  body->AddForce(force);
}

// A target equal to the own position gives no direction, so the old facing is kept.
void LookAtPoint(eng::Transform& t, const glm::vec3& point) {
  if (point != t.position()) t.LookAt(point);
}

// Takes only x and z from the spot; the height stays the player's own, whatever the spot's y is.
void MoveToFlat(eng::Transform& t, const glm::vec3& spot) {
  t.SetPosition({spot.x, t.position().y, spot.z});
}

// Seconds since the given stamp: one of 10.0 read at 10.5 gives 0.5, which just reaches
// kReleaseAge.
float ClipAge(float lastPlayedTime) { return static_cast<float>(eng::Time::time()) - lastPlayedTime; }

void SetTeamState(const std::vector<eng::Ref<eng::SceneObject>>& team, Player_Script::Player_State state) {
  for (const auto& member : team)
    if (Player_Script* p = PlayerOf(member.get())) p->state = state;
}

/// Frees the members a restart froze: they go back to their positioning (the ball's selection then takes the
/// user's nearest player under control, as it chooses the computer's chaser).
void ReleaseRestingTeam(const std::vector<eng::Ref<eng::SceneObject>>& team) {
  // Only RESTING members change. The taker is in THROW_BAND or THROW_CORNER by then, which is why
  // the REMOVED states free it on their own.
  for (const auto& member : team)
    if (Player_Script* p = PlayerOf(member.get()); p && p->state == Player_Script::Player_State::RESTING)
      p->state = Player_Script::Player_State::MOVE_AUTOMATIC;
}

/// A restart ends: a ball its taker never let go of (the clip ended early, the taker is gone) goes back into
/// play where it lies, so open play never starts with a ball nobody can touch.
void GiveBallBack(const eng::Ref<Sphere>& sphere) {
  if (eng::RigidBody* body = BallBody(sphere); body && body->isKinematic()) body->SetKinematic(false);
}

/// Keepers count as their team.
bool IsUserSide(const eng::SceneObject* toucher) {
  return toucher && (toucher->CompareTag("PlayerTeam1") || toucher->CompareTag("GoalKeeper"));
}

bool IsComputerSide(const eng::SceneObject* toucher) {
  return toucher && (toucher->CompareTag("OponentTeam") || toucher->CompareTag("GoalKeeper_Oponent"));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Shared operations.

eng::SceneObject* InGameState_Script::SearchPlayerNearBall(const std::vector<eng::Ref<eng::SceneObject>>& arrayPlayers) {
  // Gives null without a ball, or when no member has a player script, is selectable and lies
  // within range. Callers must handle that; the restart states do so by trying again on the next
  // frame.
  Sphere* ball = sphere.get();
  if (!ball) return nullptr;
  const eng::Transform& frame = ball->transform();
  eng::SceneObject* nearest = nullptr;
  float best = kSearchRange;
  for (const auto& member : arrayPlayers) {
    eng::SceneObject* object = member.get();
    Player_Script* player = PlayerOf(object);
    if (!player || player->temporallyUnselectable) continue;
    // Measured in the ball's local frame, so best and kSearchRange are in the units of that frame.
    const float d = glm::length(frame.InverseTransformPoint(object->transform().position()));
    // The strict comparison keeps the earlier member of the list when two are equally near.
    if (d < best) {
      best = d;
      nearest = object;
    }
  }
  return nearest;
}

void InGameState_Script::PutPlayersInCornerArea(const std::vector<eng::Ref<eng::SceneObject>>& arrayPlayers,
                                                Player_Script::TypePlayer type) {
  eng::SceneObject* area = areaCorner.get();
  eng::BoxCollider* box = area ? area->GetComponent<eng::BoxCollider>() : nullptr;
  // Without the area or its box nobody is moved, and the corner goes on from the players' present
  // positions.
  if (!box) return;
  const eng::Bounds bounds = box->bounds();
  const glm::vec3 lo = bounds.min();
  const glm::vec3 hi = bounds.max();
  for (const auto& member : arrayPlayers) {
    Player_Script* player = PlayerOf(member.get());
    if (!player || player->type != type) continue;
    eng::Transform& t = player->transform();
    // Each matching player gets its own random spot within the box's x and z limits and keeps its
    // height.
    const float x = eng::Random::Range(lo.x, hi.x);
    const float z = eng::Random::Range(lo.z, hi.z);
    t.SetPosition({x, t.position().y, z});
  }
}

bool InGameState_Script::IsPlaying(eng::Animator& anim, std::string_view animationName) {
  // Hands the director's own buffers to the query on each call, so they hold nothing of value
  // between calls. No clip counts as not playing.
  const std::string* clip = QueryFirstClip(anim, m_CurrentClipInfo, m_ClipName);
  return clip && *clip == animationName;
}

// ---------------------------------------------------------------------------------------------------------------
// The restart handlers, one per state; each moves `state` on, acted on in the next frame.

namespace {

/// What the handlers need of the taker; empty when it is gone.
struct Taker {
  // Set whenever player is, because the player is looked up on it. computer() relies on this, so
  // test the Taker before calling it.
  eng::SceneObject* object = nullptr;
  Player_Script* player = nullptr;
  // May be null even for a valid taker. Each clip then counts as not playing, and the clip-driven
  // states move on at once.
  eng::Animator* animator = nullptr;
  explicit operator bool() const { return player != nullptr; }
  /// A restart of the computer team waits and aims by itself.
  bool computer() const { return object->CompareTag("OponentTeam"); }
};

Taker TakerOf(const eng::Ref<eng::SceneObject>& candidate) {
  Taker t;
  t.object = candidate.get();
  t.player = PlayerOf(t.object);
  // The player's own animator reference wins; the component lookup is only the fallback.
  if (t.player) t.animator = t.player->animator ? t.player->animator.get() : t.object->GetComponent<eng::Animator>();
  return t;
}

}  // namespace

// Runs one case per call and keeps the taker, the aim point and the timer in members between
// frames. The taker is looked up again each time because it can vanish: an aiming state then goes
// back to the start of its restart to choose another, while a later throw-in or corner state skips
// to its REMOVED state, which frees both teams and the ball.
void InGameState_Script::UpdateRestartState() {
  const float dt = eng::Time::deltaTime();
  Sphere* ball = sphere.get();

  // Facing of a freshly placed taker: a computer taker faces its nearest selectable team-mate to the ball
  // (it is unselectable itself now), a user's taker faces the centre; then the joystick turns it further.
  const auto faceTaker = [&](const Taker& taker) {
    eng::Transform& t = taker.object->transform();
    if (taker.computer()) {
      taker.player->temporallyUnselectable = true;
      taker.player->timeToBeSelectable = 1.0f;
      // The ball has not been pinned yet, so this finds the mate nearest to where it lies now, not
      // to the restart spot.
      if (eng::SceneObject* mate = SearchPlayerNearBall(oponents)) {
        LookAtPoint(t, mate->transform().position());
      } else if (center) {
        LookAtPoint(t, center->transform().position());
      }
    } else if (center) {
      LookAtPoint(t, center->transform().position());
    }
    // Full axis turns the taker 10 degrees and half axis 5, once at placement. Without a ball
    // there is no turn.
    const float h = ball ? ball->fHorizontal : 0.0f;
    t.Rotate(glm::vec3(0.0f, 1.0f, 0.0f), kAimTurnPerAxis * h, eng::Space::Self);
  };
  const auto showNoticeOnce = [&](const Taker& taker) {
    // The aiming states call this every frame; the flag lets only the first call count the throw
    // and show the notice.
    if (passBtnHintShowned) return;
    passBtnHintShowned = true;
    taker.player->throwIn += 1;
    if (GoalInTheMatch* notice = goalInTheMatch.get()) notice->OnPass(*taker.player);
  };
  const auto disableNotice = [&] {
    if (GoalInTheMatch* notice = goalInTheMatch.get()) notice->DisableIn();
  };
  const auto playing = [&](const Taker& taker, std::string_view clip) {
    return taker.animator && IsPlaying(*taker.animator, clip);
  };
  const bool passRequested = ball && ball->bPassButton;

  switch (state) {
    // ----------------------------------------------------------------------------------------- throw-in
    case InGameState::THROW_BAND: {
      // A copy, so the decision below rests on the touch known when this state runs.
      whoLastTouched = lastTouched;
      SetTeamState(players, Player_Script::Player_State::RESTING);
      SetTeamState(oponents, Player_Script::Player_State::RESTING);
      if (ball) ball->owner.reset();
      // The side that touched last loses the ball. A touch by the computer's side, or an unknown
      // one, gives the throw to the user's team.
      const bool computerThrows = IsUserSide(whoLastTouched.get());
      candidateTothrowBand = SearchPlayerNearBall(computerThrows ? oponents : players);
      const Taker taker = TakerOf(candidateTothrowBand);
      if (!taker) return;  // everybody is unselectable for the moment: try again next frame
      eng::Transform& t = taker.object->transform();
      MoveToFlat(t, positionBand);
      faceTaker(taker);
      // Has to follow SetTeamState, which has just put the taker to RESTING with the rest of its
      // team.
      taker.player->state = Player_Script::Player_State::THROW_BAND;
      SetBallKinematic(sphere);
      // Comes after moving and turning the taker, since both carry the hand along.
      PinBallToHand(sphere, *taker.player);
      // One unit ahead of the taker: at (5, 0, 10) facing +x the aim point is (6, 0, 10). The
      // aiming state keeps looking at this point, so moving it is what turns the taker.
      target_throw_band = t.position() + t.forward();
      taker.player->anim("repose");
      state = InGameState::THROW_BAND_AIMING;
      break;
    }
    case InGameState::THROW_BAND_AIMING: {
      const Taker taker = TakerOf(candidateTothrowBand);
      if (!taker) {
        state = InGameState::THROW_BAND;
        return;
      }
      eng::Transform& t = taker.object->transform();
      // Place, facing, state and pin are applied again on every aiming frame, so the taker cannot
      // drift off the line while it waits.
      MoveToFlat(t, positionBand);
      LookAtPoint(t, target_throw_band);
      taker.player->state = Player_Script::Player_State::THROW_BAND;
      SetBallKinematic(sphere);
      PinBallToHand(sphere, *taker.player);
      showNoticeOnce(taker);
      // Full axis shifts the aim point by 0.1 in z per frame. With the point one unit away along
      // x, ten such frames put it at (1, 1) from the taker, a turn of 45 degrees.
      if (!taker.computer()) {
        // The joystick swings the aim along the side line.
        if (ball) target_throw_band.z += ball->fHorizontal / 10.0f;
        if (passRequested) {
          eng::LogError("Press Me");
          taker.player->anim("serve_the_band");
          disableNotice();
          state = InGameState::THROW_BAND_REMOVING;
        }
      } else {
        // Corners use the same timer. It is refilled with 3 seconds when it runs out, ready for
        // the next computer restart; at 0.02 s per frame that is about 150 frames of waiting.
        timeToThrowOponent -= dt;
        if (timeToThrowOponent < 0.0f) {
          timeToThrowOponent = kComputerWait;
          SetBallKinematic(sphere);
          taker.player->anim("serve_the_band");
          state = InGameState::THROW_BAND_REMOVING;
          disableNotice();
        }
      }
      break;
    }
    case InGameState::THROW_BAND_REMOVING: {
      const Taker taker = TakerOf(candidateTothrowBand);
      if (!taker) {
        state = InGameState::THROW_BAND_REMOVED;
        return;
      }
      const float age = ClipAge(taker.player->lastPlayedTime);
      // Until the clip is half a second old the ball follows the moving hand, frame by frame.
      if (playing(taker, "serve_the_band") && age < kReleaseAge && BallKinematic(sphere))
        PinBallToHand(sphere, *taker.player);
      // Runs for a single frame: the release clears the kinematic flag, and with it this condition
      // and the one above turn false.
      if (playing(taker, "serve_the_band") && age >= kReleaseAge && BallKinematic(sphere)) {
        const glm::vec3 forward = taker.object->transform().forward();
        if (eng::RigidBody* body = BallBody(sphere)) {
          body->SetKinematic(false);
          body->SetPosition(body->position() + forward * kThrowInAhead);
          // With a level forward, 4000 ahead and 1300 up send the ball off at about 18 degrees.
          body->AddForce(forward * kThrowInForward + glm::vec3(0.0f, kThrowInUp, 0.0f));
        }
        eng::Log("Added Force");
      }
      // The end of the clip, not the release, ends the state. If the clip stops before the half
      // second, the ball is still held and the next state lets it go.
      if (!playing(taker, "serve_the_band")) state = InGameState::THROW_BAND_REMOVED;
      break;
    }
    case InGameState::THROW_BAND_REMOVED: {
      // Tolerates a taker that has vanished, so both teams are freed in that case too.
      if (Player_Script* p = PlayerOf(candidateTothrowBand.get())) p->state = Player_Script::Player_State::MOVE_AUTOMATIC;
      ReleaseRestingTeam(players);
      ReleaseRestingTeam(oponents);
      GiveBallBack(sphere);
      state = InGameState::PLAYING;
      break;
    }

    // ------------------------------------------------------------------------------- corner or goal kick
    case InGameState::CORNER: {
      whoLastTouched = lastTouched;
      const eng::SceneObject* toucher = whoLastTouched.get();
      const bool userTouched = IsUserSide(toucher);
      const bool computerTouched = IsComputerSide(toucher);
      // Without a trigger this is false, and the corner is treated as one at the user's end.
      const bool computerEnd = cornerTrigger && cornerTrigger->CompareTag("Corner_Oponent");
      // Example: at the computer's end a last touch by the user's side means a goal kick, while
      // one by the computer's side goes on as a corner for the user. This is decided before any
      // player is moved or put to rest.
      if ((computerEnd && userTouched) || (!computerEnd && computerTouched)) {
        state = InGameState::THROW_GATE;  // the attacking side put it out: goal kick
        return;
      }
      SetTeamState(players, Player_Script::Player_State::RESTING);
      SetTeamState(oponents, Player_Script::Player_State::RESTING);
      if (ball) ball->owner.reset();
      // A user's touch that gets this far happened at the user's own end, so the computer attacks.
      // An unknown toucher gives the corner to the user's team.
      const auto& attacking = userTouched ? oponents : players;
      const auto& defending = userTouched ? players : oponents;
      PutPlayersInCornerArea(defending, Player_Script::TypePlayer::DEFENDER);
      PutPlayersInCornerArea(attacking, Player_Script::TypePlayer::ATTACKER);
      // Searched after the placement, so the new positions count and an attacker just put in the
      // area can be called out to take the corner. If nobody is found, the next frame draws new
      // random spots.
      candidateTothrowBand = SearchPlayerNearBall(attacking);
      const Taker taker = TakerOf(candidateTothrowBand);
      if (!taker) return;  // try again next frame
      eng::Transform& t = taker.object->transform();
      // Without a corner source the position stored for throw-ins serves as the spot.
      const glm::vec3 spot = cornerSource ? cornerSource->transform().position() : positionBand;
      MoveToFlat(t, spot);
      faceTaker(taker);
      taker.player->state = Player_Script::Player_State::THROW_CORNER;
      SetBallKinematic(sphere);
      // The ball gets the full spot, height included, while the taker took only x and z. Aiming
      // does not pin it again: it stays kinematic and lies still.
      PinBall(sphere, spot);
      target_throw_band = t.position() + t.forward();
      taker.player->anim("repose");
      state = InGameState::CORNER_AIMING;
      break;
    }
    case InGameState::CORNER_AIMING: {
      const Taker taker = TakerOf(candidateTothrowBand);
      if (!taker) {
        state = InGameState::CORNER;
        return;
      }
      LookAtPoint(taker.object->transform(), target_throw_band);
      taker.player->state = Player_Script::Player_State::THROW_CORNER;
      SetBallKinematic(sphere);
      showNoticeOnce(taker);
      bool kick = false;
      if (!taker.computer()) {
        // The aim point slides along the director's own right axis, not the taker's, so its
        // direction does not change as the taker turns. Full axis moves it 0.1 per frame.
        if (ball) target_throw_band += transform().right() * (ball->fHorizontal / 10.0f);
        if (passRequested) {
          eng::LogError("Press Me");
          kick = true;
        }
      } else {
        timeToThrowOponent -= dt;
        if (timeToThrowOponent < 0.0f) {
          timeToThrowOponent = kComputerWait;
          SetBallKinematic(sphere);
          kick = true;
        }
      }
      if (kick) {
        taker.player->anim("steps_behind");
        state = InGameState::CORNER_REMOVING;
        disableNotice();
      }
      break;
    }
    case InGameState::CORNER_REMOVING: {
      const Taker taker = TakerOf(candidateTothrowBand);
      if (!taker) {
        state = InGameState::CORNER_REMOVED;
        return;
      }
      eng::Transform& t = taker.object->transform();
      // Backs away from the ball at one unit per second for the run-up, so a clip of 1.5 seconds
      // leaves the taker 1.5 units behind the spot. The facing fixed while aiming sets the line.
      t.SetPosition(t.position() - t.forward() * dt);
      if (!playing(taker, "steps_behind")) {
        taker.player->anim("corner_kick");
        state = InGameState::CORNER_REMOVING_2;
      }
      break;
    }
    case InGameState::CORNER_REMOVING_2: {
      const Taker taker = TakerOf(candidateTothrowBand);
      if (!taker) {
        state = InGameState::CORNER_REMOVED;
        return;
      }
      // The kinematic test limits the kick to one frame, as in the throw-in.
      if (playing(taker, "corner_kick") && ClipAge(taker.player->lastPlayedTime) >= kReleaseAge &&
          BallKinematic(sphere)) {
        // With a level forward, 7000 ahead and 3300 up give about 25 degrees, a higher arc than
        // the throw-in's.
        Release(sphere, taker.object->transform().forward() * kCornerForward + glm::vec3(0.0f, kCornerUp, 0.0f));
      }
      if (!playing(taker, "corner_kick")) state = InGameState::CORNER_REMOVED;
      break;
    }
    case InGameState::CORNER_REMOVED: {
      if (Player_Script* p = PlayerOf(candidateTothrowBand.get())) p->state = Player_Script::Player_State::MOVE_AUTOMATIC;
      ReleaseRestingTeam(players);
      ReleaseRestingTeam(oponents);
      GiveBallBack(sphere);
      state = InGameState::PLAYING;
      break;
    }

    // -------------------------------------------------------------------------------------------- goal kick
    case InGameState::THROW_GATE: {
      eng::SceneObject* spot = throw_goal.get();
      GoalKeeper_Script* keeper = goalKeeper ? goalKeeper->GetComponent<GoalKeeper_Script>() : nullptr;
      if (spot) PinBall(sphere, spot->transform().position());
      SetBallKinematic(sphere);
      // The ball was made kinematic just above, so leaving here has to undo that or play would
      // resume with a held ball.
      if (!keeper || !spot) {
        // Nobody to take it: give the ball back to play where it lies.
        if (eng::RigidBody* body = BallBody(sphere)) body->SetKinematic(false);
        state = InGameState::PLAYING;
        return;
      }
      eng::Transform& k = keeper->transform();
      // Rotation first: the position below is worked out from the keeper's new forward.
      k.SetRotation(spot->transform().rotation());
      const glm::vec3 s = spot->transform().position();
      // One unit behind the ball, at the keeper's own height: with the spot at z = 50 and facing
      // -z, the keeper stands at z = 51.
      k.SetPosition(glm::vec3(s.x, k.position().y, s.z) - k.forward());
      keeper->state = GoalKeeper_Script::THROW_GATE;
      // Both teams walk home instead of resting, so the end of the goal kick has nobody to
      // release.
      SetTeamState(players, Player_Script::Player_State::GO_ORIGIN);
      SetTeamState(oponents, Player_Script::Player_State::GO_ORIGIN);
      if (ball) ball->owner.reset();
      keeper->anim("steps_behind");
      state = InGameState::THROW_GATE_RUN;
      break;
    }
    case InGameState::THROW_GATE_RUN: {
      GoalKeeper_Script* keeper = goalKeeper ? goalKeeper->GetComponent<GoalKeeper_Script>() : nullptr;
      if (!keeper) {
        // THROW_GATE looks for the keeper again and, if it is still gone, frees the ball and
        // resumes play.
        state = InGameState::THROW_GATE;
        return;
      }
      eng::Transform& k = keeper->transform();
      k.SetPosition(k.position() - k.forward() * dt);
      if (keeper->IsPlaying("steps_behind")) break;
      // The age still counts from the start of the step-back clip. If that clip ends before 0.45
      // s, the keeper keeps backing away until then, which secures some run-up.
      if (ClipAge(keeper->lastPlayedTime) >= kGoalKickRunUpAge) {
        keeper->anim("corner_kick");
        state = InGameState::THROW_GATE_REMOVING;
      }
      break;
    }
    case InGameState::THROW_GATE_REMOVING: {
      GoalKeeper_Script* keeper = goalKeeper ? goalKeeper->GetComponent<GoalKeeper_Script>() : nullptr;
      if (!keeper) {
        state = InGameState::THROW_GATE;
        return;
      }
      eng::Transform& k = keeper->transform();
      // Walks back toward the ball at the speed of the step-back, also after the ball has left,
      // until the clip ends.
      k.SetPosition(k.position() + k.forward() * dt);
      if (keeper->IsPlaying("corner_kick") && ClipAge(keeper->lastPlayedTime) >= kReleaseAge &&
          BallKinematic(sphere)) {
        // Only the forward part is random; the lift stays fixed.
        const float f = eng::Random::Range(kGoalKickMinForward, kGoalKickMaxForward);
        Release(sphere, k.forward() * f + glm::vec3(0.0f, kGoalKickUp, 0.0f));
      }
      if (!keeper->IsPlaying("corner_kick")) {
        // There is no separate REMOVED state here: the keeper is sent home, and a ball not kicked
        // in time is freed, in the same step that resumes play.
        keeper->state = GoalKeeper_Script::GO_ORIGIN;
        GiveBallBack(sphere);
        state = InGameState::PLAYING;
      }
      break;
    }
    // Update handles PLAYING, KICK_OFF and GOAL itself, so any other state without a case here
    // simply waits.
    default:
      break;
  }
}
