// Settings table and its three layers.
#include "platform/core/Settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <map>
#include <new>
#include <system_error>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/serial/Json.h"

namespace eng {
namespace {

// Builds one process-wide table of text settings in layers and answers typed lookups from it. Load
// empties the table and fills it from the shipped file, the player's file and the overrides, so a
// later layer replaces an earlier value under the same key. Values stay text until a getter parses
// them on each call, and the source kept beside each value is used in the ranged GetInt's
// warnings. ConsumeArgs yields the override texts that Load takes.
struct Entry {
  std::string value;
  std::string source;  // the file or "--set" it came from, for messages
};

// Built on first use. The transparent std::less<> lets find and contains take a string_view
// without building a std::string.
std::map<std::string, Entry, std::less<>>& Table() {
  static std::map<std::string, Entry, std::less<>> table;
  return table;
}

// A settings file is a flat object, so nothing in it nests deeper than a value inside the object.
constexpr std::size_t kMaxDepth = 2;
constexpr std::size_t kMaxSettingsBytes = 1024 * 1024;

// Parse and memory failures become AssetError, the one type Load catches for the player's file;
// whatever ReadFile throws passes through unchanged.
std::vector<std::pair<std::string, std::string>> ReadSettingsFile(const std::string& file) {
  const std::string text = Assets::ReadFile(file, kMaxSettingsBytes);
  try {
    return FromJsonFlatObject(text, kMaxDepth);
  } catch (const ParseError& error) {
    throw AssetError(Assets::Describe(file, error));
  } catch (const std::bad_alloc&) {
    throw AssetError(file + ": not enough memory to read the settings");
  }
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  // tolower is undefined for negative values other than EOF, which a plain char may hold for
  // non-ASCII bytes, hence the unsigned char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

void Settings::Load(const std::string& assetsDir, const std::string& dataDir,
                    const std::vector<std::string>& overrides) {
  // Clearing first also drops values from Set; if the shipped file then throws, the table stays
  // empty.
  auto& table = Table();
  table.clear();

  const std::string shipped = (std::filesystem::path(assetsDir) / "settings.json").string();
  for (auto& [key, value] : ReadSettingsFile(shipped)) table[key] = Entry{std::move(value), shipped};

  if (!dataDir.empty()) {
    const std::string user = (std::filesystem::path(dataDir) / "settings.json").string();
    std::error_code error;
    // With an error_code, exists reports failure as false instead of throwing, so a path that
    // can't be checked counts as absent.
    if (std::filesystem::exists(user, error)) {
      // The whole file is read and parsed before the loop's first assignment, so a throw leaves
      // the shipped values untouched.
      try {
        // All or nothing: a half-applied user file would be harder to reason about than none.
        for (auto& [key, value] : ReadSettingsFile(user)) table[key] = Entry{std::move(value), user};
      } catch (const AssetError& problem) {
        LogError(std::string("settings: ignored ") + problem.what() + "; using the shipped settings");
      }
    }
  }

  for (const std::string& entry : overrides) {
    // Splits at the first '=': "a=b=c" stores "b=c" under "a", and "a=" stores an empty value.
    const auto equals = entry.find('=');
    if (equals == std::string::npos || equals == 0) {
      LogError("settings: ignored --set \"" + entry + "\": expected key=value");
      continue;
    }
    table[entry.substr(0, equals)] = Entry{entry.substr(equals + 1), "--set"};
  }
}

// Compacts argv in place: {"game", "--set", "a=1", "-v"} becomes {"game", "-v"} with argc 2, and
// "a=1" is returned. kept never passes i, so no unread argument is overwritten.
std::vector<std::string> Settings::ConsumeArgs(int& argc, char** argv) {
  std::vector<std::string> overrides;
  int kept = argc > 0 ? 1 : 0;
  for (int i = kept; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--set") {
      if (i + 1 < argc) {
        // The next argument is taken whatever it looks like, even another flag.
        overrides.emplace_back(argv[++i]);
      } else {
        LogError("--set needs key=value after it");
      }
    } else if (arg.starts_with("--set=")) {
      overrides.emplace_back(arg.substr(6));
    } else {
      argv[kept++] = argv[i];
    }
  }
  // Restores the null terminator argv must end with after it shrinks.
  if (kept < argc) argv[kept] = nullptr;
  argc = kept;
  return overrides;
}

std::string Settings::Get(std::string_view key, std::string_view fallback) {
  const auto& table = Table();
  const auto found = table.find(key);
  return found == table.end() ? std::string(fallback) : found->second.value;
}

namespace {
// The end check refuses trailing text: "12px" fails though value already holds 12, so callers use
// value only on true. Leading spaces, a '+' and numbers beyond int fail too.
bool ParseInt(const std::string& text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}
}  // namespace

int Settings::GetInt(std::string_view key, int fallback) {
  const auto& table = Table();
  const auto found = table.find(key);
  int value = 0;
  return found != table.end() && ParseInt(found->second.value, value) ? value : fallback;
}

// Needs lo <= hi for std::clamp. The fallback is returned as given, even outside the range.
int Settings::GetInt(std::string_view key, int fallback, int lo, int hi) {
  const auto& table = Table();
  const auto found = table.find(key);
  if (found == table.end()) return fallback;
  const Entry& entry = found->second;
  const std::string where = std::string(key) + " = \"" + LogSafe(entry.value, 80) + "\" from " + entry.source;
  int value = 0;
  if (!ParseInt(entry.value, value)) {
    LogWarning("settings: " + where + " is not a whole number from " + std::to_string(lo) + " to " +
               std::to_string(hi) + "; using " + std::to_string(fallback));
    return fallback;
  }
  if (value < lo || value > hi) {
    // With 1 to 10, "25" gives 10, but a number too big for int has already failed to parse and
    // given fallback.
    const int kept = std::clamp(value, lo, hi);
    LogWarning("settings: " + where + " is outside " + std::to_string(lo) + " to " + std::to_string(hi) +
               "; using " + std::to_string(kept));
    return kept;
  }
  return value;
}

bool Settings::GetBool(std::string_view key, bool fallback) {
  const auto& table = Table();
  const auto found = table.find(key);
  if (found == table.end()) return fallback;
  const std::string value = Lower(found->second.value);
  if (value == "true" || value == "1" || value == "yes" || value == "on") return true;
  if (value == "false" || value == "0" || value == "no" || value == "off") return false;
  return fallback;
}

bool Settings::Has(std::string_view key) { return Table().contains(key); }

void Settings::Set(std::string_view key, std::string_view value) {
  // operator[] needs a real std::string key, unlike find.
  Table()[std::string(key)] = Entry{std::string(value), "the game"};
}

void Settings::Clear() { Table().clear(); }

}  // namespace eng
