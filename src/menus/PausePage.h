// The pause page: resume and close hand back to the scene's own resume (the match director's, or the
// mini-game controller's HidePause), restart reloads the scene and home loads "Menu", both at normal speed.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Event.h"

namespace eng {
class Button;
class UiBinder;
}

class PausePage final : public eng::Component {
 public:
  eng::Ref<eng::Button> buttonResume, buttonRestart, buttonHome, buttonClose;
  /// What resume and close do in this scene (bound by the scene; nothing when unbound).
  eng::Event0 onResume;

  void Bind(eng::UiBinder& v);
  void ButtonResume();
  void ButtonRestart();
  void ButtonHome();

  void Start() override;
};
