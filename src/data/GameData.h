// The profile facade: every profile value the game reads through a named operation, with its key and the
// value a fresh installation reads. Stateless; every call goes straight to the preference store.
#pragma once

#include <string>
#include <string_view>

#include "data/eCurrencyType.h"

class GameData {
 public:
  /// The per-player keys of one display name, built once: passes, shots and goals read and write them during
  /// play, and a key built on the spot would cost an allocation each time.
  struct PlayerKeys {
    PlayerKeys() = default;
    explicit PlayerKeys(std::string_view playerName);
    std::string playerName;  ///< the name the keys were built for
    std::string shootCount, passCount, goalCount, myStamina, staminaLevel;
  };

  /// The counter or balance under key (absentValue when absent); a value left negative by an older build
  /// (a count that wrapped past the largest value) reads as 0.
  static int GetCount(std::string_view key, int absentValue = 0);
  /// The one way the game adds to a counter or balance: amount (negative to spend) joins the value under key
  /// (read as GetCount does) and the sum is stored held in 0..INT_MAX, so a long-lived profile stops at the
  /// largest value instead of wrapping and nothing goes below 0. Returns the stored value.
  static int AddToCount(std::string_view key, int amount, int absentValue = 0);

  /// "Coins", the spendable balance (absent: 0); never below 0, stored or read.
  static int GetCoins();
  static void SetCoins(int coins);
  /// AddToCount on "Coins".
  static int AddCoins(int amount);
  /// "totalCoins", the lifetime tally of match rewards (absent: 0), read as GetCount does.
  static int GetTotalCoins();
  /// The "Coins" balance as a double (absent: 0); the currency is not looked at.
  static double GetCurrency(eCurrencyType type);
  /// Stores amount truncated toward zero under "Coins", held in 0..INT_MAX (NaN stores 0).
  static void SetCurrency(eCurrencyType type, double amount);

  /// "Level", the mini-game level (absent: 1).
  static int GetLevel();
  static void SetLevel(int level);
  /// "GlobalLevel" (absent: 1).
  static int GetGlobalLevel();
  static void SetGlobalLevel(int level);
  /// "MatchCount" (absent: 1).
  static int GetLevelMatchCount();
  static void SetMatchCount(int count);
  /// "GameDifficulty": 1 normal, 2 pro, 3 advance (absent: 1).
  static int GetDifficulty();
  static void SetDifficulty(int difficulty);
  /// "PlayerCountry", the user's country name (absent: empty).
  static std::string GetPlayerCountry();
  static void SetPlayerCountry(std::string_view country);
  /// "QuickMatchPlayedCount", quick matches won (absent: 0).
  static int GetQuickMatchPlayedCount();
  static void SetQuickMatchPlayedCount(int count);
  /// "TournamentPlayedCount", tournament matches won (absent: 0).
  static int GetTournamentPlayedCount();
  static void SetTournamentPlayedCount(int count);

  /// "ShootCountFor" + playerName (absent: 0).
  static int GetShootCount(std::string_view playerName);
  static void SetShootCount(std::string_view playerName, int count);
  /// "PassCountFor" + playerName (absent: 0).
  static int GetPassCount(std::string_view playerName);
  static void SetPassCount(std::string_view playerName, int count);
  /// "GoalCountFor" + playerName (absent: 0).
  static int GetGoalCount(std::string_view playerName);
  static void SetGoalCount(std::string_view playerName, int count);
  /// "MyStamina" + playerName (absent: 100).
  static int GetMyStamina(std::string_view playerName);
  static void SetMyStamina(std::string_view playerName, int stamina);
  /// "StaminaLevel" + playerName (absent: 1).
  static int GetStaminaLevel(std::string_view playerName);
  static void SetStaminaLevel(std::string_view playerName, int level);
  // The same per-player values through keys built beforehand.
  static int GetShootCount(const PlayerKeys& keys);
  static void SetShootCount(const PlayerKeys& keys, int count);
  static int GetPassCount(const PlayerKeys& keys);
  static void SetPassCount(const PlayerKeys& keys, int count);
  static int GetGoalCount(const PlayerKeys& keys);
  static void SetGoalCount(const PlayerKeys& keys, int count);
  static int GetMyStamina(const PlayerKeys& keys);
  static void SetMyStamina(const PlayerKeys& keys, int stamina);
  static int GetStaminaLevel(const PlayerKeys& keys);
  static void SetStaminaLevel(const PlayerKeys& keys, int level);

  /// True when the text under pref (defaultVal when absent) is "ON".
  static bool IsOnOff(std::string_view pref, std::string_view defaultVal);
  /// Stores the text val under pref.
  static void SetIsONOff(std::string_view pref, std::string_view val);
};
