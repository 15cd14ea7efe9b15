// The settings loader, through the real files: the input as the player's settings file (never refused
// with an exception: one error line) and as the shipped one (an asset error at most).
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace {

struct Folders {
  std::string shipped, user, bad;
  Folders() {
    eng::SetLogEcho(false, false, false);
    char pattern[] = "/tmp/soccer-fuzz-settings-XXXXXX";
    const std::string root = mkdtemp(pattern);
    shipped = root + "/assets";
    user = root + "/data";
    bad = root + "/bad";
    for (const std::string* dir : {&shipped, &user, &bad}) std::filesystem::create_directories(*dir);
    std::ofstream(shipped + "/settings.json") << R"({"name": "shipped", "matchMinutes": 3})";
  }
};

void Write(const std::string& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

SOCCER_FUZZ_TARGET(settings) {
  static const Folders folders;
  eng::LogCapture log;
  Write(folders.user + "/settings.json", input);
  eng::Settings::Load(folders.shipped, folders.user, {"retries=2"});
  eng::Settings::GetInt("matchMinutes", 3, 0, 90);
  eng::Settings::GetBool("adsEnabled");
  Write(folders.bad + "/settings.json", input);
  try {
    eng::Settings::Load(folders.bad, "");
  } catch (const eng::AssetError&) {
  }
  eng::Settings::Clear();
}
