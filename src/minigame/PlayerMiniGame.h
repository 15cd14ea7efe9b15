// The kicker of the shooting mini-game: runs up to the ball and kicks when a shot is taken, walks back
// to his mark when a new ball is loaded.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Animator;
class SceneObject;
}  // namespace eng

class PlayerMiniGame : public eng::Component {
 public:
  eng::Ref<eng::Animator> anim;           ///< trigger "CornerKick", bool "MoveBack"
  bool moveToward = false;                ///< running up to the ball
  bool moveBack = false;                  ///< walking back to the mark
  eng::Ref<eng::SceneObject> moveTowardPoint;  ///< where the run-up ends (at the ball)
  eng::Ref<eng::SceneObject> moveBackPoint;    ///< the kicker's mark
  float forwardSpeed = 4.0f;              ///< units per second, run-up and walk back

  /// The run-up and kick.
  void KickTheBall();
  /// Back to the mark (an animation clip may call it).
  void MoveBack();

  void Update() override;
};
