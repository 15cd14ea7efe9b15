// The time-up page of the shooting mini-game: retry the same level, or watch a rewarded video to go back
// to the menu (the menu loads only once the reward is granted).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Button;
}

class TimeUpPage : public eng::Component {
 public:
  eng::Ref<eng::Button> buttonPlayMatch;  ///< rewarded video, then the menu
  eng::Ref<eng::Button> buttonRety;       ///< replay the level

  /// The rewarded video's reward: back to the menu.
  void CallBackVideo();

  void Start() override;
};
