// Screen size and orientation, per runtime.
#include <gtest/gtest.h>

#include "platform/device/Screen.h"
#include "support/EngineTest.h"

namespace {

using namespace eng;

class ScreenTest : public EngineTest {};

TEST_F(ScreenTest, OrientationIsPortraitOnlyWhenTallerThanWide) {
  struct Case {
    int w, h;
    Screen::Orientation orientation;
  };
  const Case cases[] = {
      {800, 600, Screen::Orientation::Landscape},
      {600, 800, Screen::Orientation::Portrait},
      {700, 700, Screen::Orientation::Landscape},
      {1280, 720, Screen::Orientation::Landscape},
  };
  for (const Case& c : cases) {
    Screen::SetSize(c.w, c.h);
    EXPECT_EQ(Screen::width(), c.w);
    EXPECT_EQ(Screen::height(), c.h);
    EXPECT_EQ(Screen::orientation(), c.orientation) << c.w << "x" << c.h;
  }
}

TEST_F(ScreenTest, DefaultsToHeadlessSizeInEveryRuntimeAndNeverZero) {
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::height(), 720);
  Screen::SetSize(0, -5);  // a minimised window must not divide by zero downstream
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
  runtime.reset();
  runtime = std::make_unique<Runtime>();
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::height(), 720);
}

// The size is read through the live runtime's state, remembered once looked up: it must go with its runtime.
TEST_F(ScreenTest, TheSizeReadFollowsTheRuntimeThroughTeardownAndBetweenRuntimes) {
  Screen::SetSize(1000, 500);
  ASSERT_EQ(Screen::width(), 1000);
  runtime.reset();
  EXPECT_EQ(Screen::width(), 1280) << "no runtime: the size set before any runtime";
  Screen::SetSize(640, 480);  // a window opened before the runtime
  EXPECT_EQ(Screen::height(), 480);
  runtime = std::make_unique<Runtime>();
  EXPECT_EQ(Screen::width(), 640);
  Screen::SetSize(300, 900);
  EXPECT_EQ(Screen::orientation(), Screen::Orientation::Portrait);
  runtime.reset();
  runtime = std::make_unique<Runtime>();
  EXPECT_EQ(Screen::width(), 640) << "a new runtime starts from the size set outside one";
  EXPECT_EQ(Screen::height(), 480);
  Screen::SetSize(1280, 720);
  runtime.reset();
  Screen::SetSize(1280, 720);  // as the other tests expect to find it
  runtime = std::make_unique<Runtime>();
}

}  // namespace
