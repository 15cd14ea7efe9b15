/*
 * Turns a distance travelled along a spline into a pose for the object. OnEnable resets the run,
 * and Update adds to the distance until the curve ends; both go through Place. Once a run has
 * finished, Update does nothing until OnEnable runs again.
 */
#include "platform/path/PathFollower.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/path/BezierSpline.h"
#include "platform/physics/RigidBody.h"

namespace eng {

void PathFollower::OnEnable() {
  distance_ = 0.0f;
  finished_ = false;
  if (spline) Place();
}

void PathFollower::Update() {
  BezierSpline* path = spline.get();
  if (!path || finished_) return;
  const float total = path->length();
  // Capping at the length lands the last step exactly on the end: 98 plus 5 on a curve of 100
  // gives 100.
  distance_ = std::min(distance_ + std::max(speed, 0.0f) * runtime().time().deltaTime, total);
  Place();
  if (distance_ >= total) {
    // Set before the event, so a handler that starts a new run does not have its reset
    // overwritten.
    finished_ = true;
    onPathCompleted.Invoke();
  }
}

void PathFollower::Place() {
  BezierSpline& path = *spline;
  const glm::vec3 at = path.PointAtDistance(distance_);
  const glm::vec3 dir = path.DirectionAtDistance(distance_);
  glm::quat facing;
  if (!LookRotation(dir, {0.0f, 1.0f, 0.0f}, facing) && !LookRotation(dir, {0.0f, 0.0f, 1.0f}, facing))
    facing = transform().rotation();
  if (RigidBody* body = GetComponent<RigidBody>(); body && !body->isKinematic()) {
    body->SetPosition(at);
    body->SetRotation(facing);
    body->SetVelocity(dir * std::max(speed, 0.0f));
    body->SetAngularVelocity({0.0f, 0.0f, 0.0f});
  } else {
    transform().SetPosition(at);
    transform().SetRotation(facing);
  }
}

}  // namespace eng
