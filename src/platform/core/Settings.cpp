// Settings table and its three layers.
#include "platform/core/Settings.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/serial/Json.h"

namespace eng {
namespace {

std::map<std::string, std::string, std::less<>>& Table() {
  static std::map<std::string, std::string, std::less<>> table;
  return table;
}

bool ReadFile(const std::string& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

void Settings::Load(const std::string& assetsDir, const std::string& dataDir,
                    const std::vector<std::string>& overrides) {
  auto& table = Table();
  table.clear();

  const std::string shipped = (std::filesystem::path(assetsDir) / "settings.json").string();
  std::string text;
  if (!ReadFile(shipped, text)) throw AssetError(shipped + ": cannot read the file");
  try {
    for (auto& [key, value] : FromJsonFlatObject(text)) table[key] = std::move(value);
  } catch (const ParseError& error) {
    throw AssetError(Assets::Describe(shipped, error));
  }

  if (!dataDir.empty()) {
    const std::string user = (std::filesystem::path(dataDir) / "settings.json").string();
    std::error_code error;
    if (std::filesystem::exists(user, error)) {
      try {
        if (!ReadFile(user, text)) throw ParseError("", "cannot read the file", 0, 0);
        // All or nothing: a half-applied user file would be harder to reason about than none.
        for (auto& [key, value] : FromJsonFlatObject(text)) table[key] = std::move(value);
      } catch (const ParseError& problem) {
        LogError("settings: ignored " + Assets::Describe(user, problem) + "; using the shipped settings");
      }
    }
  }

  for (const std::string& entry : overrides) {
    const auto equals = entry.find('=');
    if (equals == std::string::npos || equals == 0) {
      LogError("settings: ignored --set \"" + entry + "\": expected key=value");
      continue;
    }
    table[entry.substr(0, equals)] = entry.substr(equals + 1);
  }
}

std::vector<std::string> Settings::ConsumeArgs(int& argc, char** argv) {
  std::vector<std::string> overrides;
  int kept = argc > 0 ? 1 : 0;
  for (int i = kept; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--set") {
      if (i + 1 < argc) {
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
  if (kept < argc) argv[kept] = nullptr;
  argc = kept;
  return overrides;
}

std::string Settings::Get(std::string_view key, std::string_view fallback) {
  const auto& table = Table();
  const auto found = table.find(key);
  return found == table.end() ? std::string(fallback) : found->second;
}

int Settings::GetInt(std::string_view key, int fallback) {
  const auto& table = Table();
  const auto found = table.find(key);
  if (found == table.end()) return fallback;
  const std::string& text = found->second;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return text.empty() || error != std::errc() || end != text.data() + text.size() ? fallback : value;
}

bool Settings::GetBool(std::string_view key, bool fallback) {
  const auto& table = Table();
  const auto found = table.find(key);
  if (found == table.end()) return fallback;
  const std::string value = Lower(found->second);
  if (value == "true" || value == "1" || value == "yes" || value == "on") return true;
  if (value == "false" || value == "0" || value == "no" || value == "off") return false;
  return fallback;
}

bool Settings::Has(std::string_view key) { return Table().contains(key); }

void Settings::Set(std::string_view key, std::string_view value) { Table()[std::string(key)] = std::string(value); }

void Settings::Clear() { Table().clear(); }

}  // namespace eng
