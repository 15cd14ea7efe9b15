// A goal of the match: the ball entering its volume scores for the side attacking it, credits the scorer,
// parks the keeper and hands the director its GOAL phase; while the ball is inside, the net bulges around it.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "match/NetBulge.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class MeshFilter;
class SceneObject;
}  // namespace eng

class InGameState_Script;
class Sphere;

class Goal_Script : public eng::Component {
 public:
  eng::Ref<Sphere> sphere;                      ///< the scene's ball, found at start
  eng::Ref<eng::SceneObject> goalKeeper;        ///< the keeper defending this goal; its tag says whose goal it is
  eng::Ref<InGameState_Script> ingame;
  eng::Ref<eng::MeshFilter> red;                ///< the net
  std::vector<glm::vec3> arrayOriginalVertices; ///< the net's rest vertices (net's local frame), copied at start

  void Start() override;
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerStay(eng::Collider& other) override;
  /// The net shows the bulge of the frame's last step.
  void LateUpdate() override;

 private:
  NetBulge::Bender bender_;
};
