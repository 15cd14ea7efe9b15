// A dummy defender of the shooting mini-game: jumps to a random spot for each new ball, or patrols
// from random spot to random spot.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class SceneObject;
}

enum class eTargetStyle : std::int32_t {
  changePosOnce = 0,  ///< jumps to a random spot each time a ball is loaded
  petrol = 1,         ///< patrols continuously
};

class HumanTarget : public eng::Component {
 public:
  eTargetStyle style = eTargetStyle::changePosOnce;
  std::vector<eng::Ref<eng::SceneObject>> listOfPositions;  ///< the spots it stands at or patrols between
  eng::Ref<eng::SceneObject> targetPos;                     ///< the patrol's spot; empty: pick a new one
  float dodgeSpeed = 2.0f;                                  ///< patrol speed, units per second
  float stoppingDistance = 0.05f;                           ///< arrival radius of the patrol

  /// A new ball: a changePosOnce dummy jumps to a random spot.
  void OnBallLoad();

  void Update() override;

 private:
  eng::SceneObject* RandomSpot();
};
