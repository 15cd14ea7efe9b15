// Text settings of the game (server addresses, identifiers, store prefixes): the shipped assets/settings.json,
// then the player's <data>/settings.json, then "--set key=value" flags. One process-wide table, main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Settings {
 public:
  /// Replaces the table: <assetsDir>/settings.json (missing, malformed or over 1 MB: throws AssetError), then
  /// <dataDir>/settings.json when present (malformed, unreadable or over 1 MB: one error line naming the file
  /// and the place, and it is skipped), then each "key=value" override in order. Both files are flat JSON
  /// objects of strings, numbers and booleans.
  static void Load(const std::string& assetsDir, const std::string& dataDir,
                   const std::vector<std::string>& overrides = {});
  /// Takes every "--set key=value" (also "--set=key=value") out of argv and returns the "key=value" texts.
  static std::vector<std::string> ConsumeArgs(int& argc, char** argv);

  /// The text under key, or fallback when the key is unknown.
  static std::string Get(std::string_view key, std::string_view fallback = "");
  /// The value as a decimal integer, or fallback when unknown or not an integer.
  static int GetInt(std::string_view key, int fallback = 0);
  /// The same, kept within lo..hi: a value outside is clamped and one that is no integer gives fallback, each
  /// with one warning naming the key, the value and where it came from.
  static int GetInt(std::string_view key, int fallback, int lo, int hi);
  /// true for "true", "1", "yes", "on"; false for "false", "0", "no", "off" (any case); else fallback.
  static bool GetBool(std::string_view key, bool fallback = false);
  static bool Has(std::string_view key);
  static void Set(std::string_view key, std::string_view value);
  /// Empties the table.
  static void Clear();
};

}  // namespace eng
