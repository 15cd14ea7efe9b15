// A touchline volume: the ball crossing it during play hands the director a throw-in; a field player
// wandering over it without the ball is sent back and is unselectable for half a second.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Sphere;

class Band_Script : public eng::Component {
 public:
  eng::Ref<Sphere> sphere;  ///< the scene's ball, found at start

  void Start() override;
  void OnTriggerEnter(eng::Collider& other) override;
};
