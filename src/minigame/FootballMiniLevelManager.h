// One level of the shooting mini-game: goals needed, seconds allowed and the dummies; shown only while played.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class HumanTarget;

class FootballMiniLevelManager : public eng::Component {
 public:
  int toGoal = 1;  ///< goals needed to complete the level
  int timer = 60;  ///< seconds allowed
  std::vector<eng::Ref<HumanTarget>> humanTargets;

  /// A new ball: every dummy in list order gets its OnBallLoad.
  void OnBallLoad();
};
