// The catalogue of teams, and the lookups the menus and the match make on it.
#include "data/FootballTeamsDataScriptable.h"
#include "fuzz/FuzzTarget.h"
#include "platform/core/Assets.h"
#include "platform/core/Runtime.h"

SOCCER_FUZZ_TARGET(teams) {
  fuzz::SharedRuntime();  // the opponent draw uses the runtime's generator
  try {
    const auto teams = FootballTeamsDataScriptable::Parse(input, "fuzz/teams.json");
    for (const FootballTeamData& team : teams->data) {
      teams->GetFlag(team.countryName);
      teams->GetTeamName(team.countryName, 12);
      teams->GetPlayerType(team.countryName, 0);
      teams->GetAnOpponentFor(team.countryName);
    }
    for (int type = 0; type <= 3; ++type) teams->GetPlayerName("", 40, static_cast<EPlayerType>(type));
  } catch (const eng::AssetError&) {
  }
}
