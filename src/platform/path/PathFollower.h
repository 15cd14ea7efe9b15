// Moves its object along a bezier spline at a constant speed (by arc length, not by curve parameter), turns it
// to face along the path, and raises a completion event when it reaches the end. Enabling starts a new run.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Multicast.h"
#include "platform/core/Object.h"

namespace eng {

class BezierSpline;

class PathFollower : public Component {
 public:
  /// The curve to walk.
  Ref<BezierSpline> spline;
  /// Units per second of game time along the curve.
  float speed = 20.0f;
  /// Raised once per run, on the frame the end is reached, after the object was put on the end point.
  Multicast<> onPathCompleted;

  /// Distance travelled along the curve in this run.
  float distance() const { return distance_; }
  /// True once the end of the curve was reached in this run.
  bool finished() const { return finished_; }

  void OnEnable() override;
  void Update() override;

 private:
  /// Puts the object on the curve at the current distance, facing along it; a physics body is moved with it
  /// and given the path's velocity, so contacts and triggers see it travel.
  void Place();

  float distance_ = 0.0f;
  bool finished_ = false;
};

}  // namespace eng
