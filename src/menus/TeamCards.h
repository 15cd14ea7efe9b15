// The squad page: one card per player of the user's squad; the selected card shows the player's look, name,
// role, career counters and stamina bar, and offers a stamina upgrade bought with coins (or 250 coins for a
// rewarded video when coins run short).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/EPlayerType.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
class UiBinder;
}  // namespace eng

class AvatarManager;
class FootballTeamsDataScriptable;
class TeamCards;

/// The three looks of the menu's avatars, taken by the squad's cards in turn.
inline constexpr std::array<const char*, 3> kAvatarLooks = {"a", "b", "c"};

class TeamCard final : public eng::Component {
 public:
  eng::Ref<eng::Button> button;
  std::string avatarId;
  std::string playerName;
  EPlayerType playerType = EPlayerType::attacker;
  int unqiueId = 0;
  eng::Ref<TeamCards> teamCard;
  /// The card's caption (content): it shows the player's name once the page has named the card.
  eng::Ref<eng::Text> textLabel;

  void Bind(eng::UiBinder& v);
  void Start() override;
};

class TeamCards final : public eng::Component {
 public:
  std::vector<eng::Ref<TeamCard>> listOfButtons;
  eng::Ref<AvatarManager> avatarManager;
  std::shared_ptr<const FootballTeamsDataScriptable> footballData;
  eng::Ref<eng::Text> textShoot, textPass, textGoal, textName, textPlayerType;
  eng::Ref<eng::Button> buttonUpgrade;
  eng::Ref<eng::Image> staminaBar;
  std::vector<int> staminaValue{0, 100, 110, 115, 120, 125, 130, 140, 150};
  std::vector<int> staminaUpgradeCost{0, 250, 350, 500, 800, 1200, 2200, 2400, 3500, 4600, 5500};
  eng::Ref<eng::Button> buttonGetCoins;
  eng::Ref<eng::Text> textUpgradeCost;
  eng::Ref<eng::SceneObject> upgradeCostGrp, maxReachedGrp;
  eng::Ref<TeamCard> currentTeamCard;

  /// The info panel, one card per squad slot (in the order of kSquad) and the statistics panel.
  void Bind(eng::UiBinder& v);
  void OnCardClick(TeamCard& card);
  void UpdateUpgradeButton();
  void UpdateStaminaBar();
  void ButtonUpgrade();
  void ButtonGetCoins();
  /// The rewarded video's handler: 250 coins.
  void CallBackGetCoins();

  void OnEnable() override;
  void Start() override;

 private:
  int HighestLevel() const { return static_cast<int>(staminaValue.size()) - 1; }
};

/// The statistics panel: matches played, won, lost and drawn.
class PlayerStats final : public eng::Component {
 public:
  eng::Ref<eng::Text> playedTxt, winTxt, loseTxt, drawTxt;
  void Bind(eng::UiBinder& v);
  void OnEnable() override;
};
