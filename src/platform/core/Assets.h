// Reading the files shipped in the assets directory: texts, and records in their JSON form; and the one
// bounded file reader every file the game reads goes through (assets, settings, record files).
// A missing, oversized or malformed file is an AssetError whose one-line message names the file and the fault.
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/serial/Json.h"

namespace eng {

class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Assets {
 public:
  /// The largest file the game reads (bytes): catalogues, controllers, recipes and settings are a few KB.
  static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

  /// The whole text of a regular file of at most maxBytes; throws AssetError naming the file when it is
  /// missing, a folder or a device, larger, unreadable or more than the memory left.
  static std::string ReadFile(const std::string& path, std::size_t maxBytes = kMaxFileBytes);
  /// The full path of an asset given relative to AppPaths::AssetsDir().
  static std::string PathOf(std::string_view relativePath);
  static bool Exists(std::string_view relativePath);
  /// The whole text of an asset; throws AssetError when it is missing or unreadable.
  static std::string ReadText(std::string_view relativePath);
  /// Replaces record with the asset's JSON form; throws AssetError naming the file, line, column and member,
  /// leaving record as it was.
  template <class T>
  static void LoadRecord(std::string_view relativePath, T& record);

  /// The one-line message for a parse fault in a file: "<file>: line L, column C: <member>: <problem>".
  static std::string Describe(const std::string& file, const ParseError& error);
};

template <class T>
void Assets::LoadRecord(std::string_view relativePath, T& record) {
  const std::string text = ReadText(relativePath);
  try {
    FromJson(text, record);
  } catch (const ParseError& error) {
    throw AssetError(Describe(PathOf(relativePath), error));
  } catch (const std::bad_alloc&) {
    throw AssetError(PathOf(relativePath) + ": not enough memory to load it");
  }
}

}  // namespace eng
