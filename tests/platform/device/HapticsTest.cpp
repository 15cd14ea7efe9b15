// Haptic pulses are counted and reach the device backend when one is set.
#include <gtest/gtest.h>

#include "platform/device/Haptics.h"

namespace {

TEST(HapticsTest, PulsesAreCountedAndForwarded) {
  eng::Haptics::ResetPulseCount();
  eng::Haptics::HeavyImpact();
  EXPECT_EQ(eng::Haptics::PulseCount(), 1);

  int rumbles = 0;
  eng::Haptics::SetBackend([&] { ++rumbles; });
  eng::Haptics::HeavyImpact();
  eng::Haptics::HeavyImpact();
  EXPECT_EQ(eng::Haptics::PulseCount(), 3);
  EXPECT_EQ(rumbles, 2);

  eng::Haptics::SetBackend({});
  eng::Haptics::ResetPulseCount();
  eng::Haptics::HeavyImpact();
  EXPECT_EQ(eng::Haptics::PulseCount(), 1);
  EXPECT_EQ(rumbles, 2);
  eng::Haptics::ResetPulseCount();
}

}  // namespace
