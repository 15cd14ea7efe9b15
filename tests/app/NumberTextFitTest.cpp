// The number texts that grow with the profile, measured with the shipped fonts at their largest values in every
// window shape: a figure wider than its rect runs under the controls beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/desktop/Desktop.h"
#include "platform/gl/Font.h"
#include "platform/device/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"

namespace {

struct Figure {
  const char* file;
  const char* path;
  const char* text;  // the widest text the game writes there
};

// Coins are a 32-bit count; the counters of a player and of the record are given five and four digits, years of
// play; a match reward is at most a two-digit score.
constexpr Figure kFigures[] = {
    {"ui/menu_main.json", "TopBar/CoinsGroup/textCoins", "2147483647"},
    {"ui/menu_main.json", "teamPage/InfoPanel/textShoot", "99999"},
    {"ui/menu_main.json", "teamPage/InfoPanel/textPass", "99999"},
    {"ui/menu_main.json", "teamPage/InfoPanel/textGoal", "99999"},
    {"ui/menu_main.json", "teamPage/InfoPanel/buttonUpgrade/upgradeCostGrp/textUpgradeCost", "2400"},
    {"ui/menu_main.json", "teamPage/Stats/playedTxt", "9999"},
    {"ui/menu_main.json", "teamPage/Stats/winTxt", "9999"},
    {"ui/menu_main.json", "teamPage/Stats/loseTxt", "9999"},
    {"ui/menu_main.json", "teamPage/Stats/drawTxt", "9999"},
    {"ui/match_pages.json", "ResultPage/Reward/rewardTxt", "99 X 100 = 9900"},
};

TEST(NumberTextFit, TheLargestFiguresFitTheirRectsAtEveryWindowShape) {
  const eng::DesktopConfig defaults;
  if (!std::filesystem::exists(defaults.fontRegular) || !std::filesystem::exists(defaults.fontBold))
    GTEST_SKIP() << "fonts-dejavu-core is not installed";
  eng::gl::FontLibrary fonts;
  ASSERT_TRUE(fonts.Load(defaults.fontRegular, defaults.fontBold));

  struct Size {
    int width, height;
  };
  for (const Size size : {Size{1280, 720}, Size{720, 1280}, Size{2340, 1080}, Size{1080, 2340}}) {
    eng::Runtime runtime{eng::RuntimeConfig{}};
    eng::Screen::SetSize(size.width, size.height);
    for (const Figure& f : kFigures) {
      eng::SceneObject* built = nullptr;
      runtime.Build([&] {
        eng::SceneObject& canvas = runtime.CreateObject("Canvas");
        canvas.AddComponent<eng::Canvas>();
        built = &eng::UiLayout::Build(runtime, f.file, &canvas.transform());
      });
      runtime.RunFrames(1, 1.0f / 60.0f);
      const std::string where = std::string(f.file) + " " + f.path + " at " + std::to_string(size.width) + "x" +
                                std::to_string(size.height);
      eng::SceneObject* o = eng::UiLayout::Find(*built, f.path);
      ASSERT_NE(o, nullptr) << where;
      const auto* text = o->GetComponent<eng::Text>();
      const auto* rect = o->GetComponent<eng::RectTransform>();
      ASSERT_TRUE(text && rect) << where;
      // Drawn as the renderer draws it: the font size times the accumulated scale, from the face it picks.
      const float pixelSize = static_cast<float>(text->fontSize()) * rect->Frame().scale.y;
      float scale = 1.0f;
      const eng::gl::FontAtlas* atlas = fonts.Get(pixelSize >= 20.0f, pixelSize, scale);
      ASSERT_NE(atlas, nullptr) << where;
      const float width = atlas->MeasureLine(f.text) * scale;
      EXPECT_LE(width, rect->ScreenRect().width) << where << ": \"" << f.text << "\" is " << width << " px wide";
    }
  }
}

}  // namespace
