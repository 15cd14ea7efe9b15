#include "menus/ModeSelection.h"

#include "data/GameData.h"
#include "platform/core/Runtime.h"
#include "platform/device/Application.h"
#include "platform/ui/Text.h"

void ModeSelection::OnModeSelect(const std::string& selectedGameType) {
  if (MenuManager* manager = MenuManager::instance.get())
    if (eng::SceneObject* loading = manager->Loading.get()) loading->SetActive(true);
  gameType = selectedGameType;
  runtime().LoadScene("Football_Match");
}

void MenuManager::Start() {
  instance = this;
  if (eng::Text* t = totalCoinsTxt.get()) t->SetText(std::to_string(GameData::GetTotalCoins()));
}

void MenuManager::OnSuccessfullWatchVideo() {
  GameData::AddToCount("totalCoins", 500);
}

void MenuManager::OnYesClick() { eng::Application::Quit(); }
