// Shipped asset files.
#include "platform/core/Assets.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/AppPaths.h"

namespace eng {

std::string Assets::PathOf(std::string_view relativePath) {
  return (std::filesystem::path(AppPaths::AssetsDir()) / relativePath).string();
}

bool Assets::Exists(std::string_view relativePath) {
  std::error_code error;
  return !AppPaths::AssetsDir().empty() && std::filesystem::is_regular_file(PathOf(relativePath), error);
}

std::string Assets::ReadText(std::string_view relativePath) {
  if (AppPaths::AssetsDir().empty()) {
    throw AssetError("cannot find the assets folder for " + std::string(relativePath) +
                     ": give --assets DIR or set SOCCER_ASSETS");
  }
  const std::string file = PathOf(relativePath);
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) throw AssetError(file + ": is a folder, not a file");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AssetError(file + ": cannot read the file (" + std::strerror(errno) + ")");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw AssetError(file + ": cannot read the file (" + std::strerror(errno) + ")");
  return text;
}

std::string Assets::Describe(const std::string& file, const ParseError& error) {
  return file + ": " + error.what();
}

}  // namespace eng
