// Lets an animation clip hide the object it animates: clips call "DisableMe" by name at their end
// (one-shot captions such as the goal texts).
#pragma once

#include "platform/core/Component.h"

class AnimationEvent : public eng::Component {
 public:
  /// Hides the object this sits on.
  void DisableMe();

  void Awake() override;
  void OnEnable() override;
};
