// The key-value preference store behind the player's profile: 32-bit integers and texts under exact keys,
// kept in <data>/profile.sqlite. Main thread only; until Open (and after Close) it lives in memory only.
#pragma once

#include <string>
#include <string_view>

namespace eng {

class PlayerPrefs {
 public:
  /// Opens <dataDir>/profile.sqlite, creating the folder and file when needed. A damaged file is moved aside
  /// (one error line names both paths) and the store starts from defaults. Closes a store already open.
  static void Open(const std::string& dataDir);
  /// Closes the file; the store is then empty and in memory until the next Open.
  static void Close();
  /// The open profile file; empty while the store is in memory.
  static const std::string& FilePath();

  /// The integer under key, or def when the key is absent or holds a text.
  static int GetInt(std::string_view key, int def = 0);
  /// Stores an integer under key, committed before returning.
  static void SetInt(std::string_view key, int value);
  /// The text under key, or def when the key is absent or holds an integer.
  static std::string GetString(std::string_view key, std::string_view def = "");
  /// Stores a text under key, committed before returning.
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
};

}  // namespace eng
