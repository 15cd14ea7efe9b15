// Haptic pulses.
#include "platform/device/Haptics.h"

namespace eng {
namespace {
// Counts each requested pulse and then calls the rumble function if one is set, so the count grows
// with or without a backend.
int pulses = 0;

std::function<void()>& Backend() {
  static std::function<void()> backend;
  return backend;
}
}  // namespace

void Haptics::HeavyImpact() {
  ++pulses;
  if (Backend()) Backend()();
}

int Haptics::PulseCount() { return pulses; }
void Haptics::ResetPulseCount() { pulses = 0; }
void Haptics::SetBackend(std::function<void()> rumble) { Backend() = std::move(rumble); }

}  // namespace eng
