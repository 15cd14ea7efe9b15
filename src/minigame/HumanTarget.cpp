/*
 * Moves a dummy between listed spots in one of two ways: a jump when a ball loads, or a steady
 * walk in Update that picks a new spot after each arrival.
 */
#include "minigame/HumanTarget.h"

#include <glm/glm.hpp>

#include "platform/core/Runtime.h"

eng::SceneObject* HumanTarget::RandomSpot() {
  if (listOfPositions.empty()) return nullptr;
  const int last = static_cast<int>(listOfPositions.size()) - 1;
  // The upper bound is exclusive: four spots give Range(0, 4) and indexes 0 to 3.
  return listOfPositions[static_cast<size_t>(runtime().random().Range(0, last + 1))].get();
}

void HumanTarget::OnBallLoad() {
  if (style != eTargetStyle::changePosOnce) return;
  if (eng::SceneObject* spot = RandomSpot()) transform().SetPosition(spot->transform().position());
}

void HumanTarget::Update() {
  if (style != eTargetStyle::petrol) return;
  if (!targetPos) targetPos = RandomSpot();
  eng::SceneObject* spot = targetPos.get();
  if (!spot) return;
  const glm::vec3 target = spot->transform().position();
  const glm::vec3 d = target - transform().position();
  const float distance = glm::length(d);
  const float step = dodgeSpeed * runtime().time().deltaTime;
  // A step that would pass the spot lands on it instead. At speed 2 and a 0.016 second frame the
  // step is 0.032. The zero test keeps the division from running on no distance.
  transform().SetPosition(distance <= step || distance == 0.0f ? target : transform().position() + d / distance * step);
  if (glm::length(target - transform().position()) <= stoppingDistance) targetPos.reset();
}
