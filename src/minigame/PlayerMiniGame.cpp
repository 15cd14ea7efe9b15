/*
 * Walks the kicker between two marks in frame-sized steps. KickTheBall and MoveBack only set a
 * pair of opposite flags, and Update moves him for whichever is set, reading the target's position
 * afresh each frame.
 */
#include "minigame/PlayerMiniGame.h"

#include <glm/glm.hpp>

#include "platform/anim/Animator.h"
#include "platform/core/Runtime.h"

namespace {

/// Straight toward target by at most step, arriving exactly once within it.
glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& target, float step) {
  const glm::vec3 d = target - from;
  const float distance = glm::length(d);
  if (distance <= step || distance == 0.0f) return target;
  return from + d / distance * step;
}

}  // namespace

void PlayerMiniGame::KickTheBall() {
  moveToward = true;
  moveBack = false;
  if (anim) anim->SetTrigger("CornerKick");
}

void PlayerMiniGame::MoveBack() {
  moveToward = false;
  moveBack = true;
}

void PlayerMiniGame::Update() {
  const float step = forwardSpeed * runtime().time().deltaTime;
  if (moveToward && moveTowardPoint) {
    transform().SetPosition(MoveTowards(transform().position(), moveTowardPoint->transform().position(), step));
    if (anim) anim->SetBool("MoveBack", false);
  }
  if (moveBack && moveBackPoint) {
    const glm::vec3 mark = moveBackPoint->transform().position();
    // Measured before this frame's step, so the bool turns false on the first frame that begins
    // within 0.2 units of the mark.
    if (anim) anim->SetBool("MoveBack", glm::length(transform().position() - mark) > 0.2f);
    transform().SetPosition(MoveTowards(transform().position(), mark, step));
  }
}
