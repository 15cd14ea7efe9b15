// The other-games answer as the games fetch reads it: the list (at most its row limit), "Not Found", or a fault.
#include <string>

#include "fuzz/FuzzTarget.h"
#include "services/OrvoGames.h"

SOCCER_FUZZ_TARGET(games_answer) {
  OrvoGamesList list;
  std::string error;
  if (ReadGamesAnswer("{\"gamesdata\":", input, list, error)) list.GetAppStoreId("com.orvo.penaltyhero");
}
