/*
 * Turns a tap on a difficulty button into a match load: the listener from Bind passes its text to
 * OnModeSelect, which shows the overlay held by MenuManager, stores gameType and loads the scene.
 * MenuManager also shows the coin total and quits the application once the player confirms.
 */
#include "menus/ModeSelection.h"

#include <utility>

#include "data/GameData.h"
#include "platform/core/Runtime.h"
#include "platform/device/Application.h"
#include "data/StaticData.h"
#include "menus/PageHelpers.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBind.h"

void ModeSelection::OnModeSelect(const std::string& selectedGameType) {
  if (MenuManager* manager = MenuManager::instance.get())
    if (eng::SceneObject* loading = manager->Loading.get()) loading->SetActive(true);
  // Set before the load is requested, since the match takes its difficulty from this field.
  gameType = selectedGameType;
  runtime().LoadScene("Football_Match");
}

void ModeSelection::Bind(eng::UiBinder& v) {
  for (const auto& [path, type] : {std::pair<const char*, const char*>{"middleModeSelection/buttonModeNormal", ""},
                                   {"middleModeSelection/buttonModePro", "pro"},
                                   {"middleModeSelection/buttonModeAdvance", "advance"}}) {
    // Gives each listener its own copy of the difficulty text.
    const std::string chosen = type;
    v.OnClick(path, [this, chosen] {
      StaticData::ButtonClick();
      OnModeSelect(chosen);
    });
  }
}

void MenuManager::Bind(eng::UiBinder& v) {
  v(Loading, "loadingPage");
  v(quitPage, "quitPage");
  v(totalCoinsTxt, "TopBar/totalCoinsTxt");
  v.OnClick("quitPage/buttonYes", [this] { OnYesClick(); });
  v.OnClick("quitPage/buttonNo", [this] { PageHelpers::Show(quitPage, false); });
}

void MenuManager::Start() {
  // Set in Start, so code that runs earlier may find it null and has to check, as OnModeSelect
  // does.
  instance = this;
  if (eng::Text* t = totalCoinsTxt.get()) t->SetText(std::to_string(GameData::GetTotalCoins()));
}

void MenuManager::OnSuccessfullWatchVideo() {
  GameData::AddToCount("totalCoins", 500);
}

void MenuManager::OnYesClick() { eng::Application::Quit(); }
