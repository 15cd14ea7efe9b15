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

class GameDataTest : public testing::Test {
 protected:
  // A fresh, empty in-memory profile: a fresh installation.
  void SetUp() override { PlayerPrefs::Close(); }
  // The store is shared by the process, so closing it here too keeps these values from tests
  // outside this fixture.
  void TearDown() override { PlayerPrefs::Close(); }
};

// Built once, on first use, and kept for the whole run. The keys come from the name alone, so they
// stay valid when the profile is closed between tests.
const GameData::PlayerKeys& Pele() {
  static const GameData::PlayerKeys keys("Pele");
  return keys;
}

struct IntCase {
  const char* key;  // the stored key
  // What the getter must return while the key has never been stored.
  int absent;
  std::function<int()> get;
  std::function<void(int)> set;
};

TEST_F(GameDataTest, EveryIntegerOperationUsesItsKeyAndDefault) {
  // The lambdas fix the player, so that per-player operations fit the same two signatures as the
  // plain ones. Every row needs a key of its own, because the loop expects it to be unwritten when
  // its turn comes.
  const IntCase cases[] = {
      {"Coins", 0, GameData::GetCoins, GameData::SetCoins},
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
    EXPECT_EQ(c.get(), c.absent);
    // A negative number shows that nothing is clamped on the way in, not even stamina.
    c.set(-42);
    // The fallback 7 differs from the value written, so a setter that used another key would be
    // noticed.
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, 7), -42) << "stored under exactly this key";
    EXPECT_EQ(c.get(), -42);
    PlayerPrefs::SetInt(c.key, 9);  // and read from it: written directly, seen through the facade
    EXPECT_EQ(c.get(), 9);
  }
}

TEST_F(GameDataTest, CountryIsATextUnderPlayerCountry) {
  EXPECT_EQ(GameData::GetPlayerCountry(), "");
  // The accent and the apostrophe must come back unchanged.
  GameData::SetPlayerCountry("Côte d'Ivoire");
  EXPECT_EQ(PlayerPrefs::GetString("PlayerCountry"), "Côte d'Ivoire");
  EXPECT_EQ(GameData::GetPlayerCountry(), "Côte d'Ivoire");
}

TEST_F(GameDataTest, CurrencyIsTheCoinBalanceTruncatedTowardZero) {
  EXPECT_EQ(GameData::GetCurrency(eCurrencyType::gold), 0.0);
  // The balance is stored as an int, and converting a double outside its range is undefined in
  // C++, so the facade has to handle those first: 1e12 stops at 2147483647, -1e12 at the lowest
  // int, and NaN becomes 0.
  const struct {
    double amount;
    int stored;
  } cases[] = {
      {12.9, 12},
      {-12.9, -12},
      {0.999, 0},
      {2147483647.0, 2147483647},
      {1e12, std::numeric_limits<int>::max()},
      {-1e12, std::numeric_limits<int>::min()},
      {std::nan(""), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    // Each case overwrites the one before, so an expected 0 proves a write: 0.999 comes after -12,
    // and NaN after the lowest int.
    GameData::SetCurrency(eCurrencyType::gold, c.amount);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), c.stored);
    EXPECT_EQ(GameData::GetCoins(), c.stored);
    EXPECT_EQ(GameData::GetCurrency(eCurrencyType::gold), static_cast<double>(c.stored));
  }
  // Coins and gold are one balance, so a change made through the coin setter shows in the
  // currency.
  GameData::SetCoins(350);
  EXPECT_EQ(GameData::GetCurrency(eCurrencyType::gold), 350.0);
}

TEST_F(GameDataTest, PerPlayerKeysAreTheNameAppendedExactly) {
  GameData::SetShootCount("Silva", 4);
  // 130 is above the default of 100 and is kept as it is: the facade sets no upper limit here.
  GameData::SetMyStamina("Silva", 130);
  // Two players of the same display name (from different countries) share their values.
  EXPECT_EQ(GameData::GetShootCount("Silva"), 4);
  EXPECT_EQ(GameData::GetMyStamina("Silva"), 130);
  // Case matters, and a trailing digit just makes another name.
  EXPECT_EQ(GameData::GetShootCount("silva"), 0);
  // 100 is the default, not Silva's 130, so the differently cased name found nothing stored.
  EXPECT_EQ(GameData::GetMyStamina("SILVA"), 100);
  EXPECT_EQ(GameData::GetShootCount("Silva1"), 0);
  GameData::SetGoalCount("Silva1", 2);
  EXPECT_EQ(PlayerPrefs::GetInt("GoalCountForSilva1"), 2);
  // Silva1's goals do not leak into Silva: keys are matched whole, not by their beginning.
  EXPECT_EQ(GameData::GetGoalCount("Silva"), 0);
  // The empty name is the bare prefix.
  GameData::SetPassCount("", 3);
  EXPECT_EQ(PlayerPrefs::GetInt("PassCountFor"), 3);
}

TEST_F(GameDataTest, SwitchesAreOnOnlyForTheTextON) {
  // Nothing is stored under Sound yet, so the second argument decides: it is the text assumed for
  // a missing key.
  EXPECT_TRUE(GameData::IsOnOff("Sound", "ON"));
  EXPECT_FALSE(GameData::IsOnOff("Sound", "OFF"));
  const struct {
    const char* stored;
    bool on;
  } cases[] = {{"ON", true}, {"OFF", false}, {"on", false}, {"", false}, {"ON ", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    GameData::SetIsONOff("Music", c.stored);
    // The fallback "absent" tells a stored empty text from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetString("Music", "absent"), c.stored);
    // The default passed is ON, yet a stored empty text reads as off: the default counts only when
    // the key is missing. "ON " with its trailing space is off too, as the text is not trimmed.
    EXPECT_EQ(GameData::IsOnOff("Music", "ON"), c.on);
  }
}

}  // namespace
