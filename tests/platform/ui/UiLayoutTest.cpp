// The layout builder: a file's tree becomes named UI objects placed as written, scaled to the screen's short
// side, switched between landscape and portrait rects; bad files are refused with one line naming the place.
#include <gtest/gtest.h>

#include "platform/core/Assets.h"
#include "platform/device/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiTestScene.h"

namespace {

using eng::UiLayout;

// The page used by the placement tests. Lengths are in pixels of a screen whose short side is 720.
// A "portrait" block replaces only the members it names, so the repeated list keeps its pos and
// size on a tall screen and just changes its step from sideways to upwards.
constexpr const char* kPage = R"({
  "reference": 720,
  "root": {"name": "Page", "children": [
    {"name": "textCoins", "anchor": [1, 1], "pivot": [1, 1], "pos": [-10, -10], "size": [200, 50],
     "text": {"value": "0", "size": 30, "color": "#FFCC00", "align": "MiddleRight"}},
    {"name": "buttonPlay", "pos": [0, 0], "size": [300, 100], "portrait": {"pos": [0, -200]},
     "image": {"color": "#2040A0CC"}, "button": true,
     "children": [{"name": "Label", "fill": true, "text": "PLAY"}]},
    {"name": "listOfFlagButton", "repeat": 3, "anchor": [0, 0], "pivot": [0, 0], "pos": [10, 10], "size": [90, 60],
     "step": [100, 0], "portrait": {"step": [0, 70]}, "button": true,
     "children": [{"name": "Counter", "text": "{n}"}]},
    {"name": "loadingBar", "pos": [0, 200], "size": [400, 20], "active": false, "slider": "Fill",
     "children": [{"name": "Fill", "fill": true, "image": {"color": "#00FF00", "fillMethod": "horizontal"}}]}
  ]}
})";

class UiLayoutTest : public UiTest {
 protected:
  // Builds the text under the fixture's canvas. A refused text throws out of here before made is
  // read, and the bad-file cases rely on that. The name passed along is the one error messages
  // start with.
  eng::SceneObject& Build(const char* text = kPage) {
    eng::SceneObject* made = nullptr;
    runtime->Build([&] { made = &UiLayout::BuildFromText(*runtime, text, "page.json", &canvas->transform()); });
    return *made;
  }
  // The path runs from root by child names, separated by slashes. The result is dereferenced
  // unchecked, so the path must name an element that has a RectTransform.
  eng::Rect RectOf(const eng::SceneObject& root, const char* path) {
    return UiLayout::Get<eng::RectTransform>(root, path)->ScreenRect();
  }
};

TEST_F(UiLayoutTest, BuildsTheNamedTreeAndScalesItWithTheShortSide) {
  // The scale is the short side over the reference: 1080 / 720 = 1.5 and 360 / 720 = 0.5.
  for (const auto& [w, h, scale] : {std::tuple{1280, 720, 1.0f}, {1920, 1080, 1.5f}, {640, 360, 0.5f}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    eng::Screen::SetSize(w, h);
    eng::SceneObject& page = Build();
    const eng::Rect coins = RectOf(page, "textCoins");
    // Anchored and pivoted at the top right, so the margin is scaled too: at 1920 wide the right
    // edge stands at 1920 - 15 = 1905.
    EXPECT_NEAR(coins.x + coins.width, w - 10 * scale, 0.01f);
    EXPECT_NEAR(coins.y + coins.height, h - 10 * scale, 0.01f);
    EXPECT_NEAR(coins.width, 200 * scale, 0.01f);
    // The font size stays as written in the file at every screen size, unlike the rects.
    EXPECT_EQ(UiLayout::Get<eng::Text>(page, "textCoins")->fontSize(), 30);
    // The green part of #FFCC00 is CC, and 204 / 255 = 0.8.
    EXPECT_NEAR(UiLayout::Get<eng::Text>(page, "textCoins")->color().g, 0.8f, 0.01f);
    EXPECT_EQ(UiLayout::Get<eng::Text>(page, "buttonPlay/Label")->text(), "PLAY");
    EXPECT_NEAR(RectOf(page, "buttonPlay").center().x, w / 2.0f, 0.01f);
    // Lists are name0, name1, ... a step apart, with their index in texts.
    for (int i = 0; i < 3; ++i) {
      const std::string name = "listOfFlagButton" + std::to_string(i);
      ASSERT_NE(UiLayout::Find(page, name), nullptr);
      // At scale 1.5 the third button starts at (10 + 200) * 1.5 = 315.
      EXPECT_NEAR(RectOf(page, name.c_str()).x, (10 + 100 * i) * scale, 0.01f);
      // Names count from 0 but {n} counts from 1, so listOfFlagButton0 shows "1".
      EXPECT_EQ(UiLayout::Get<eng::Text>(page, (name + "/Counter").c_str())->text(), std::to_string(i + 1));
    }
    EXPECT_EQ(UiLayout::Find(page, "listOfFlagButton3"), nullptr);
    // Find has to reach inactive elements as well, because this one is built switched off.
    EXPECT_FALSE(UiLayout::Find(page, "loadingBar")->activeSelf());
    EXPECT_EQ(UiLayout::Get<eng::Slider>(page, "loadingBar")->fillImage(), UiLayout::Get<eng::Image>(page, "loadingBar/Fill"));
    // The page is removed before the next size is tried, so two pages never share the canvas.
    runtime->Destroy(page);
    Frames(1);
  }
}

TEST_F(UiLayoutTest, ATallScreenTakesThePortraitRectsAndButtonsStillClick) {
  eng::Screen::SetSize(1280, 720);
  eng::SceneObject& page = Build();
  int clicks = 0;
  UiLayout::Get<eng::Button>(page, "buttonPlay")->onClick.AddListener([&] { ++clicks; });
  Frames(1);
  EXPECT_NEAR(RectOf(page, "buttonPlay").center().y, 360.0f, 0.01f);
  eng::Screen::SetSize(540, 960);  // short side 540: a reference pixel is 0.75 pixels
  // The same page is placed anew; it is not rebuilt, so the listener added above stays attached.
  Frames(1);
  // The middle of a 960 high screen is 480, and the portrait offset takes off 200 * 0.75 = 150,
  // leaving 330.
  EXPECT_NEAR(RectOf(page, "buttonPlay").center().y, 480.0f - 200 * 0.75f, 0.01f);
  // Two portrait steps of 70 above the first copy's 10 make 150, or 112.5 pixels. The x step is
  // now 0, so every copy stays at 7.5.
  EXPECT_NEAR(RectOf(page, "listOfFlagButton2").y, (10 + 140) * 0.75f, 0.01f);
  EXPECT_NEAR(RectOf(page, "listOfFlagButton2").x, 10 * 0.75f, 0.01f);
  auto& input = runtime->Get<eng::InputSystem>();
  // Aims at the button's portrait place, so the click shows that hit testing moved along with the
  // rect.
  input.PushPointer(0, RectOf(page, "buttonPlay").center(), true);
  input.PushPointer(0, RectOf(page, "buttonPlay").center(), false);
  Frames(1);
  EXPECT_EQ(clicks, 1);
  eng::Screen::SetSize(1280, 720);
  Frames(1);
  // Turning back restores the landscape rect, so the portrait values must not overwrite it.
  EXPECT_NEAR(RectOf(page, "buttonPlay").center().y, 360.0f, 0.01f);
}

TEST_F(UiLayoutTest, ABadFileIsRefusedWithItsPlace) {
  struct Case {
    const char* text;
    // A fragment the message must contain, not the whole message.
    const char* expected;
  };
  // Column 24 in the first case is the opening quote of "colour", counted from 1. The last two
  // texts break off early, so they are only asked for the file name, one of them with a line.
  const Case cases[] = {
      {R"({"root": {"name": "A", "colour": "#fff"}})", "page.json: line 1, column 24: root.colour: unknown member \"colour\""},
      {R"({"root": {"name": "A", "size": [1]}})", "root.size: needs two numbers"},
      {R"({"root": {"name": "A", "children": [{"name": "B", "image": {"color": "red"}}]}})",
       "root.children[0].image.color: needs a colour"},
      {R"({"root": {"name": "A", "text": {"value": "x", "size": 9000}}})", "root.text.size: needs a number from 1 to 400"},
      {R"({"root": {"name": "A", "repeat": 1000}})", "root.repeat: needs a number from 1 to 64"},
      {R"({"root": {"children": []}})", "root: no \"name\""},
      {R"({"root": {"name": "A", "slider": "Nope"}})", "no child image \"Nope\""},
      {R"({"root": {"name": "A")", "page.json: line 1"},
      {R"({"root": [)", "page.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Build(c.text);
      // Reached only if the bad text was built. It records the failure and lets the remaining
      // cases run.
      ADD_FAILURE() << "accepted";
    } catch (const eng::AssetError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
    }
  }
  // Deep nesting and oversized files stop before they cost anything.
  std::string deep = R"({"root": )";
  // Forty levels are opened and none is closed; the refusal only has to name the file.
  for (int i = 0; i < 40; ++i) deep += R"({"name": "n", "children": [)";
  try {
    Build(deep.c_str());
    ADD_FAILURE() << "accepted";
  } catch (const eng::AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("page.json"), std::string::npos) << e.what();
  }
  eng::UiLayoutLimits small;
  // The page itself is a good one, so the byte limit is the only reason left to refuse it.
  small.maxBytes = 10;
  EXPECT_THROW(UiLayout::BuildFromText(*runtime, kPage, "page.json", nullptr, small), eng::AssetError);
}

}  // namespace
