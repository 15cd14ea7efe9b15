// The start-up check of the pages' layouts: every shipped layout binds all its pages, and a layout with wrong
// paths is reported fault by fault, each line naming the file and the path, in one pass over every layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/AppPaths.h"
#include "platform/core/Log.h"
#include "scenes/PageLayouts.h"
#include "support/TempDir.h"

namespace {

std::string Join(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

/// A copy of the shipped assets to break, used as the assets folder while it lives.
class AssetsCopy {
 public:
  AssetsCopy() : shipped_(eng::AppPaths::AssetsDir()) {
    std::filesystem::copy(shipped_, dir_.path(), std::filesystem::copy_options::recursive);
    eng::AppPaths::SetAssetsDir(dir_.path());
  }
  ~AssetsCopy() { eng::AppPaths::SetAssetsDir(shipped_); }
  AssetsCopy(const AssetsCopy&) = delete;
  AssetsCopy& operator=(const AssetsCopy&) = delete;

  /// Replaces the first `from` in assets/<file> by `to`.
  void Edit(const std::string& file, const std::string& from, const std::string& to) const {
    const std::string path = dir_.File(file);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const size_t at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    s.replace(at, from.size(), to);
    std::ofstream(path) << s;
  }

 private:
  std::string shipped_;
  test::TempDir dir_;
};

}  // namespace

TEST(PageLayoutsTest, EveryShippedLayoutBindsAllItsPages) {
  EXPECT_EQ(Join(CheckPageLayouts()), "");
}

TEST(PageLayoutsTest, EveryWrongPathIsReportedWithItsFileAndPathInOnePass) {
  struct Case {
    std::string file, from, to;
    std::string fault;  // the line it gives
  };
  const Case cases[] = {
      // A renamed button of the main menu.
      {"ui/menu_main.json", R"("buttonMission")", R"("buttonMissions")",
       "ui/menu_main.json: MainButtons/buttonMission: no such object"},
      // A node of a page inside the layout, reported with the page's path.
      {"ui/menu_main.json", R"("textShoot")", R"("textShot")", "ui/menu_main.json: teamPage/InfoPanel/textShoot: no such object"},
      // A layout a page builds inside its object (shared by both menus: once per menu).
      {"ui/settings.json", R"("buttonSettingClose")", R"("buttonClose")",
       "ui/settings.json: Panel/buttonSettingClose: no such object"},
      // A button the secondary menu only listens to.
      {"ui/menu_secondary.json", R"("buttonPractice")", R"("buttonTraining")",
       "ui/menu_secondary.json: topModeSelectionPage/buttonPractice: no such object"},
      // The right name on the wrong kind of object.
      {"ui/match_pages.json", R"("buttonResume", "pos": [0, 50], "size": [300, 84], "image": {"color": "#2FA84FE6"}, "button": true,)",
       R"("buttonResume", "pos": [0, 50], "size": [300, 84], "image": {"color": "#2FA84FE6"},)",
       "ui/match_pages.json: PausePage/buttonResume: not a button"},
  };
  AssetsCopy assets;
  for (const Case& c : cases) assets.Edit(c.file, c.from, c.to);
  const std::string faults = Join(CheckPageLayouts());
  for (const Case& c : cases) EXPECT_NE(faults.find(c.fault + "\n"), std::string::npos) << c.fault << "\nin\n" << faults;
  // Nothing else: the settings layout sits in both menus, so its fault comes twice.
  EXPECT_EQ(std::count(faults.begin(), faults.end(), '\n'), static_cast<long>(std::size(cases)) + 1) << faults;
}
