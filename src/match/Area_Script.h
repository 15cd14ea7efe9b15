// A penalty-area volume: a keeper leaving it is sent home at once, whatever it was doing.
// Holds no state.
#pragma once

#include "platform/core/Component.h"

class Area_Script : public eng::Component {
 public:
  void OnTriggerExit(eng::Collider& other) override;
};
