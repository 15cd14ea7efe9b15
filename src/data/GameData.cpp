// Profile keys and their defaults.
#include "data/GameData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/prefs/PlayerPrefs.h"

using eng::PlayerPrefs;

namespace {

// Per-player keys are the prefix and the display name with no separator.
constexpr std::string_view kShootCountFor = "ShootCountFor";
// These prefixes are part of the saved profile's format: changing one makes values already stored
// under it read as absent.
constexpr std::string_view kPassCountFor = "PassCountFor";
constexpr std::string_view kGoalCountFor = "GoalCountFor";
constexpr std::string_view kMyStamina = "MyStamina";
constexpr std::string_view kStaminaLevel = "StaminaLevel";

// "PassCountFor" and "Kane" give "PassCountForKane". The name is the whole identity, so two
// players with the same display name share their values, and an empty name addresses the bare
// prefix.
std::string PlayerKey(std::string_view prefix, std::string_view playerName) {
  std::string key(prefix);
  key += playerName;
  return key;
}

// Absent values.
constexpr int kNoShots = 0, kNoPasses = 0, kNoGoals = 0, kFullStamina = 100, kFirstStaminaLevel = 1;

}  // namespace

// Builds the keys from the same prefixes as the overloads taking a name, so both families reach
// the same stored entries. The constructor is explicit, so passing a plain name to a getter picks
// the text overload instead of building all five keys.
GameData::PlayerKeys::PlayerKeys(std::string_view name)
    : playerName(name),
      shootCount(PlayerKey(kShootCountFor, name)),
      passCount(PlayerKey(kPassCountFor, name)),
      goalCount(PlayerKey(kGoalCountFor, name)),
      myStamina(PlayerKey(kMyStamina, name)),
      staminaLevel(PlayerKey(kStaminaLevel, name)) {}

// The floor applies to the returned value only; a negative number in the store stays there until
// something writes the key. A negative absentValue also comes back as 0.
int GameData::GetCount(std::string_view key, int absentValue) {
  return std::max(PlayerPrefs::GetInt(key, absentValue), 0);
}

// Starts from GetCount, so a stored -40 counts as 0 and adding 10 stores 10, not -30.
int GameData::AddToCount(std::string_view key, int amount, int absentValue) {
  // The sum is taken in 64 bits, where two 32-bit values cannot overflow, and only then held to the range.
  const std::int64_t sum = std::int64_t{GetCount(key, absentValue)} + amount;
  // With 30 stored, an amount of -50 stores and returns 0, just as spending exactly 30 would. The
  // result therefore does not tell a covered spend from a short one; a caller that must refuse the
  // latter has to compare the balance first.
  const int stored = static_cast<int>(std::clamp<std::int64_t>(sum, 0, INT_MAX));
  PlayerPrefs::SetInt(key, stored);
  return stored;
}

int GameData::GetCoins() { return GetCount("Coins"); }
void GameData::SetCoins(int coins) { PlayerPrefs::SetInt("Coins", std::max(coins, 0)); }
int GameData::AddCoins(int amount) { return AddToCount("Coins", amount); }
int GameData::GetTotalCoins() { return GetCount("totalCoins"); }

// Every currency type reads the one "Coins" balance, which fits a double exactly.
double GameData::GetCurrency(eCurrencyType) { return GetCoins(); }

void GameData::SetCurrency(eCurrencyType, double amount) {
  // Converting a double outside the int range is undefined, so the extremes are clamped first.
  int coins = 0;
  // NaN needs its own test: it fails both range comparisons and would otherwise reach the cast
  // below.
  if (std::isnan(amount) || amount <= 0.0) {
    coins = 0;
  } else if (amount >= static_cast<double>(INT_MAX)) {
    // INT_MAX is exact as a double, so this branch takes it and everything above, infinity
    // included, and what remains fits an int after truncation.
    coins = INT_MAX;
  } else {
    // 12.9 becomes 12, and an amount between 0 and 1 stores 0.
    coins = static_cast<int>(amount);  // truncates toward zero
  }
  PlayerPrefs::SetInt("Coins", coins);
}

// From here on values pass through as they are: unlike the coin balance, levels, match counts and
// difficulty are not held to a range on reading or writing, so callers must supply sensible
// numbers.
int GameData::GetLevel() { return PlayerPrefs::GetInt("Level", 1); }
void GameData::SetLevel(int level) { PlayerPrefs::SetInt("Level", level); }
int GameData::GetGlobalLevel() { return PlayerPrefs::GetInt("GlobalLevel", 1); }
void GameData::SetGlobalLevel(int level) { PlayerPrefs::SetInt("GlobalLevel", level); }
// This getter and SetMatchCount are a pair despite their different names; both use "MatchCount".
int GameData::GetLevelMatchCount() { return PlayerPrefs::GetInt("MatchCount", 1); }
void GameData::SetMatchCount(int count) { PlayerPrefs::SetInt("MatchCount", count); }
int GameData::GetDifficulty() { return PlayerPrefs::GetInt("GameDifficulty", 1); }
void GameData::SetDifficulty(int difficulty) { PlayerPrefs::SetInt("GameDifficulty", difficulty); }
std::string GameData::GetPlayerCountry() { return PlayerPrefs::GetString("PlayerCountry", ""); }
void GameData::SetPlayerCountry(std::string_view country) { PlayerPrefs::SetString("PlayerCountry", country); }
int GameData::GetQuickMatchPlayedCount() { return PlayerPrefs::GetInt("QuickMatchPlayedCount", 0); }
// Replaces the stored total rather than adding to it, so counting one more match means reading the
// old value first.
void GameData::SetQuickMatchPlayedCount(int count) { PlayerPrefs::SetInt("QuickMatchPlayedCount", count); }
int GameData::GetTournamentPlayedCount() { return PlayerPrefs::GetInt("TournamentPlayedCount", 0); }
void GameData::SetTournamentPlayedCount(int count) { PlayerPrefs::SetInt("TournamentPlayedCount", count); }

// The overloads taking a name build a fresh key string on each call; code that runs often during
// play can use the PlayerKeys overloads further down. Counts read here are not floored at 0 as
// GetCount would do.
int GameData::GetShootCount(std::string_view playerName) {
  return PlayerPrefs::GetInt(PlayerKey(kShootCountFor, playerName), kNoShots);
}
void GameData::SetShootCount(std::string_view playerName, int count) {
  PlayerPrefs::SetInt(PlayerKey(kShootCountFor, playerName), count);
}
int GameData::GetPassCount(std::string_view playerName) {
  return PlayerPrefs::GetInt(PlayerKey(kPassCountFor, playerName), kNoPasses);
}
void GameData::SetPassCount(std::string_view playerName, int count) {
  PlayerPrefs::SetInt(PlayerKey(kPassCountFor, playerName), count);
}
int GameData::GetGoalCount(std::string_view playerName) {
  return PlayerPrefs::GetInt(PlayerKey(kGoalCountFor, playerName), kNoGoals);
}
void GameData::SetGoalCount(std::string_view playerName, int count) {
  PlayerPrefs::SetInt(PlayerKey(kGoalCountFor, playerName), count);
}
// A player with nothing stored starts at 100, while the counters above start at 0.
int GameData::GetMyStamina(std::string_view playerName) {
  return PlayerPrefs::GetInt(PlayerKey(kMyStamina, playerName), kFullStamina);
}
void GameData::SetMyStamina(std::string_view playerName, int stamina) {
  PlayerPrefs::SetInt(PlayerKey(kMyStamina, playerName), stamina);
}
int GameData::GetStaminaLevel(std::string_view playerName) {
  return PlayerPrefs::GetInt(PlayerKey(kStaminaLevel, playerName), kFirstStaminaLevel);
}
void GameData::SetStaminaLevel(std::string_view playerName, int level) {
  PlayerPrefs::SetInt(PlayerKey(kStaminaLevel, playerName), level);
}

// The keys must come from the constructor that takes a name. In a default-constructed PlayerKeys
// all five strings are empty, so every per-player value would address the same empty key. Absent
// values use the same constants as the overloads by name, which keeps the two families in
// agreement.
int GameData::GetShootCount(const PlayerKeys& keys) { return PlayerPrefs::GetInt(keys.shootCount, kNoShots); }
void GameData::SetShootCount(const PlayerKeys& keys, int count) { PlayerPrefs::SetInt(keys.shootCount, count); }
int GameData::GetPassCount(const PlayerKeys& keys) { return PlayerPrefs::GetInt(keys.passCount, kNoPasses); }
void GameData::SetPassCount(const PlayerKeys& keys, int count) { PlayerPrefs::SetInt(keys.passCount, count); }
int GameData::GetGoalCount(const PlayerKeys& keys) { return PlayerPrefs::GetInt(keys.goalCount, kNoGoals); }
void GameData::SetGoalCount(const PlayerKeys& keys, int count) { PlayerPrefs::SetInt(keys.goalCount, count); }
int GameData::GetMyStamina(const PlayerKeys& keys) { return PlayerPrefs::GetInt(keys.myStamina, kFullStamina); }
void GameData::SetMyStamina(const PlayerKeys& keys, int stamina) { PlayerPrefs::SetInt(keys.myStamina, stamina); }
int GameData::GetStaminaLevel(const PlayerKeys& keys) {
  return PlayerPrefs::GetInt(keys.staminaLevel, kFirstStaminaLevel);
}
void GameData::SetStaminaLevel(const PlayerKeys& keys, int level) { PlayerPrefs::SetInt(keys.staminaLevel, level); }

// The comparison is exact and case-sensitive, so "on", "On" or an empty text count as off. The
// default decides for a fresh profile: the sound code passes "ON" and so starts audible.
bool GameData::IsOnOff(std::string_view pref, std::string_view defaultVal) {
  return PlayerPrefs::GetString(pref, defaultVal) == "ON";
}
// The text is stored unchecked; whatever differs from "ON" reads back as off.
void GameData::SetIsONOff(std::string_view pref, std::string_view val) { PlayerPrefs::SetString(pref, val); }
