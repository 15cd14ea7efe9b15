/*
 * Reports the failed level when the page starts and wires its two buttons: one reloads the scene,
 * the other asks for a rewarded video whose callback loads the menu. The stored level is only read
 * here, so a retry finds it unchanged.
 */
#include "minigame/TimeUpPage.h"

#include "data/GameData.h"
#include "data/StaticData.h"
#include "platform/core/Runtime.h"
#include "platform/device/Analytics.h"
#include "platform/ui/Button.h"
#include "services/OrvoBridge.h"

void TimeUpPage::CallBackVideo() { runtime().LoadScene("Menu"); }

void TimeUpPage::Start() {
  eng::Analytics::AddProgressionEvent(eng::ProgressionStatus::Fail, "Level" + std::to_string(GameData::GetLevel()),
                                      "GlobalLevel" + std::to_string(GameData::GetGlobalLevel()));
  if (eng::Button* retry = buttonRety.get()) {
    retry->onClick.RemoveAllListeners();
    retry->onClick.AddListener([this] {
      StaticData::ButtonClick();
      runtime().ReloadScene();
    }, this);
  }
  if (eng::Button* video = buttonPlayMatch.get()) {
    video->onClick.RemoveAllListeners();
    video->onClick.AddListener([this] {
      StaticData::ButtonClick();
      OrvoBridge::ShowRewardedVideo(*this, [this] { CallBackVideo(); });
    }, this);
  }
}
