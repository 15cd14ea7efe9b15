/*
 * Presents the result of a completed mini-game level and leads on to the next one. ShowResult
 * fills in the texts and activates the page, while Start reports the completion, requests the ads,
 * advances the stored level and wires the next button.
 */
#include "minigame/PracticePage.h"

#include "data/GameData.h"
#include "data/StaticData.h"
#include "platform/core/Runtime.h"
#include "platform/device/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/OrvoBridge.h"

// Rates by balls used beyond the goals needed. For 5 goals, 5 balls give "Incredible", 6 or 7
// "Amazing", 8 or 9 "Good" and 10 or more "Poor".
const char* PracticePage::Rating(int totalBallUsed, int totalGoals) {
  if (totalBallUsed <= totalGoals) return "Incredible";
  if (totalBallUsed <= totalGoals + 2) return "Amazing";
  if (totalBallUsed <= totalGoals + 4) return "Good";
  return "Poor";
}

void PracticePage::ShowResult(int totalBallUsed, int totalGoals) {
  if (textTotalBalls) textTotalBalls->SetText(std::to_string(totalBallUsed));
  if (textResult) textResult->SetText(Rating(totalBallUsed, totalGoals));
  gameObject().SetActive(true);
}

void PracticePage::Start() {
  // The level number before it advances names the completed level.
  eng::Analytics::AddProgressionEvent(eng::ProgressionStatus::Complete, "Level" + std::to_string(GameData::GetLevel()),
                                      "GlobalLevel" + std::to_string(GameData::GetGlobalLevel()));
  OrvoBridge::ShowInterstitialAd();
  OrvoBridge::ShowBanner();
  GameData::AddToCount("Level", 1, 1);
  if (eng::Button* next = butttonNext.get()) {
    // Old listeners go first, so one click cannot trigger several reloads.
    next->onClick.RemoveAllListeners();
    // The stored level has advanced already: loading the scene again plays the next level.
    next->onClick.AddListener([this] {
      StaticData::ButtonClick();
      runtime().ReloadScene();
    }, this);
  }
}
