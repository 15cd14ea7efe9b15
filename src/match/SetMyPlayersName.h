// Gives every field player and the goalkeeper of one squad its display name and avatar look from the
// team catalogue; one per team in the match scene, called by the director when the scene is created.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class FootballTeamsDataScriptable;
class GoalKeeper_Script;
class Player_Script;

class SetMyPlayersName : public eng::Component {
 public:
  std::vector<eng::Ref<Player_Script>> listOfPlayers;
  eng::Ref<GoalKeeper_Script> goalKeeper;
  /// The last country and catalogue given.
  std::string country;
  std::shared_ptr<const FootballTeamsDataScriptable> data;

  /// Names each player from the catalogue's name pool by its slot (uniqueId, playerType) and picks its look.
  void SetPlayerDetail(std::string_view countryName, std::shared_ptr<const FootballTeamsDataScriptable> catalogue);
};
