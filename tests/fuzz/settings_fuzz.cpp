// The settings loader, through the real files: the input as the player's settings file (never refused
// with an exception: one error line) and as the shipped one (an asset error at most).
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzTarget.h"
#include "platform/core/Assets.h"
#include "platform/core/Settings.h"

SOCCER_FUZZ_TARGET(settings) {
  static const std::string shipped =
      fuzz::WriteScratch("settings/assets/settings.json", R"({"name": "shipped", "matchMinutes": 3})");
  const std::string root = fuzz::ScratchFolder() + "/settings";
  eng::LogCapture log;
  fuzz::WriteScratch("settings/data/settings.json", input);
  eng::Settings::Load(root + "/assets", root + "/data", {"retries=2"});
  eng::Settings::GetInt("matchMinutes", 3, 0, 90);
  eng::Settings::GetBool("adsEnabled");
  fuzz::WriteScratch("settings/bad/settings.json", input);
  try {
    eng::Settings::Load(root + "/bad", "");
  } catch (const eng::AssetError&) {
  }
  eng::Settings::Clear();
}
