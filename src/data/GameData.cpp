// Profile keys and their defaults.
#include "data/GameData.h"

#include <climits>
#include <cmath>

#include "platform/prefs/PlayerPrefs.h"

using eng::PlayerPrefs;

namespace {

// Per-player keys are the prefix and the display name with no separator.
std::string PlayerKey(std::string_view prefix, std::string_view playerName) {
  std::string key(prefix);
  key += playerName;
  return key;
}

}  // namespace

int GameData::GetCoins() { return PlayerPrefs::GetInt("Coins", 0); }
void GameData::SetCoins(int coins) { PlayerPrefs::SetInt("Coins", coins); }

double GameData::GetCurrency(eCurrencyType) { return PlayerPrefs::GetInt("Coins", 0); }

void GameData::SetCurrency(eCurrencyType, double amount) {
  // Converting a double outside the int range is undefined, so the extremes are clamped first.
  int coins = 0;
  if (std::isnan(amount)) {
    coins = 0;
  } else if (amount >= static_cast<double>(INT_MAX)) {
    coins = INT_MAX;
  } else if (amount <= static_cast<double>(INT_MIN)) {
    coins = INT_MIN;
  } else {
    coins = static_cast<int>(amount);  // truncates toward zero
  }
  PlayerPrefs::SetInt("Coins", coins);
}

int GameData::GetLevel() { return PlayerPrefs::GetInt("Level", 1); }
void GameData::SetLevel(int level) { PlayerPrefs::SetInt("Level", level); }
int GameData::GetGlobalLevel() { return PlayerPrefs::GetInt("GlobalLevel", 1); }
void GameData::SetGlobalLevel(int level) { PlayerPrefs::SetInt("GlobalLevel", level); }
int GameData::GetLevelMatchCount() { return PlayerPrefs::GetInt("MatchCount", 1); }
void GameData::SetMatchCount(int count) { PlayerPrefs::SetInt("MatchCount", count); }
int GameData::GetDifficulty() { return PlayerPrefs::GetInt("GameDifficulty", 1); }
void GameData::SetDifficulty(int difficulty) { PlayerPrefs::SetInt("GameDifficulty", difficulty); }
std::string GameData::GetPlayerCountry() { return PlayerPrefs::GetString("PlayerCountry", ""); }
void GameData::SetPlayerCountry(std::string_view country) { PlayerPrefs::SetString("PlayerCountry", country); }
int GameData::GetQuickMatchPlayedCount() { return PlayerPrefs::GetInt("QuickMatchPlayedCount", 0); }
void GameData::SetQuickMatchPlayedCount(int count) { PlayerPrefs::SetInt("QuickMatchPlayedCount", count); }
int GameData::GetTournamentPlayedCount() { return PlayerPrefs::GetInt("TournamentPlayedCount", 0); }
void GameData::SetTournamentPlayedCount(int count) { PlayerPrefs::SetInt("TournamentPlayedCount", count); }

int GameData::GetShootCount(std::string_view playerName) {
  return PlayerPrefs::GetInt(PlayerKey("ShootCountFor", playerName), 0);
}
void GameData::SetShootCount(std::string_view playerName, int count) {
  PlayerPrefs::SetInt(PlayerKey("ShootCountFor", playerName), count);
}
int GameData::GetPassCount(std::string_view playerName) {
  return PlayerPrefs::GetInt(PlayerKey("PassCountFor", playerName), 0);
}
void GameData::SetPassCount(std::string_view playerName, int count) {
  PlayerPrefs::SetInt(PlayerKey("PassCountFor", playerName), count);
}
int GameData::GetGoalCount(std::string_view playerName) {
  return PlayerPrefs::GetInt(PlayerKey("GoalCountFor", playerName), 0);
}
void GameData::SetGoalCount(std::string_view playerName, int count) {
  PlayerPrefs::SetInt(PlayerKey("GoalCountFor", playerName), count);
}
int GameData::GetMyStamina(std::string_view playerName) {
  return PlayerPrefs::GetInt(PlayerKey("MyStamina", playerName), 100);
}
void GameData::SetMyStamina(std::string_view playerName, int stamina) {
  PlayerPrefs::SetInt(PlayerKey("MyStamina", playerName), stamina);
}
int GameData::GetStaminaLevel(std::string_view playerName) {
  return PlayerPrefs::GetInt(PlayerKey("StaminaLevel", playerName), 1);
}
void GameData::SetStaminaLevel(std::string_view playerName, int level) {
  PlayerPrefs::SetInt(PlayerKey("StaminaLevel", playerName), level);
}

bool GameData::IsOnOff(std::string_view pref, std::string_view defaultVal) {
  return PlayerPrefs::GetString(pref, defaultVal) == "ON";
}
void GameData::SetIsONOff(std::string_view pref, std::string_view val) { PlayerPrefs::SetString(pref, val); }
