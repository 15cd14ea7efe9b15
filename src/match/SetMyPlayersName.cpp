/*
 * Stores the country and catalogue, then writes each looked-up name straight into the player's or
 * keeper's own field and has its avatar component, if present, apply the look.
 */
#include "match/SetMyPlayersName.h"

#include "data/AvatarManager.h"
#include "data/FootballTeamsDataScriptable.h"
#include "match/GoalKeeper_Script.h"
#include "match/Player_Script.h"

void SetMyPlayersName::SetPlayerDetail(std::string_view countryName,
                                       std::shared_ptr<const FootballTeamsDataScriptable> catalogue) {
  country = std::string(countryName);
  data = std::move(catalogue);
  // A null catalogue has already replaced the old one; existing names and looks stay.
  if (!data) return;
  for (const auto& ref : listOfPlayers) {
    Player_Script* player = ref.get();
    if (!player) continue;
    // playerName also keys the profile values, so renaming changes which ones ProfileKeys() leads
    // to.
    player->playerName = data->GetPlayerName(country, player->uniqueId, player->playerType);
    if (auto* avatar = player->GetComponent<AvatarManager>()) avatar->SetMyAvatar(player->avatarId);
  }
  if (GoalKeeper_Script* keeper = goalKeeper.get()) {
    keeper->Name = data->GetPlayerName(country, keeper->uniqueId, keeper->playerType);
    if (auto* avatar = keeper->GetComponent<AvatarManager>()) avatar->SetMyAvatar(keeper->avatarId);
  }
}
