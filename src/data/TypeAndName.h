// One roster line of a team in the catalogue: a player's display name and playing role.
// The display name also forms the per-player profile keys.
#pragma once

#include <string>

#include "data/EPlayerType.h"

struct TypeAndName {
  std::string playerName;
  EPlayerType playerType = EPlayerType::attacker;

  template <class V>
  void Fields(V& v) {
    v("playerName", playerName);
    v("playerType", playerType);
  }
};
