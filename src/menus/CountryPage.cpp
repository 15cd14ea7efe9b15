/*
 * Fills a fixed grid of flag buttons from the shared team list and turns a tap into the player's
 * country. Set runs on each enable: it clears the grid, then shows one button per team and puts
 * the marker on the stored country. A tap reaches ButtonFlagClick, which writes the choice to
 * GameData and MenuHandOver, hides the page and has MenuWF redraw.
 */
#include "menus/CountryPage.h"

#include <algorithm>
#include <cctype>

#include "data/FootballTeamsDataScriptable.h"
#include "data/GameData.h"
#include "data/HandOver.h"
#include "data/StaticData.h"
#include "menus/MenuWF.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBind.h"

namespace {
std::string Lower(std::string s) {
  // std::tolower is undefined for negative values other than EOF, so each char goes in as unsigned
  // char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

void CountryPage::Set() {
  eng::SceneObject* marker = iconSelected.get();
  if (marker) marker->SetActive(false);
  for (const eng::Ref<eng::Button>& b : listOfFlagButton)
    if (b) b->gameObject().SetActive(false);
  if (!teamData) return;
  const std::string stored = Lower(GameData::GetPlayerCountry());
  // The shorter list sets the limit: with 32 teams and 40 buttons, the last 8 stay hidden.
  for (size_t i = 0; i < teamData->data.size() && i < listOfFlagButton.size(); ++i) {
    eng::Button* button = listOfFlagButton[i].get();
    if (!button) continue;
    const FootballTeamData& team = teamData->data[i];
    if (!isButtonActionAdded) {
      const std::string country = team.countryName;  // captured once for the page's life
      button->onClick.AddListener([this, country] { ButtonFlagClick(country); }, this);
    }
    button->gameObject().SetActive(true);
    if (eng::Image* image = button->GetComponent<eng::Image>()) {
      image->SetSprite(team.flag);
      image->SetColor(eng::Color::White());
    }
    if (i < listOfCountryName.size())
      if (eng::Text* name = listOfCountryName[i].get()) name->SetText(team.countryName);
    if (marker && Lower(team.countryName) == stored) {
      // The marker goes with the chosen flag (its rect, as authored, is relative to the flag).
      marker->transform().SetParent(&button->transform(), false);
      marker->SetActive(true);
    }
  }
  // Reached only with team data, so a pass that returned early leaves the listeners to be added by
  // a later one.
  isButtonActionAdded = true;
}

void CountryPage::ButtonFlagClick(const std::string& countryName) {
  // Both stores are written before CountrySelectionClosed, because MenuWF redraws flag and avatars
  // from MenuHandOver::playerCountry.
  GameData::SetPlayerCountry(countryName);
  MenuHandOver::playerCountry = countryName;
  StaticData::ButtonClick();
  gameObject().SetActive(false);
  if (MenuWF* menu = MenuWF::instance.get()) menu->CountrySelectionClosed();
}

void CountryPage::Bind(eng::UiBinder& v) {
  if (v.binding()) teamData = FootballTeamsDataScriptable::Shared();
  v(listOfFlagButton, "listOfFlagButton");
  v(listOfCountryName, "listOfFlagButton", "textCountryName");
  v(iconSelected, "iconSelected");
}
