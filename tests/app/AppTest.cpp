// The game executable's command line and its keyboard/gamepad controls of the HUD buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ControlBindings.h"
#include "app/DisplayFrames.h"
#include "app/Options.h"
#include "scenes/BackKey.h"
#include "scenes/BootScene.h"
#include "services/OrvoUI.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

// Puts a program name in front, as main's argv has one. The pointers aim into the strings of args,
// so the insert has to come first: growing the vector later would move them. No null pointer
// closes argv here, so the parser must go by argc.
OptionsResult Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "soccer");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(AppOptions, ReadsEveryOption) {
  // Mixes the two ways of giving a value, "--name value" and "--name=value", so that both stay
  // accepted.
  const OptionsResult r = Parse({"--scene", "Football_Match", "--script=play.txt", "--screenshot", "2.5:/tmp/a.png",
                                 "--screenshot=10:/tmp/b c.png", "--exit-after", "12", "--seed=42", "--teams",
                                 "Brazil:Spain", "--headless", "--stats", "--fixed-step", "--fullscreen",
                                 "--no-vsync", "--mute", "--size", "640x360", "--screenshot-scale", "2", "--verbose"});
  ASSERT_TRUE(r.ok()) << r.error;
  const AppOptions& o = r.options;
  EXPECT_EQ(o.scene, "Football_Match");
  EXPECT_EQ(o.scriptPath, "play.txt");
  // Repeating --screenshot adds an entry instead of replacing the last, and the order given is
  // kept. This is an ASSERT because the next lines index the vector.
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_DOUBLE_EQ(o.screenshots[0].time, 2.5);
  EXPECT_EQ(o.screenshots[0].path, "/tmp/a.png");
  EXPECT_EQ(o.screenshots[1].path, "/tmp/b c.png");
  EXPECT_DOUBLE_EQ(o.exitAfter, 12);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_TRUE(o.seedGiven);
  EXPECT_EQ(o.homeTeam, "Brazil");
  EXPECT_EQ(o.awayTeam, "Spain");
  EXPECT_TRUE(o.headless && o.stats && o.fixedStep && o.fullscreen && o.verbose);
  EXPECT_FALSE(o.vsync);
  EXPECT_FALSE(o.sound);
  EXPECT_EQ(o.width, 640);
  EXPECT_EQ(o.height, 360);
  EXPECT_EQ(o.screenshotShrink, 2);

  // Both options fill the same field: 90 Hz becomes 1/90, about 0.011 s. That is why the next test
  // expects the two together to be refused.
  EXPECT_FLOAT_EQ(Parse({"--display-hz", "90"}).options.frameTime, 1.0f / 90.0f);
  EXPECT_FLOAT_EQ(Parse({"--frame-time=0.05"}).options.frameTime, 0.05f);

  const AppOptions defaults = Parse({}).options;
  EXPECT_TRUE(defaults.scene.empty());
  // Below zero by default, so it cannot be mistaken for an exit time of zero or more.
  EXPECT_LT(defaults.exitAfter, 0);
  EXPECT_FALSE(defaults.headless);
  EXPECT_FALSE(defaults.verbose);
  EXPECT_EQ(defaults.width, 1280);
  EXPECT_EQ(defaults.height, 720);
}

TEST(AppOptions, RefusesWhatItCannotUse) {
  struct Case {
    std::vector<std::string> args;
    // Only a part of the error has to match, so a case may leave out the tail, such as the "not
    // '19'" that quotes the bad value.
    const char* message;
  };
  // Ranges are probed just outside their ends, 19 and 145 for the 20 to 144 of --display-hz. "nan"
  // has its own case because standard number parsing accepts that word, and "12abc" because a
  // number followed by junk must not pass as 12.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"extra"}, "unknown option 'extra'"},
      {{"--scene"}, "--scene needs a value"},
      {{"--screenshot", "later.png"}, "--screenshot needs TIME:PATH"},
      {{"--screenshot", "-1:a.png"}, "--screenshot needs TIME:PATH"},
      {{"--screenshot", "3:"}, "--screenshot needs TIME:PATH"},
      {{"--exit-after", "soon"}, "--exit-after needs seconds"},
      {{"--exit-after", "nan"}, "--exit-after needs seconds"},
      {{"--seed", "-3"}, "--seed needs a whole number"},
      {{"--seed", "12abc"}, "--seed needs a whole number"},
      {{"--size", "10x10"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "1280"}, "--size needs WIDTHxHEIGHT"},
      {{"--teams", "Brazil"}, "--teams needs HOME:AWAY"},
      {{"--screenshot-scale", "0"}, "--screenshot-scale needs a whole number"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--frame-time", "0.5"}, "--frame-time needs seconds from 0.001 to 0.25"},
      {{"--display-hz", "19"}, "--display-hz needs whole frames a second from 20 to 144, not '19'"},
      {{"--display-hz", "145"}, "--display-hz needs whole frames a second from 20 to 144"},
      {{"--display-hz", "59.9"}, "--display-hz needs whole frames a second from 20 to 144"},
      {{"--display-hz", "90", "--frame-time", "0.02"}, "--frame-time and --display-hz both set the display frame"},
  };
  for (const Case& c : cases) {
    const OptionsResult r = Parse(c.args);
    EXPECT_FALSE(r.ok()) << c.args[0];
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
  }
  EXPECT_NE(UsageText("soccer").find("--screenshot T:PATH"), std::string::npos);
}

// The window loops' display frames: the steps each runs for the clock readings it is given, after one at 0.
TEST(DisplayFrames, MeasuredOrFixedFramesRunTheGameStepsTheyHold) {
  struct Case {
    std::vector<std::string> args;
    // Readings are absolute times, not differences, and there must be as many as there are entries
    // in steps.
    std::vector<double> clock;  // the loop's clock at each display frame
    std::vector<int> steps;     // the steps each runs
  };
  // The counts follow from 60 game steps a second. At 144 Hz the third reading is 3/144 = 0.0208
  // s, past one step of 0.0167 s; the remainder is kept, so the fifth, 0.0347 s, passes the second
  // step at 0.0333 s. A fixed frame of 0.2 s holds 0.2 x 60 = 12 steps.
  const Case cases[] = {
      // Measured: a 144 Hz display steps on some frames only, keeping the rest; a 30 Hz one runs two a frame.
      {{}, {1 / 144.0, 2 / 144.0, 3 / 144.0, 4 / 144.0, 5 / 144.0}, {0, 0, 1, 0, 1}},
      {{}, {1 / 30.0, 2 / 30.0}, {2, 2}},
      // A stall is clamped and a frame that cannot keep up capped, its debt dropped rather than paid later.
      {{}, {5.0, 5.0 + 1 / 60.0}, {DisplayFrames::kMeasuredStepCap, 1}},
      // Fixed frames ignore the clock.
      {{"--fixed-step"}, {5.0, 5.0, 9.0}, {1, 1, 1}},
      {{"--display-hz", "30"}, {0.0, 0.001}, {2, 2}},
      // Fixed frames are never capped as measured ones are: their time is the game's, not the wall's.
      {{"--frame-time", "0.2"}, {0.0}, {12}},
  };
  for (const Case& c : cases) {
    const OptionsResult parsed = Parse(c.args);
    ASSERT_EQ(parsed.error, "");
    // A new runtime for each case, so that no time or state carries over from the one before.
    eng::Runtime runtime;
    DisplayFrames display(parsed.options, runtime, 0.0);
    std::vector<int> steps;
    // The readings must be fed in order to one object, as time left over from one frame counts
    // towards the next.
    for (double now : c.clock) steps.push_back(display.Run(now));
    // Several cases have no arguments and would all print "measured"; the last clock reading tells
    // them apart.
    EXPECT_EQ(steps, c.steps) << (c.args.empty() ? "measured" : c.args[0]) << " " << c.clock.back();
  }
}

TEST(AppOptions, ADirectoryOrSettingLeftOutOrEmptyIsAUsageError) {
  struct Case {
    std::vector<std::string> args;
    const char* message;  // empty: accepted
  };
  // An option that follows --data-dir is not swallowed as its value. For --set the key must not be
  // empty, but the value may be: "volume=" is accepted and "=1" is not.
  const Case cases[] = {
      {{"--data-dir"}, "--data-dir needs a directory"},
      {{"--data-dir", "--headless"}, "--data-dir needs a directory"},
      {{"--data-dir="}, "--data-dir needs a directory"},
      {{"--data-dir", ""}, "--data-dir needs a directory"},
      {{"--headless", "--assets"}, "--assets needs a directory"},
      {{"--assets="}, "--assets needs a directory"},
      {{"--assets", "/nonexistent/assets"}, "--assets /nonexistent/assets: no such directory"},
      {{"--assets=" SOCCER_ASSETS_DIR "/settings.json"}, "settings.json: no such directory"},
      {{"--set", "volume"}, "--set needs KEY=VALUE, not 'volume'"},
      {{"--set=volume"}, "--set needs KEY=VALUE"},
      {{"--set", "=1"}, "--set needs KEY=VALUE"},
      {{"--set"}, "--set needs KEY=VALUE"},
      {{"--data-dir", "/tmp/p", "--assets=/tmp", "--set", "volume=", "--set=k=v"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "soccer");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    const std::string error = CheckPathAndSettingFlags(static_cast<int>(argv.size()), argv.data());
    // The accepted case needs its own exact check: searching for an empty message succeeds in any
    // string, so it would pass even when an error came back.
    if (*c.message) {
      EXPECT_NE(error.find(c.message), std::string::npos) << c.args[0] << ": " << error;
    } else {
      EXPECT_EQ(error, "");
    }
  }
}

/// A canvas with one button, and a page that can cover it.
class AppControls : public testing::Test {
 protected:
  // Builds the scene first, then binds a key and a pad button to the same button by its name. The
  // raw pointers kept here refer to objects created in the runtime.
  void SetUp() override {
    runtime.Build([&] {
      eng::SceneObject& canvas = runtime.CreateObject("Canvas");
      canvas.AddComponent<eng::Canvas>();
      eng::SceneObject& b = runtime.CreateObject("PassButton", &canvas.transform());
      auto& rect = b.AddComponent<eng::RectTransform>();
      rect.SetAnchor({1, 0});
      rect.SetSize(150, 150);
      rect.SetAnchoredPosition({-100, 100});
      b.AddComponent<eng::Image>();
      button = &b.AddComponent<eng::Button>();
      // Presses and clicks are counted apart, so a test can see a button that is down but not yet
      // released.
      button->onPointerDown.AddListener([this] { ++downs; });
      button->onClick.AddListener([this] { ++clicks; });
      page = &runtime.CreateObject("Page", &canvas.transform());
      auto& pageRect = page->AddComponent<eng::RectTransform>();
      // Anchors at opposite corners with a size of zero stretch the page over the whole canvas,
      // and so over the button.
      pageRect.SetAnchors({0, 0}, {1, 1});
      pageRect.SetSize(0, 0);
      page->AddComponent<eng::Image>();
      // Starts hidden, so the button is free unless a test shows the page.
      page->SetActive(false);
    });
    controls = std::make_shared<ControlBindings>();
    controls->Bind(eng::Key::Space, "PassButton");
    controls->Bind(eng::GamepadButton::South, "PassButton");
    // The tests bind more controls through the same shared object after it has been added here.
    input().AddSource(controls);
  }
  eng::InputSystem& input() { return runtime.Get<eng::InputSystem>(); }

  eng::Runtime runtime;
  eng::Button* button = nullptr;
  eng::SceneObject* page = nullptr;
  std::shared_ptr<ControlBindings> controls;
  int downs = 0, clicks = 0;
};

TEST_F(AppControls, AKeyHoldsTheButtonLikeAFinger) {
  input().PushKey(eng::Key::Space, true);
  runtime.RunFrames(2);  // the binding sees the key one frame later
  EXPECT_EQ(downs, 1);
  EXPECT_TRUE(button->pressed());
  EXPECT_EQ(clicks, 0);
  runtime.RunFrames(5);
  EXPECT_EQ(downs, 1);  // held, not repeated
  input().PushKey(eng::Key::Space, false);
  runtime.RunFrames(2);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->pressed());

  // The pad's button does the same; key and pad together still make one press.
  input().PushGamepadButton(eng::GamepadButton::South, true);
  // The key goes down while the pad's button is down too. Letting go of the key alone must not
  // release the button, because the pad still holds it.
  input().PushKey(eng::Key::Space, true);
  runtime.RunFrames(2);
  input().PushKey(eng::Key::Space, false);
  runtime.RunFrames(2);
  EXPECT_TRUE(button->pressed());
  input().PushGamepadButton(eng::GamepadButton::South, false);
  runtime.RunFrames(2);
  // The counters run on from the first half: one press there and one here make 2. A separate press
  // for each control would give 3.
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(clicks, 2);
}

TEST_F(AppControls, ACoveredOrHiddenButtonIsNotPressed) {
  page->SetActive(true);
  input().PushKey(eng::Key::Space, true);
  runtime.RunFrames(2);
  // The key is let go while the page still covers the button, so the second half starts with
  // nothing held.
  input().PushKey(eng::Key::Space, false);
  runtime.RunFrames(2);
  EXPECT_EQ(downs, 0);
  EXPECT_EQ(clicks, 0);

  page->SetActive(false);
  // The page is gone now, so only the button's own inactive state can stop the press.
  button->gameObject().SetActive(false);
  input().PushKey(eng::Key::Space, true);
  runtime.RunFrames(2);
  EXPECT_EQ(downs, 0);
  // Shown again while the key is still held: the press lands then.
  button->gameObject().SetActive(true);
  runtime.RunFrames(2);
  EXPECT_EQ(downs, 1);
  input().PushKey(eng::Key::Space, false);
  runtime.RunFrames(2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(AppControls, AControlPressesTheFirstOfItsButtonsOnScreen) {
  // The same control names its button in each scene; here only the second one exists.
  controls->Bind(eng::Key::Escape, std::vector<std::string>{"buttonPause", "PassButton"});
  input().PushKey(eng::Key::Escape, true);
  runtime.RunFrames(2);
  input().PushKey(eng::Key::Escape, false);
  runtime.RunFrames(2);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(AppControls, EscapeThatClosesAPromotionDoesNotAlsoPressTheButtonItUncovers) {
  controls->Bind(eng::Key::Escape, "PassButton");
  // This second build adds to the scene SetUp made, which is why "Canvas" can still be found in
  // it.
  runtime.Build([&] {
    BuildServicesOverlay(runtime);
    runtime.Find("Canvas")->AddComponent<BackKeyOverPages>();
  });
  // An ASSERT, since the next line dereferences the instance.
  ASSERT_NE(OrvoUI::instance.get(), nullptr);
  eng::SceneObject& promotion = *OrvoUI::instance->rectMoreGamesL;
  promotion.SetActive(true);
  // Holds the key for three frames, longer than the promotion needs to close. The binding also
  // presses a button that appears while its key is held, as the covered-button test shows, so a
  // shorter hold could miss a press landing on the newly uncovered button.
  const auto press = [&] {
    input().PushKey(eng::Key::Escape, true);
    runtime.RunFrames(3);
    input().PushKey(eng::Key::Escape, false);
    runtime.RunFrames(2);
  };
  press();
  EXPECT_FALSE(promotion.activeSelf());
  EXPECT_EQ(downs, 0) << "the key went to the promotion";
  // A fresh press after the release: the key that closed the promotion is used up, but the next
  // one must work as usual.
  press();
  EXPECT_EQ(downs, 1) << "with nothing over it the key reaches the button";
  EXPECT_EQ(clicks, 1);
}

}  // namespace
