/*
 * Draws a knockout bracket around the user's country, stores it in the record behind `data` and
 * copies it to the displays. SetWorldCup makes a new draw only while a menu is alive; otherwise it
 * shows the bracket already stored. NextMatch refreshes the displays the same way, then advances
 * the static stage counter and hands the new opponent on through MenuHandOver. Bind has to fill
 * listOfVersusUI first, since both methods work through that list.
 */
#include "menus/WorldCupSelection.h"

#include "data/FootballTeamsDataScriptable.h"
#include "data/HandOver.h"
#include "data/WorldCupDataScriptable.h"
#include "menus/Menu.h"
#include "menus/MenuWF.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBind.h"

void WorldCupVersus::SetNames(const std::vector<std::string>& names) {
  for (size_t k = 0; k < names.size() && k < listOfCountryName.size(); ++k)
    if (eng::Text* t = listOfCountryName[k].get()) t->SetText(names[k]);
}

void WorldCupSelection::Awake() {
  if (!data) data = &WorldCupDataScriptable::Shared();
}

void WorldCupSelection::Draw() {
  WorldCupDataScriptable& d = *data;
  const std::string& you = MenuHandOver::playerCountry;
  d.teamNames1 = {you};
  d.teamNames2 = {you};
  std::vector<std::string> candidates;
  // Counting starts at 1 because catalogue index 0 stands for no country chosen. Leaving out the
  // user's own country keeps it from being drawn as an opponent.
  if (dataTeams)
    for (size_t i = 1; i < dataTeams->data.size(); ++i)
      if (dataTeams->data[i].countryName != you) candidates.push_back(dataTeams->data[i].countryName);
  if (candidates.size() < 7)
    eng::LogWarning("the tournament needs seven countries besides the user's; only " +
                    std::to_string(candidates.size()) + " in the catalogue");
  eng::Rng& rng = runtime().random();
  // Erasing each pick keeps one catalogue entry from being drawn twice. With fewer than seven
  // candidates the loop ends early and the first stage is shorter.
  for (int k = 0; k < 7 && !candidates.empty(); ++k) {
    const int at = rng.Range(0, static_cast<int>(candidates.size()));
    d.teamNames1.push_back(candidates[static_cast<size_t>(at)]);
    candidates.erase(candidates.begin() + at);
  }
  // The displays pair neighbours (slots 0-1, 2-3, ...), and the user wins every match it reaches, so each later
  // stage holds the user and one winner of every other pair of the stage before: the user's beaten opponent
  // never comes back, and the final opponent is the winner of the other semi-final.
  const auto winners = [&rng](const std::vector<std::string>& stage) {
    std::vector<std::string> next;
    // Slots 0-1 are the user's own match, so pairing starts at 2. Eight names yield three winners,
    // from slots 2-3, 4-5 and 6-7; with the user they form the stage of four, whose only other
    // pair yields the final opponent. A name without a partner is dropped.
    for (size_t pair = 2; pair + 1 < stage.size(); pair += 2)
      next.push_back(stage[pair + static_cast<size_t>(rng.Range(0, 2))]);
    return next;
  };
  for (std::string& winner : winners(d.teamNames1)) d.teamNames2.push_back(std::move(winner));
  const std::vector<std::string> finalists = winners(d.teamNames2);
  d.teamLast = finalists.empty() ? std::string() : finalists.front();
  if (d.teamNames1.size() > 1) MenuHandOver::opponentCountry = d.teamNames1[1];
}

void WorldCupSelection::SetWorldCup() {
  if (!data) data = &WorldCupDataScriptable::Shared();
  if (MenuWF::instance || Menu::instance) Draw();
  const std::vector<std::vector<std::string>> shown = {data->teamNames1, data->teamNames2,
                                                       {MenuHandOver::playerCountry, data->teamLast}};
  // The order of `shown` must match the order in which Bind adds the displays.
  for (size_t i = 0; i < shown.size() && i < listOfVersusUI.size(); ++i)
    if (WorldCupVersus* v = listOfVersusUI[i].get()) v->SetNames(shown[i]);
}

bool WorldCupSelection::NextMatch() {
  SetWorldCup();
  ++worldCup;
  for (const eng::Ref<WorldCupVersus>& v : listOfVersusUI)
    if (v) v->gameObject().SetActive(false);
  // Stage n (from 1) is played on display n - 1, so every display drawn is a match played.
  if (worldCup > static_cast<int>(listOfVersusUI.size())) {
    // With three displays, winning the final raises worldCup from 3 to 4, which ends the
    // tournament with every display hidden.
    eng::Log("All Finished");
    return false;
  }
  WorldCupVersus* next = listOfVersusUI[static_cast<size_t>(worldCup - 1)].get();
  if (!next) return false;
  next->gameObject().SetActive(true);
  // The opponent is read back from slot 1's text, so SetWorldCup must have written the names
  // before this point.
  if (next->listOfCountryName.size() > 1 && next->listOfCountryName[1])
    MenuHandOver::opponentCountry = next->listOfCountryName[1]->text();
  eng::Log("Next tournament match against " + MenuHandOver::opponentCountry);
  return true;
}

void WorldCupVersus::Bind(eng::UiBinder& v) { v(listOfCountryName, "listOfCountryName", "Text"); }

void WorldCupSelection::Bind(eng::UiBinder& v) {
  if (v.binding()) dataTeams = FootballTeamsDataScriptable::Shared();
  // Emptied first so that binding again does not append the displays a second time and shift the
  // stage numbering.
  listOfVersusUI.clear();
  for (const char* stage : {"Stage0", "Stage1", "Final"}) listOfVersusUI.emplace_back(v.Page<WorldCupVersus>(stage));
}
