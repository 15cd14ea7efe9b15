// Keeps a flat decal (a shadow under a moving object) lying flat in world space whatever its parent does.
// Its world rotation is -90 degrees about X after every frame.
#pragma once

#include "platform/core/Component.h"

class Shadow_Script : public eng::Component {
 public:
  void LateUpdate() override;
};
