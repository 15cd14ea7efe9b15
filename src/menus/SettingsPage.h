// The settings page shared by both menu layouts: the sound and vibration switches, the music pair and the
// close button (each menu binds the close button to its own handler).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Button;
class UiBinder;
}  // namespace eng

class OnOffButton;
class SwitchBtn;

class SettingsPage final : public eng::Component {
 public:
  static constexpr const char* kLayout = "ui/settings.json";

  eng::Ref<OnOffButton> buttonSound, buttonVibration;
  eng::Ref<SwitchBtn> switchMusic;
  eng::Ref<eng::Button> buttonSettingClose;

  void Bind(eng::UiBinder& v);
};
