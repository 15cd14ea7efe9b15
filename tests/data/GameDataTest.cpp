// The profile facade: the keys and defaults of a fresh installation, and the composite-key rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "data/GameData.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {

using eng::PlayerPrefs;

// Checks the profile facade from both sides: values go in through GameData and are read back
// through PlayerPrefs under a literal key, or are written straight into PlayerPrefs and read
// through GameData. That pins key names, defaults and limits separately, so a getter and setter
// that agree on a wrong key still fail. The preference store is shared by the whole program, so
// the fixture closes it around each test and no stored value reaches the next one.
class GameDataTest : public testing::Test {
 protected:
  // A fresh, empty in-memory profile: a fresh installation.
  void SetUp() override { PlayerPrefs::Close(); }
  void TearDown() override { PlayerPrefs::Close(); }
};

// Built on the first call and then reused, so the returned reference stays valid and the table's
// lambdas can reach the keys without capturing anything.
const GameData::PlayerKeys& Pele() {
  static const GameData::PlayerKeys keys("Pele");
  return keys;
}

struct IntCase {
  const char* key;  // the stored key
  // What the getter must return while nothing is stored under the key.
  int absent;
  // std::function lets a row hold either a plain facade function or a lambda that fixes the
  // player.
  std::function<int()> get;
  std::function<void(int)> set;
};

TEST_F(GameDataTest, EveryIntegerOperationUsesItsKeyAndDefault) {
  const IntCase cases[] = {
      {"Level", 1, GameData::GetLevel, GameData::SetLevel},
      {"GlobalLevel", 1, GameData::GetGlobalLevel, GameData::SetGlobalLevel},
      {"MatchCount", 1, GameData::GetLevelMatchCount, GameData::SetMatchCount},
      {"GameDifficulty", 1, GameData::GetDifficulty, GameData::SetDifficulty},
      {"QuickMatchPlayedCount", 0, GameData::GetQuickMatchPlayedCount, GameData::SetQuickMatchPlayedCount},
      {"TournamentPlayedCount", 0, GameData::GetTournamentPlayedCount, GameData::SetTournamentPlayedCount},
      {"ShootCountForRonaldo", 0, [] { return GameData::GetShootCount("Ronaldo"); },
       [](int v) { GameData::SetShootCount("Ronaldo", v); }},
      {"PassCountForRonaldo", 0, [] { return GameData::GetPassCount("Ronaldo"); },
       [](int v) { GameData::SetPassCount("Ronaldo", v); }},
      {"GoalCountForRonaldo", 0, [] { return GameData::GetGoalCount("Ronaldo"); },
       [](int v) { GameData::SetGoalCount("Ronaldo", v); }},
      {"MyStaminaRonaldo", 100, [] { return GameData::GetMyStamina("Ronaldo"); },
       [](int v) { GameData::SetMyStamina("Ronaldo", v); }},
      {"StaminaLevelRonaldo", 1, [] { return GameData::GetStaminaLevel("Ronaldo"); },
       [](int v) { GameData::SetStaminaLevel("Ronaldo", v); }},
      // The same values through keys built beforehand.
      {"ShootCountForPele", 0, [] { return GameData::GetShootCount(Pele()); },
       [](int v) { GameData::SetShootCount(Pele(), v); }},
      {"PassCountForPele", 0, [] { return GameData::GetPassCount(Pele()); },
       [](int v) { GameData::SetPassCount(Pele(), v); }},
      {"GoalCountForPele", 0, [] { return GameData::GetGoalCount(Pele()); },
       [](int v) { GameData::SetGoalCount(Pele(), v); }},
      {"MyStaminaPele", 100, [] { return GameData::GetMyStamina(Pele()); },
       [](int v) { GameData::SetMyStamina(Pele(), v); }},
      {"StaminaLevelPele", 1, [] { return GameData::GetStaminaLevel(Pele()); },
       [](int v) { GameData::SetStaminaLevel(Pele(), v); }},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.key);
    // Has to run before the set. The rows use distinct keys, so no earlier row has stored this
    // one.
    EXPECT_EQ(c.get(), c.absent);
    // -42 differs from the defaults in the table and from the fallback 7 below. It also shows that
    // these setters keep negative numbers, unlike the coin balance.
    c.set(-42);
    // A setter that wrote to another key would give the fallback 7 here.
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, 7), -42) << "stored under exactly this key";
    EXPECT_EQ(c.get(), -42);
    PlayerPrefs::SetInt(c.key, 9);  // and read from it: written directly, seen through the facade
    EXPECT_EQ(c.get(), 9);
  }
}

TEST_F(GameDataTest, CountryIsATextUnderPlayerCountry) {
  EXPECT_EQ(GameData::GetPlayerCountry(), "");
  // The accented letter and the apostrophe must survive storage unchanged.
  GameData::SetPlayerCountry("Côte d'Ivoire");
  EXPECT_EQ(PlayerPrefs::GetString("PlayerCountry"), "Côte d'Ivoire");
  EXPECT_EQ(GameData::GetPlayerCountry(), "Côte d'Ivoire");
}

TEST_F(GameDataTest, CurrencyIsTheCoinBalanceTruncatedTowardZeroAndNeverNegative) {
  EXPECT_EQ(GameData::GetCoins(), 0);
  EXPECT_EQ(GameData::GetCurrency(eCurrencyType::gold), 0.0);
  const struct {
    double amount;
    int stored;
  } cases[] = {
      {12.9, 12},
      {-12.9, 0},
      {0.999, 0},
      {2147483647.0, 2147483647},
      {1e12, std::numeric_limits<int>::max()},
      {-1e12, 0},
      {std::nan(""), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    // Rows share one key without a reset: -12.9 finds the 12 left by 12.9, so reading 0 proves it
    // was overwritten. NaN and 1e12 must be handled before any cast, since converting a double
    // outside int's range is undefined in C++.
    GameData::SetCurrency(eCurrencyType::gold, c.amount);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), c.stored);
    EXPECT_EQ(GameData::GetCoins(), c.stored);
    EXPECT_EQ(GameData::GetCurrency(eCurrencyType::gold), static_cast<double>(c.stored));
  }
  GameData::SetCoins(350);
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 350);
  EXPECT_EQ(GameData::GetCurrency(eCurrencyType::gold), 350.0);
  GameData::SetCoins(-42);
  // The fallback 7 tells a stored 0 from a missing key.
  EXPECT_EQ(PlayerPrefs::GetInt("Coins", 7), 0);
  // A balance that an older build let wrap below 0 shows as 0.
  PlayerPrefs::SetInt("Coins", -2147483596);
  // Writing directly bypasses the setter's limit, so the getter must apply its own. The number is
  // what 2147483600 + 100 becomes when it wraps in 32 bits.
  EXPECT_EQ(GameData::GetCoins(), 0);
  EXPECT_EQ(GameData::GetCurrency(eCurrencyType::gold), 0.0);
}

TEST_F(GameDataTest, CountersAddUpToTheLargestValueAndNeverBelowZero) {
  constexpr int kMax = std::numeric_limits<int>::max();
  const struct {
    const char* name;
    bool stored;  // false: the key is absent
    // before is ignored when stored is false; the sum then starts from absent, so absent 1 plus
    // amount 1 gives 2.
    int before, amount, absent, after;
  } cases[] = {
      {"a fresh counter", false, 0, 1, 0, 1},
      {"a fresh counter that starts at 1 (the mini-game level)", false, 0, 1, 1, 2},
      {"a reward", true, 250, 100, 0, 350},
      {"a reward near the top stops at it", true, 2147483600, 100, 0, kMax},
      {"a count at the top stays there", true, kMax, 1, 0, kMax},
      {"the largest reward on the largest balance", true, kMax, kMax, 0, kMax},
      {"a price of the whole balance", true, 250, -250, 0, 0},
      {"a price above the balance takes it to 0, not below", true, 50, -80, 0, 0},
      {"the lowest amount", true, 10, std::numeric_limits<int>::min(), 0, 0},
      {"a value wrapped below 0 by an older build counts as 0", true, -2147483596, 100, 0, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row reuses this key, so it must be removed for the rows that expect it absent.
    PlayerPrefs::DeleteKey("played");
    if (c.stored) PlayerPrefs::SetInt("played", c.before);
    // The sum cannot be formed in a plain int: kMax + kMax would overflow. A negative stored count
    // is raised to 0 before adding, so -2147483596 plus 100 gives 100.
    EXPECT_EQ(GameData::AddToCount("played", c.amount, c.absent), c.after);
    // No expected result is negative, so -1 can only mean that nothing was stored.
    EXPECT_EQ(PlayerPrefs::GetInt("played", -1), c.after);
  }
  // The balance goes the same way.
  PlayerPrefs::SetInt("Coins", 2147483600);
  // The true sum, 2147483700, is 53 above the largest int.
  EXPECT_EQ(GameData::AddCoins(100), kMax);
  EXPECT_EQ(GameData::GetCoins(), kMax);
  EXPECT_EQ(GameData::AddCoins(-kMax), 0);
  PlayerPrefs::SetInt("totalCoins", -5);
  EXPECT_EQ(GameData::GetTotalCoins(), 0);
  EXPECT_EQ(GameData::GetCount("absent", 3), 3);
}

TEST_F(GameDataTest, PerPlayerKeysAreTheNameAppendedExactly) {
  GameData::SetShootCount("Silva", 4);
  GameData::SetMyStamina("Silva", 130);
  // Two players of the same display name (from different countries) share their values.
  EXPECT_EQ(GameData::GetShootCount("Silva"), 4);
  // 130 comes back whole: the default of 100 is not an upper limit.
  EXPECT_EQ(GameData::GetMyStamina("Silva"), 130);
  // Case matters, and a trailing digit just makes another name.
  EXPECT_EQ(GameData::GetShootCount("silva"), 0);
  // 100 is the stamina default, so this name has no stored value.
  EXPECT_EQ(GameData::GetMyStamina("SILVA"), 100);
  EXPECT_EQ(GameData::GetShootCount("Silva1"), 0);
  GameData::SetGoalCount("Silva1", 2);
  EXPECT_EQ(PlayerPrefs::GetInt("GoalCountForSilva1"), 2);
  EXPECT_EQ(GameData::GetGoalCount("Silva"), 0);
  // The empty name is the bare prefix.
  GameData::SetPassCount("", 3);
  EXPECT_EQ(PlayerPrefs::GetInt("PassCountFor"), 3);
}

TEST_F(GameDataTest, SwitchesAreOnOnlyForTheTextON) {
  // Nothing is stored yet, so the second argument decides the answer.
  EXPECT_TRUE(GameData::IsOnOff("Sound", "ON"));
  EXPECT_FALSE(GameData::IsOnOff("Sound", "OFF"));
  const struct {
    const char* stored;
    bool on;
  } cases[] = {{"ON", true}, {"OFF", false}, {"on", false}, {"", false}, {"ON ", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    GameData::SetIsONOff("Music", c.stored);
    // The fallback text separates a stored empty string from a missing key.
    EXPECT_EQ(PlayerPrefs::GetString("Music", "absent"), c.stored);
    // With "ON" as the default, a missing key would read as on, so each false here comes from the
    // stored text. The match is exact: lower case or a trailing space counts as off.
    EXPECT_EQ(GameData::IsOnOff("Music", "ON"), c.on);
  }
}

}  // namespace
