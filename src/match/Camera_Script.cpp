/*
 * Picks what to follow from the ball's current owner, then moves by the director's state: a
 * smoothed chase, or a fixed view at corners. In other states the camera stands still, apart from
 * the jump made when it stops following a player. The ball is read from target once at start, so
 * target must hold the ball object by then; otherwise every later frame returns early.
 */
#include "match/Camera_Script.h"

#include "match/InGameState_Script.h"
#include "match/Sphere.h"
#include "platform/core/SceneObject.h"

void Camera_Script::Start() {
  if (eng::SceneObject* t = target.get()) ball = t->GetComponent<Sphere>();
  director_ = GetComponent<InGameState_Script>();
  if (!director_) director_ = InGameState_Script::instance;
}

void Camera_Script::LateUpdate() {
  Sphere* sphere = ball.get();
  if (!sphere) return;
  eng::Transform& self = transform();
  eng::SceneObject& ballObject = sphere->gameObject();

  // 1. The target: the user's carrier, else the ball (snapping back to where the player view stood).
  eng::SceneObject* owner = sphere->owner.get();
  if (owner && owner->tag().find("Player") != std::string::npos && !useOnlyBall) {
    target = owner;
    targetOffsetPos = playerTargetOffsetPos;
  } else {
    if (target.get() != &ballObject) {
      if (eng::SceneObject* old = target.get()) {
        const glm::vec3 at = old->transform().position();
        // targetOffsetPos still holds the old target's offset here, as it is replaced only further
        // down: a player at (10, 0, 5) with offset (0, 9, -12) puts the camera at (10, 9, -7).
        self.SetPosition(at + targetOffsetPos);
        self.LookAt(at);
      }
      target = &ballObject;
    }
    targetOffsetPos = ballTargetOffsetPos;
  }

  InGameState_Script* director = director_.get();
  if (!director) return;
  const InGameState state = director->state;
  eng::SceneObject* followed = target.get();

  // 2. Trailing with a fixed share of the gap per frame (deliberately not scaled by the frame time).
  if (state == InGameState::PLAYING || state == InGameState::THROW_GATE_RUN ||
      state == InGameState::THROW_GATE_REMOVING) {
    oldPos = self.position();
    const glm::vec3 desired = followed->transform().position() + targetOffsetPos;
    // A gap of 20 units closes by 1 in this frame and by 0.95 in the next if the target stands
    // still.
    self.SetPosition(oldPos + (desired - oldPos) * kFollowFactor);
    if (followed == &ballObject) {
      self.LookAt(ballObject.transform().position());
    } else {
      self.LookAt(followed->transform().position() + glm::vec3(0.0f, yOffsetForPlayer, 0.0f));
    }
  }

  // 3. Behind the corner taker, without smoothing.
  if (state == InGameState::CORNER_AIMING || state == InGameState::CORNER_REMOVING) {
    if (eng::SceneObject* taker = director->candidateTothrowBand.get()) {
      const eng::Transform& t = taker->transform();
      self.SetPosition(t.position() - t.forward() * kCornerBehind + t.up() * kCornerAbove);
      self.LookAt(followed->transform().position());
    }
  }
}
