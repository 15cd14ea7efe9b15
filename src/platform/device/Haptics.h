// Haptic feedback: a heavy-impact pulse, counted so tests can see it and handed to the device's rumble when
// one is set. Main thread only.
#pragma once

#include <functional>

namespace eng {

class Haptics {
 public:
  /// Requests one heavy-impact pulse.
  static void HeavyImpact();
  /// Pulses requested since the start or the last reset.
  static int PulseCount();
  static void ResetPulseCount();
  /// Sets the function that makes the device rumble once; an empty function leaves only the count.
  static void SetBackend(std::function<void()> rumble);
};

}  // namespace eng
