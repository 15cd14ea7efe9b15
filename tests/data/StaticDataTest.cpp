// Button feedback and player-type labels.
#include <gtest/gtest.h>

#include <optional>

#include "data/StaticData.h"
#include "platform/device/Haptics.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {

// Each case sets up the "Vibration" preference, then compares the pulse counter after both
// feedback calls. An absent key, an empty string and lower-case "off" still pulse; only the exact
// "OFF" gives none. The label test passes types as integers and as EPlayerType, with an empty
// label outside 0 to 3.
TEST(StaticDataTest, PulseIsDroppedOnlyWhileVibrationHoldsOFF) {
  const struct {
    std::optional<const char*> vibration;
    int pulses;
  } cases[] = {{std::nullopt, 1}, {"ON", 1}, {"off", 1}, {"", 1}, {"OFF", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vibration.value_or("(absent)"));
    eng::PlayerPrefs::Close();
    if (c.vibration) eng::PlayerPrefs::SetString("Vibration", *c.vibration);
    eng::Haptics::ResetPulseCount();
    StaticData::Vibrate();
    EXPECT_EQ(eng::Haptics::PulseCount(), c.pulses);
    StaticData::ButtonClick();
    // The counter is not reset between the calls, so the click adds its own pulse: 1 becomes 2,
    // and 0 stays 0.
    EXPECT_EQ(eng::Haptics::PulseCount(), 2 * c.pulses);
  }
  eng::PlayerPrefs::Close();
  eng::Haptics::ResetPulseCount();
}

TEST(StaticDataTest, PlayerTypeLabels) {
  EXPECT_EQ(StaticData::GetPlayerType(0), "Goal Keeper");
  EXPECT_EQ(StaticData::GetPlayerType(1), "Defender");
  EXPECT_EQ(StaticData::GetPlayerType(2), "Midfielder");
  EXPECT_EQ(StaticData::GetPlayerType(3), "Attacker");
  EXPECT_EQ(StaticData::GetPlayerType(4), "");
  EXPECT_EQ(StaticData::GetPlayerType(-1), "");
  EXPECT_EQ(StaticData::GetPlayerType(EPlayerType::midFielders), "Midfielder");
  EXPECT_EQ(StaticData::GetPlayerType(static_cast<EPlayerType>(7)), "");
}

}  // namespace
