// The store of free coins: a row of buttons, each paying its coins after a rewarded video; only the next
// button of the row is enabled, and each reward moves the row on for the rest of the run.
#pragma once

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Button;
class UiBinder;
}

class StorePage final : public eng::Component {
 public:
  /// Free-coin rewards paid in this run (never stored).
  static inline int currentFreeCount = 0;

  std::vector<eng::Ref<eng::Button>> listOfFreeCoinsButton;
  /// The coins each button pays (content), by index; the scene binds button i to FreeCoinsReward(value i).
  std::vector<int> freeCoinsValues;
  int currentFreeCoinsValue = 0;
  /// Tints of the enabled button and of the others (content).
  eng::Color colorEnabled = eng::Color::FromBytes(47, 168, 79), colorDisabled = eng::Color::FromBytes(90, 99, 120);

  /// The free-coin buttons, each paying its value of kFreeCoins.
  void Bind(eng::UiBinder& v);
  void Refresh();
  void FreeCoinsReward(int val);
  /// The rewarded video's handler.
  void CallBackFreeCoins();

  void Start() override;
};
