// The tournament record: the drawn bracket of the current run (first stage, second stage, final opponent).
// One shared object for the whole run of the application, so the match scene sees what the menu drew; never saved.
#pragma once

#include <string>
#include <vector>

class WorldCupDataScriptable {
 public:
  /// Country names of the first stage, the user's country first (8 once drawn).
  std::vector<std::string> teamNames1;
  /// Country names of the second stage, the user's country first (4 once drawn): one winner of each pair of
  /// the first stage, in pair order.
  std::vector<std::string> teamNames2;
  /// The final opponent: the winner of the other pair of the second stage.
  std::string teamLast;

  template <class V>
  void Fields(V& v) {
    v("teamNames1", teamNames1);
    v("teamNames2", teamNames2);
    v("teamLast", teamLast);
  }

  /// The run's one record (empty until the bracket is drawn).
  static WorldCupDataScriptable& Shared();
};
