/*
 * Shows and upgrades the players of the squad, with the player's name as the key to the stored
 * counters and stamina. Bind gives the cards their slots and a way back to the page, Start fetches
 * their names, and a click on a card reaches OnCardClick, which makes it the current card and
 * redraws the panel. Upgrades and the stamina display work on that current card. Coins change in
 * GameData first, and the menu's display is refreshed afterwards.
 */
#include "menus/TeamCards.h"

#include "data/AvatarManager.h"
#include "data/FootballTeamsDataScriptable.h"
#include "data/GameData.h"
#include "data/StaticData.h"
#include "menus/MenuWF.h"
#include "menus/PageHelpers.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBind.h"
#include "services/OrvoBridge.h"

namespace {
using PageHelpers::SetText;
using PageHelpers::Show;
void RefreshMenuCoins() {
  if (MenuWF* menu = MenuWF::instance.get()) menu->UpdateCurrency();
}

// The squad: the keeper, four defenders, four midfielders and two attackers, the user's slots in a match.
struct CardSlot {
  EPlayerType type;
  int uniqueId;
};
// A position in this table is the card's position in listOfButtons, and uniqueId restarts at 0
// within each role: index 5 is midfielder 0. Changing the order changes which player a card stands
// for.
constexpr std::array<CardSlot, 11> kSquad = {{{EPlayerType::goalKeeper, 0},
                                              {EPlayerType::defenders, 0},
                                              {EPlayerType::defenders, 1},
                                              {EPlayerType::defenders, 2},
                                              {EPlayerType::defenders, 3},
                                              {EPlayerType::midFielders, 0},
                                              {EPlayerType::midFielders, 1},
                                              {EPlayerType::midFielders, 2},
                                              {EPlayerType::midFielders, 3},
                                              {EPlayerType::attacker, 0},
                                              {EPlayerType::attacker, 1}}};
}  // namespace

void TeamCard::Bind(eng::UiBinder& v) {
  v(button, "");
  v(textLabel, "Label");
}

void TeamCards::Bind(eng::UiBinder& v) {
  if (v.binding()) footballData = FootballTeamsDataScriptable::Shared();
  v(textShoot, "InfoPanel/textShoot");
  v(textPass, "InfoPanel/textPass");
  v(textGoal, "InfoPanel/textGoal");
  v(textName, "InfoPanel/textName");
  v(textPlayerType, "InfoPanel/textPlayerType");
  v(buttonUpgrade, "InfoPanel/buttonUpgrade");
  v(staminaBar, "InfoPanel/StaminaBack/staminaBar");
  v(buttonGetCoins, "InfoPanel/buttonGetCoins");
  v(textUpgradeCost, "InfoPanel/buttonUpgrade/upgradeCostGrp/textUpgradeCost");
  v(upgradeCostGrp, "InfoPanel/buttonUpgrade/upgradeCostGrp");
  v(maxReachedGrp, "InfoPanel/buttonUpgrade/maxReachedGrp");
  v(listOfButtons, "listOfButtons");
  if (listOfButtons.size() != kSquad.size())
    v.Fault("listOfButtons", "needs " + std::to_string(kSquad.size()) + " cards");
  for (size_t i = 0; i < listOfButtons.size() && i < kSquad.size(); ++i)
    if (TeamCard* card = listOfButtons[i].get()) {
      // The looks repeat every three cards: index 4 gives 4 % 3 = 1, which is "b".
      card->avatarId = kAvatarLooks[i % kAvatarLooks.size()];
      card->playerType = kSquad[i].type;
      card->unqiueId = kSquad[i].uniqueId;
      card->teamCard = this;
    }
  v.Page<PlayerStats>("Stats");
}

void PlayerStats::Bind(eng::UiBinder& v) {
  v(playedTxt, "playedTxt");
  v(winTxt, "winTxt");
  v(loseTxt, "loseTxt");
  v(drawTxt, "drawTxt");
}

void TeamCard::Start() {
  if (eng::Button* b = button.get())
    b->onClick.AddListener([this] {
      if (TeamCards* page = teamCard.get()) page->OnCardClick(*this);
    }, this);
}

void TeamCards::OnEnable() {
  // The first card is chosen only while nothing is selected, so reopening the page keeps the
  // user's selection.
  if (!currentTeamCard && !listOfButtons.empty() && listOfButtons.front()) OnCardClick(*listOfButtons.front());
  UpdateUpgradeButton();
}

void TeamCards::Start() {
  if (eng::Button* b = buttonGetCoins.get()) b->onClick.AddListener([this] { ButtonGetCoins(); }, this);
  if (eng::Button* b = buttonUpgrade.get()) b->onClick.AddListener([this] { ButtonUpgrade(); }, this);
  for (const eng::Ref<TeamCard>& ref : listOfButtons) {
    TeamCard* card = ref.get();
    if (!card || !footballData) continue;
    // Stored counters and levels are looked up by this name, so a card has to be named before its
    // figures belong to its player.
    card->playerName = footballData->GetPlayerName("India", card->unqiueId, card->playerType);
    SetText(card->textLabel, card->playerName);
  }
  // The page opened before the cards had their names: show the selected one's again.
  if (TeamCard* card = currentTeamCard.get()) OnCardClick(*card);
}

void TeamCards::OnCardClick(TeamCard& card) {
  if (AvatarManager* avatar = avatarManager.get()) avatar->SetMyAvatar(card.avatarId);
  // Set before the two updates below, which read the card from this field and not from the
  // parameter.
  currentTeamCard = &card;
  const std::string& name = card.playerName;
  SetText(textName, name);
  SetText(textShoot, std::to_string(GameData::GetShootCount(name)));
  SetText(textPass, std::to_string(GameData::GetPassCount(name)));
  SetText(textGoal, std::to_string(GameData::GetGoalCount(name)));
  SetText(textPlayerType, StaticData::GetPlayerType(card.playerType));
  UpdateStaminaBar();
  UpdateUpgradeButton();
}

void TeamCards::UpdateStaminaBar() {
  TeamCard* card = currentTeamCard.get();
  // 150 is the last entry of the default staminaValue, so that stamina fills the bar; 120 fills
  // 0.8 of it.
  if (eng::Image* bar = staminaBar.get(); bar && card)
    bar->SetFillAmount(static_cast<float>(GameData::GetMyStamina(card->playerName)) / 150.0f);
}

void TeamCards::UpdateUpgradeButton() {
  TeamCard* card = currentTeamCard.get();
  if (!card) return;
  const int level = GameData::GetStaminaLevel(card->playerName);
  // The highest level is the last index of staminaValue: nine default values make it 8, so level 7
  // can still rise and level 8 shows maxReachedGrp.
  const bool canRise = level < HighestLevel();
  if (eng::Button* b = buttonUpgrade.get()) b->SetInteractable(canRise);
  Show(upgradeCostGrp, canRise);
  Show(maxReachedGrp, !canRise);
  // The price shown is the one for leaving the present level, the same entry ButtonUpgrade
  // charges.
  if (canRise && level >= 0 && level < static_cast<int>(staminaUpgradeCost.size()))
    SetText(textUpgradeCost, std::to_string(staminaUpgradeCost[static_cast<size_t>(level)]));
}

void TeamCards::ButtonUpgrade() {
  StaticData::ButtonClick();
  TeamCard* card = currentTeamCard.get();
  if (!card) return;
  const int level = GameData::GetStaminaLevel(card->playerName);
  // A stored level outside the lists (a damaged profile) buys nothing.
  if (level >= HighestLevel() || level < 0 || level >= static_cast<int>(staminaUpgradeCost.size())) return;
  // From level 1 with the default lists, 250 coins buy level 2 and a stamina of 110.
  const int cost = staminaUpgradeCost[static_cast<size_t>(level)];
  // Having exactly the price is enough. A shortfall takes no coins and brings up the button for
  // earning some.
  if (GameData::GetCoins() < cost) {
    OrvoBridge::ToastMessage("Insufficient Coins");
    if (eng::Button* b = buttonGetCoins.get()) b->gameObject().SetActive(true);
    return;
  }
  {
    // The price and the upgrade are one event: a crash keeps both or neither.
    eng::PlayerPrefs::Batch purchase;
    GameData::AddCoins(-cost);
    GameData::SetStaminaLevel(card->playerName, level + 1);
    // The index level + 1 stays in range because the check above turned back at HighestLevel.
    GameData::SetMyStamina(card->playerName, staminaValue[static_cast<size_t>(level + 1)]);
  }
  UpdateUpgradeButton();
  UpdateStaminaBar();
  RefreshMenuCoins();
}

void TeamCards::ButtonGetCoins() {
  StaticData::ButtonClick();
  OrvoBridge::ShowRewardedVideo(*this, [this] { CallBackGetCoins(); });
}

void TeamCards::CallBackGetCoins() {
  GameData::AddCoins(250);
  RefreshMenuCoins();
  // Put away once it has paid; the next shortfall in ButtonUpgrade brings it back.
  if (eng::Button* b = buttonGetCoins.get()) b->gameObject().SetActive(false);
}

// The counts are read again at each enabling, so matches counted since the last showing appear.
void PlayerStats::OnEnable() {
  SetText(playedTxt, std::to_string(GameData::GetCount("played")));
  SetText(winTxt, std::to_string(GameData::GetCount("win")));
  SetText(loseTxt, std::to_string(GameData::GetCount("lose")));
  SetText(drawTxt, std::to_string(GameData::GetCount("draw")));
}
