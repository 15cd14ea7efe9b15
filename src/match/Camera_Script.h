// The match camera beside the director: trails the user's ball carrier or the ball with a fixed offset and
// a soft per-frame lag, snaps back when the carrier loses the ball, and stands behind a corner taker.
#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class InGameState_Script;
class Sphere;

class Camera_Script : public eng::Component {
 public:
  static constexpr float kFollowFactor = 0.05f;   ///< share of the gap closed per frame (not scaled by time)
  static constexpr float kCornerBehind = 15.0f;   ///< corner view: units behind the taker
  static constexpr float kCornerAbove = 3.0f;     ///< corner view: units above the taker

  eng::Ref<eng::SceneObject> target;                   ///< what the camera follows; the ball at start
  glm::vec3 targetOffsetPos{0.0f};                     ///< world offset from the target, for the current target
  glm::vec3 oldPos{0.0f};
  eng::Ref<Sphere> ball;                               ///< taken from the initial target at start
  glm::vec3 ballTargetOffsetPos{0.0f, 12.0f, -16.0f};  ///< world offset while following the ball
  glm::vec3 playerTargetOffsetPos{0.0f, 9.0f, -12.0f}; ///< world offset while following a user's player
  bool useOnlyBall = false;                            ///< never follow players, only the ball
  float yOffsetForPlayer = 1.0f;                       ///< look-at height over a followed player

  void Start() override;
  void LateUpdate() override;

 private:
  eng::Ref<InGameState_Script> director_;  // on the same object
};
