// The mini-game ball: a shot that touches a blocking object ("GoalCollider" in its name) while it is
// still on its curve is sent back by the controller.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class PathFollower;
}

class SoccerMiniBall : public eng::Component {
 public:
  eng::Ref<eng::PathFollower> spline;  ///< the ball's path follower, taken from this object at start

  void Start() override;
  void OnTriggerEnter(eng::Collider& other) override;
};
