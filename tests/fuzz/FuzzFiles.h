// A scratch assets folder for harnesses whose reader takes a file: the input is written under it and the
// game's assets folder points there. Made once per program, under the system's temporary folder.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/AppPaths.h"
#include "platform/core/Log.h"

namespace fuzz {

/// The scratch folder, made (and made the assets folder, with the logs kept quiet) on first use and removed
/// when the program ends.
inline const std::string& ScratchFolder() {
  struct Scratch {
    std::string path;
    Scratch() {
      eng::SetLogEcho(false, false, false);
      char pattern[] = "/tmp/soccer-fuzz-XXXXXX";
      path = mkdtemp(pattern);
      eng::AppPaths::SetAssetsDir(path);
    }
    ~Scratch() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Scratch scratch;
  return scratch.path;
}

/// Writes text to the file at relativePath under the scratch folder (making its folders) and returns its path.
inline std::string WriteScratch(std::string_view relativePath, std::string_view text) {
  const std::filesystem::path file = std::filesystem::path(ScratchFolder()) / relativePath;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return file.string();
}

}  // namespace fuzz
