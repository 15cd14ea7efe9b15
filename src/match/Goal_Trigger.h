// The goal of the shooting mini-game: plays the goal sounds, hands the ball to the mini-game controller
// and, like the match goals, bulges its net around the ball while the ball is inside.
#pragma once

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class MeshFilter;
class SceneObject;
}  // namespace eng

class Goal_Trigger : public eng::Component {
 public:
  eng::Ref<eng::MeshFilter> red;                ///< the net
  std::vector<glm::vec3> arrayOriginalVertices; ///< the net's rest vertices, copied at start

  /// The mini-game controller registers its goal handler here when it wakes; the handler is dropped, never
  /// called, once owner is destroyed. A later registration replaces the earlier one.
  static void SetGoalHandler(eng::Component& owner, std::function<void(eng::SceneObject& ball)> onGoal);
  static void ClearGoalHandler();

  void Start() override;
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerStay(eng::Collider& other) override;
};
