/*
 * Lets the user pick a country and hands its name to the menu. Start collects the parts of each
 * cell and row, fills the grid from the catalogue and writes the roster of team 1; a click on a
 * cell then goes through ButtonCountryClick to SelectCountry and SetTeamName. One index serves for
 * the cell, its team and currentCountry. The continue button acts on currentCountry, so the roster
 * written at the start does not count as a choice.
 */
#include "menus/TeamSelection.h"

#include "data/FootballTeamsDataScriptable.h"
#include "data/StaticData.h"
#include "menus/Menu.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBind.h"
#include "platform/ui/UiLayout.h"

void TeamSelection::Bind(eng::UiBinder& v) {
  if (v.binding()) teamData = FootballTeamsDataScriptable::Shared();
  v(countryListObj, "countryListObj");
  v(teamNameGrp, "teamNameGrp");
  v(teamNameObj, "teamNameGrp/teamNameObj");
  v(buttonContinue, "buttonContinue");
  v(textButtonContinue, "buttonContinue/textButtonContinue");
  // The children of each cell and row are found again when the grid starts; the check covers them here.
  std::vector<eng::Ref<eng::Button>> cellButtons;
  std::vector<eng::Ref<eng::Text>> cellNames, rowCounters, rowNames;
  std::vector<eng::Ref<eng::Image>> cellFlags;
  v(cellButtons, "countryListObj");
  v(cellNames, "countryListObj", "TextCountryName");
  v(cellFlags, "countryListObj", "Flag");
  v(rowCounters, "teamNameGrp/teamNameObj", "CounterGrp/TextCounter");
  v(rowNames, "teamNameGrp/teamNameObj", "TextTeamName");
  // The first cell is content of its own: it shows the first catalogue team, which the grid neither fills when it
  // starts nor offers (index 0 stands for no choice).
  if (!v.binding() || !teamData || teamData->data.empty()) return;
  const FootballTeamData& first = teamData->data.front();
  if (!cellFlags.empty() && cellFlags.front()) cellFlags.front()->SetSprite(first.flag);
  if (!cellNames.empty() && cellNames.front()) cellNames.front()->SetText(first.countryName);
}

void TeamSelection::Start() {
  listOfCountryContent.clear();
  for (const eng::Ref<eng::SceneObject>& cell : countryListObj) {
    CountryContent c;
    if (eng::SceneObject* o = cell.get()) {
      c.textCountry = eng::UiLayout::Get<eng::Text>(*o, "TextCountryName");
      c.img = eng::UiLayout::Get<eng::Image>(*o, "Flag");
      c.btn = o->GetComponent<eng::Button>();
    }
    // Added even when the cell is empty, so that positions in this list keep matching the
    // catalogue.
    listOfCountryContent.push_back(c);
  }
  listOfTeamNameContent.clear();
  for (const eng::Ref<eng::SceneObject>& row : teamNameObj) {
    TeamNameContent c;
    if (eng::SceneObject* o = row.get()) {
      c.textCounter = eng::UiLayout::Get<eng::Text>(*o, "CounterGrp/TextCounter");
      c.textTeamName = eng::UiLayout::Get<eng::Text>(*o, "TextTeamName");
    }
    listOfTeamNameContent.push_back(c);
  }
  const size_t teams = teamData ? teamData->data.size() : 0;
  // The first catalogue entry is not offered; cell 0 stays as authored.
  for (size_t i = 1; i < teams && i < listOfCountryContent.size(); ++i) {
    CountryContent& c = listOfCountryContent[i];
    if (eng::Image* img = c.img.get()) img->SetSprite(teamData->data[i].flag);
    if (eng::Text* t = c.textCountry.get()) t->SetText(teamData->data[i].countryName);
    if (eng::Button* b = c.btn.get()) {
      // Listeners already on the cell go first, so that one click makes one choice.
      b->onClick.RemoveAllListeners();
      const int id = static_cast<int>(i);
      b->onClick.AddListener([this, id] { ButtonCountryClick(id); }, this);
    }
  }
  if (eng::Button* b = buttonContinue.get()) b->onClick.AddListener([this] { ButtonContinue(); }, this);
  // While currentCountry is 0 this only fills the roster rows with team 1; no cell is tinted and
  // the roster group is not switched on.
  SelectCountry(1);
}

// StaticData::ButtonClick is left to SelectCountry, so that one click on a cell does not call it
// twice.
void TeamSelection::ButtonCountryClick(int id) {
  if (!teamData || id < 0 || id >= static_cast<int>(teamData->data.size())) return;
  if (eng::Text* t = textButtonContinue.get())
    t->SetText("Continue as " + teamData->data[static_cast<size_t>(id)].countryName);
  if (eng::Button* b = buttonContinue.get()) b->gameObject().SetActive(true);
  // Must come before SelectCountry, which skips the tints and the roster group while this is 0.
  currentCountry = id;
  SelectCountry(id);
}

void TeamSelection::SelectCountry(int id) {
  StaticData::ButtonClick();
  if (currentCountry != 0) {
    for (size_t i = 0; i < listOfCountryContent.size(); ++i) {
      eng::Button* b = listOfCountryContent[i].btn.get();
      eng::Image* tint = b ? b->GetComponent<eng::Image>() : nullptr;
      // Each cell with a button and an image is repainted, which is what clears the previous
      // choice.
      if (tint) tint->SetColor(static_cast<int>(i) == id ? colorSelected : colorUnselected);
    }
    if (eng::SceneObject* grp = teamNameGrp.get()) grp->SetActive(true);
  }
  SetTeamName(id);
}

void TeamSelection::SetTeamName(int id) {
  if (!teamData || id < 0 || id >= static_cast<int>(teamData->data.size())) return;
  const auto& roster = teamData->data[static_cast<size_t>(id)].playerNameAndType;
  // The shorter of the roster and the rows sets the limit. Counters show j + 1, so the first
  // player is numbered 1.
  for (size_t j = 0; j < roster.size() && j < listOfTeamNameContent.size(); ++j) {
    if (eng::Text* t = listOfTeamNameContent[j].textCounter.get()) t->SetText(std::to_string(j + 1));
    if (eng::Text* t = listOfTeamNameContent[j].textTeamName.get()) t->SetText(roster[j].playerName);
  }
}

void TeamSelection::ButtonContinue() {
  StaticData::ButtonClick();
  Menu* menu = Menu::instance.get();
  // Index 0 is refused as no choice and the upper limit is exclusive: with 32 teams, 1 to 31 go
  // through.
  if (!menu || !teamData || currentCountry <= 0 || currentCountry >= static_cast<int>(teamData->data.size())) return;
  menu->ButtonContinueAs(teamData->data[static_cast<size_t>(currentCountry)].countryName);
}
