/*
 * Stores the chosen difficulty text in the hand-over field, then loads the match, and keeps a coin
 * total in the "totalCoins" preference.
 */
#include "menus/ModeSelection.h"

#include "platform/core/Runtime.h"
#include "platform/device/Application.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Text.h"

void ModeSelection::OnModeSelect(const std::string& selectedGameType) {
  if (MenuManager* manager = MenuManager::instance.get())
    if (eng::SceneObject* loading = manager->Loading.get()) loading->SetActive(true);
  // The field is static, so the text survives the change of scene.
  gameType = selectedGameType;
  runtime().LoadScene("Football_Match");
}

void MenuManager::Start() {
  instance = this;
  if (eng::Text* t = totalCoinsTxt.get()) t->SetText(std::to_string(eng::PlayerPrefs::GetInt("totalCoins", 0)));
}

void MenuManager::OnSuccessfullWatchVideo() {
  // A missing total counts as 0, so a first reward stores 500.
  eng::PlayerPrefs::SetInt("totalCoins", eng::PlayerPrefs::GetInt("totalCoins", 0) + 500);
}

void MenuManager::OnYesClick() { eng::Application::Quit(); }
