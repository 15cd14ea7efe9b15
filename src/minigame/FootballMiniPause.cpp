/*
 * Wires the four pause page buttons through one helper, so each click runs StaticData::ButtonClick
 * before its own action.
 */
#include "minigame/FootballMiniPause.h"

#include "data/StaticData.h"
#include "minigame/FootballMini.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"

void FootballMiniPause::Start() {
  const auto bind = [this](const eng::Ref<eng::Button>& button, std::function<void()> fn) {
    if (eng::Button* b = button.get()) {
      b->onClick.RemoveAllListeners();
      b->onClick.AddListener([fn = std::move(fn)] {
        StaticData::ButtonClick();
        fn();
      }, this);
    }
  };
  const auto hide = [] {
    // The controller is looked up at the click, not when the button is bound, so a controller that
    // has gone is simply skipped.
    if (FootballMini* controller = FootballMini::intance.get()) controller->HidePause();
  };
  bind(buttonClose, hide);
  bind(buttonResume, hide);
  bind(buttonRestart, [this] {
    runtime().ReloadScene();
    // The pause set the time scale to zero, and it must not carry over into the reloaded scene.
    runtime().time().timeScale = 1.0f;
  });
  bind(buttonHome, [this] {
    runtime().LoadScene("Menu");
    runtime().time().timeScale = 1.0f;
  });
}
