/*
 * Pays out a fixed row of rewards in order. Bind fits the buttons and values to each other, Start
 * gives each button its value, and a click stores that value and asks for a rewarded video. The
 * video's callback pays the coins, advances currentFreeCount and redraws the row, so a click alone
 * moves nothing on.
 */
#include "menus/StorePage.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/GameData.h"
#include "data/StaticData.h"
#include "menus/MenuWF.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBind.h"
#include "services/OrvoBridge.h"

namespace {
constexpr std::array<int, 3> kFreeCoins = {100, 250, 500};
}  // namespace

void StorePage::Bind(eng::UiBinder& v) {
  std::vector<eng::Ref<eng::Text>> labels;
  v(listOfFreeCoinsButton, "listOfFreeCoinsButton");
  v(labels, "listOfFreeCoinsButton", "Label");
  if (listOfFreeCoinsButton.size() < kFreeCoins.size())
    v.Fault("listOfFreeCoinsButton", "needs " + std::to_string(kFreeCoins.size()) + " buttons");
  // Surplus buttons are dropped and a short row takes only the first values, so both lists end up
  // equally long: two buttons get 100 and 250.
  listOfFreeCoinsButton.resize(std::min(listOfFreeCoinsButton.size(), kFreeCoins.size()));
  freeCoinsValues.assign(kFreeCoins.begin(), kFreeCoins.begin() + static_cast<long>(listOfFreeCoinsButton.size()));
  for (size_t i = 0; i < freeCoinsValues.size() && i < labels.size(); ++i)
    if (eng::Text* label = labels[i].get()) label->SetText("WATCH VIDEO  +" + std::to_string(kFreeCoins[i]) + " COINS");
}

void StorePage::Start() {
  for (size_t i = 0; i < listOfFreeCoinsButton.size() && i < freeCoinsValues.size(); ++i)
    if (eng::Button* b = listOfFreeCoinsButton[i].get()) {
      const int value = freeCoinsValues[i];
      b->onClick.AddListener([this, value] {
        StaticData::ButtonClick();
        FreeCoinsReward(value);
      }, this);
    }
  Refresh();
}

void StorePage::Refresh() {
  for (size_t i = 0; i < listOfFreeCoinsButton.size(); ++i)
    if (eng::Button* b = listOfFreeCoinsButton[i].get()) {
      // With a count of 1 only the second button, worth 250, is enabled; at 3 the whole row is
      // off.
      const bool next = static_cast<int>(i) == currentFreeCount;
      b->SetInteractable(next);
      if (eng::Image* image = b->GetComponent<eng::Image>()) image->SetColor(next ? colorEnabled : colorDisabled);
    }
}

void StorePage::FreeCoinsReward(int val) {
  // The callback takes no arguments, so the amount waits in this field until the video pays.
  currentFreeCoinsValue = val;
  OrvoBridge::ShowRewardedVideo(*this, [this] { CallBackFreeCoins(); });
}

void StorePage::CallBackFreeCoins() {
  GameData::AddCoins(currentFreeCoinsValue);
  if (MenuWF* menu = MenuWF::instance.get()) menu->UpdateCurrency();
  ++currentFreeCount;
  Refresh();
}
