// A goal-line volume beside a goal: the ball crossing it during play hands the director a corner situation
// (corner or goal kick, decided by the director); the volume's tag "Corner_Oponent" marks the computer's end.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class SceneObject;
}

class Sphere;

class Corner_Script : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> downPosition;      ///< corner spot at one end of this goal line
  eng::Ref<eng::SceneObject> upPosition;        ///< corner spot at the other end
  eng::Ref<eng::SceneObject> area;              ///< penalty area of this end (box collider)
  eng::Ref<eng::SceneObject> point_throw_gate;  ///< goal-kick spot; its rotation is the kick direction
  eng::Ref<eng::SceneObject> goalKeeper;        ///< the keeper of this end
  eng::Ref<Sphere> sphere;                      ///< the scene's ball, found at start

  void Start() override;
  void OnTriggerEnter(eng::Collider& other) override;
};
