#include "menus/StorePage.h"

#include "data/GameData.h"
#include "data/StaticData.h"
#include "menus/MenuWF.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "services/OrvoBridge.h"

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
      const bool next = static_cast<int>(i) == currentFreeCount;
      b->SetInteractable(next);
      if (eng::Image* image = b->GetComponent<eng::Image>()) image->SetColor(next ? colorEnabled : colorDisabled);
    }
}

void StorePage::FreeCoinsReward(int val) {
  currentFreeCoinsValue = val;
  OrvoBridge::ShowRewardedVideo(*this, [this] { CallBackFreeCoins(); });
}

void StorePage::CallBackFreeCoins() {
  GameData::AddCoins(currentFreeCoinsValue);
  if (MenuWF* menu = MenuWF::instance.get()) menu->UpdateCurrency();
  ++currentFreeCount;
  Refresh();
}
