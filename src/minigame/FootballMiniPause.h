// The mini-game's pause page buttons: close and resume hide the pause through the controller; restart
// reloads the scene and home loads the menu, both at normal speed again.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Button;
}

class FootballMiniPause : public eng::Component {
 public:
  eng::Ref<eng::Button> buttonResume;
  eng::Ref<eng::Button> buttonRestart;
  eng::Ref<eng::Button> buttonHome;
  eng::Ref<eng::Button> buttonClose;

  void Start() override;
};
