// Button feedback (click and haptic pulse) and the labels of player types. Stateless.
// Haptic pulses are dropped while the "Vibration" switch holds "OFF".
#pragma once

#include <string>

#include "data/EPlayerType.h"

class StaticData {
 public:
  /// Feedback for every button press: the click sound, then one heavy-impact pulse.
  static void ButtonClick();
  /// One heavy-impact pulse (a goal).
  static void Vibrate();
  /// "Goal Keeper", "Defender", "Midfielder" or "Attacker" for player types 0 to 3; empty for anything else.
  static std::string GetPlayerType(int p);
  static std::string GetPlayerType(EPlayerType p) { return GetPlayerType(static_cast<int>(p)); }
};
