// Scripted input: the text form and its errors, and scripts driving keys, buttons and the joystick through frames.
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/input/ScriptedInput.h"
#include "../ui/UiTestScene.h"

using namespace eng;

namespace {

// Runs input scripts against a live scene. Text goes through Parse, which gives either a list of
// actions or an error with its line, and Run attaches the script to the runtime; after that each
// frame fires the actions that have come due. Scripts can also be built in code with chained
// calls. The tests then look at the effect on keys, buttons and the joystick, so they count frames
// closely: at 60 frames a second, 0.5 seconds is frame 30.
class InputScriptTest : public UiTest {
 protected:
  std::shared_ptr<ScriptedInput> Load(std::string_view text) {
    auto r = ScriptedInput::Parse(text);
    // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
    // function that returns one.
    EXPECT_TRUE(r.ok()) << r.error;
    if (r.ok()) ScriptedInput::Run(*runtime, r.script);
    return r.script;
  }
};

TEST(InputScriptParseTest, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    int line;
    const char* problem;
  };
  const Case cases[] = {
      {"1.0 key down Spce", 1, "unknown key 'Spce'"},
      {"# header\n\n1.0 key down Space\nsoon tap Play", 4, "expected a time in seconds or @frame first, got 'soon'"},
      {"1 key press Space", 1, "expected down, up or tap after 'key', got 'press'"},
      {"1 key down", 1, "missing key name"},
      {"1 key down W extra", 1, "unexpected 'extra'"},
      {"1.0 tap", 1, "missing object name after 'tap'"},
      {"1.0\n2.0 jump", 1, "missing action after the time"},
      {"2.0 jump", 1, "unknown action 'jump'"},
      {"1 stick 0.5", 1, "missing the stick's y"},
      {"1 stick 0.5 up", 1, "expected a number for the stick's y, got 'up'"},
      {"1 joystick x 1", 1, "expected a number for the horizontal axis, got 'x'"},
      {"1 pointer down 10 20 id", 1, "missing the pointer id"},
      {"1 pointer push 1 2", 1, "expected down, move or up after 'pointer'"},
      {"1 gamepad down North", 1, "unknown gamepad button 'North'"},
      {"@x tap Play", 1, "expected a frame number after '@'"},
      {"-1 tap Play", 1, "expected a time in seconds"},
      {"1 tap Play\r\n2 release\r\n3 key up Nope\r\n", 3, "unknown key 'Nope'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = ScriptedInput::Parse(c.text);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.line, c.line);
    // Finding the prefix at position 0 means that the message starts with it.
    EXPECT_EQ(r.error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.problem), std::string::npos) << r.error;
  }
}

TEST(InputScriptParseTest, TheTextFormReadsEveryAction) {
  const auto r = ScriptedInput::Parse(
      "# warm-up\n"
      "1.5 key down Space   # pass\n"
      "2.0 tap Pass Button\n"
      "3 stick 0.5 1\n"
      "@120 joystick -0.25 1 LeftStick\n"
      "@121 joystick release\n"
      "4.0 release\n"
      "4.5 pointer up id 2\n"
      "5 pointer move 10.5 20 id 1\n"
      "6 gamepad tap start\n"
      "7 key tap leftcontrol\n");
  ASSERT_TRUE(r.ok()) << r.error;
  const auto& a = r.script->actions();
  // Eleven lines of text give ten actions, as the first is a comment.
  ASSERT_EQ(a.size(), 10u);
  using T = ScriptAction::Type;
  EXPECT_EQ(a[0].type, T::KeyDown);
  EXPECT_EQ(a[0].key, Key::Space);
  EXPECT_DOUBLE_EQ(a[0].time, 1.5);
  EXPECT_EQ(a[0].line, 2);
  EXPECT_EQ(a[1].type, T::Tap);
  // A tap's target runs to the end of the line, so names may contain spaces.
  EXPECT_EQ(a[1].target, "Pass Button");
  EXPECT_EQ(a[2].value, glm::vec2(0.5f, 1.0f));
  EXPECT_EQ(a[3].type, T::JoystickDrag);
  EXPECT_EQ(a[3].frame, 120);
  EXPECT_EQ(a[3].target, "LeftStick");
  EXPECT_EQ(a[3].value, glm::vec2(-0.25f, 1.0f));
  EXPECT_EQ(a[4].type, T::JoystickRelease);
  // A joystick action without a name falls back to "UjoyStick".
  EXPECT_EQ(a[4].target, "UjoyStick");
  EXPECT_EQ(a[5].type, T::Release);
  EXPECT_TRUE(a[5].target.empty());
  EXPECT_EQ(a[6].type, T::PointerUp);
  // A pointer can be lifted without coordinates, and hasValue tells this apart from a position of
  // (0, 0).
  EXPECT_FALSE(a[6].hasValue);
  EXPECT_EQ(a[6].pointerId, 2);
  EXPECT_EQ(a[7].pointerId, 1);
  EXPECT_EQ(a[7].value, glm::vec2(10.5f, 20.0f));
  // Button and key names are matched without regard to case: "start" and "leftcontrol" are both
  // found.
  EXPECT_EQ(a[8].button, GamepadButton::Start);
  EXPECT_EQ(a[9].key, Key::LeftControl);
}

TEST_F(InputScriptTest, KeysAtTimesAndFrames) {
  auto script = Load(
      "0.5 key down Space\n"
      "1.0 key up Space\n"
      "@10 key tap P\n");
  std::vector<std::uint64_t> downFrames, upFrames, pFrames;
  // 90 frames reach past the last action at frame 60. GetKeyDown and GetKeyUp hold for a single
  // frame, so each list must have exactly one entry.
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    const auto frame = runtime->time().frameCount;
    if (Input::GetKeyDown(Key::Space)) downFrames.push_back(frame);
    if (Input::GetKeyUp(Key::Space)) upFrames.push_back(frame);
    if (Input::GetKey(Key::P)) pFrames.push_back(frame);
  }
  EXPECT_EQ(downFrames, std::vector<std::uint64_t>{30});
  EXPECT_EQ(upFrames, std::vector<std::uint64_t>{60});
  EXPECT_EQ(pFrames, std::vector<std::uint64_t>{10}) << "a tap holds the key for one frame";
  EXPECT_TRUE(script->finished());
  EXPECT_EQ(script->firedCount(), 3);
}

TEST_F(InputScriptTest, TapsButtonsByNameThroughHitTesting) {
  Button& pass = MakeButton("PassButton", 900, 100);
  Button& blocked = MakeButton("Blocked", 100, 100);
  MakeButton("Cover", 100, 100);  // drawn over "Blocked"
  int passClicks = 0, blockedClicks = 0;
  pass.onClick.AddListener([&] { ++passClicks; });
  blocked.onClick.AddListener([&] { ++blockedClicks; });
  auto script = Load(
      "0.1 tap PassButton\n"
      "0.2 tap Blocked\n"
      "0.3 press PassButton\n"
      "0.5 release\n"
      "0.6 tap Missing\n");
  Frames(20);  // the tap at frame 6, the press at frame 18
  EXPECT_EQ(passClicks, 1);
  EXPECT_TRUE(pass.pressed()) << "press holds";
  // This reaches frame 32, just past the release at frame 30.
  Frames(12);
  EXPECT_EQ(passClicks, 2);
  EXPECT_EQ(blockedClicks, 0) << "the script presses where the button is; the cover takes it";
  // Frame 42 is past the tap at 0.6 seconds, frame 36. A missing target gives a warning with its
  // script line and does not stop the script from finishing.
  Frames(10);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "line 5: no active object named 'Missing'"));
  EXPECT_TRUE(script->finished());
}

TEST_F(InputScriptTest, ScriptsActOnAPausedGame) {
  Button& resume = MakeButton("Resume", 100, 100);
  resume.onClick.AddListener([] { Time::SetTimeScale(1); });
  // The script must run on unscaled time: with game time stopped, 1.0 seconds would never come and
  // the tap could not resume the game.
  Time::SetTimeScale(0);
  Load("1.0 tap Resume");
  // The tap is due at frame 60, so 70 frames leave a margin.
  Frames(70);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(InputScriptTest, DragsTheJoystickFromItsCentre) {
  SceneObject& o = Element("Stick", 100, 100, 200, 100);
  o.AddComponent<Image>();
  Joystick& j = o.AddComponent<Joystick>();
  auto s = std::make_shared<ScriptedInput>();
  // AtFrame sets the frame for the action chained after it. The second drag comes while the first
  // is still held, so it moves the same drag on.
  s->AtFrame(2).JoystickDrag({0.5f, -0.5f}).AtFrame(4).JoystickDrag({1, 1}).AtFrame(6).JoystickRelease();
  // The stick is set after the release, since a drag would win over it.
  s->AtFrame(8).Stick({0, 0.8f});
  ScriptedInput::Run(*runtime, s);
  Frames(2);
  EXPECT_NEAR(j.HorizontalAxis(), 0.5f, 1e-5f);
  // The half-sizes are 100 and 50, so the pointer moves 50 across but only 25 down for equal axes.
  EXPECT_NEAR(j.VerticalAxis(), -0.5f, 1e-5f) << "the area is wider than high: axes are per half-size";
  Frames(2);
  EXPECT_NEAR(glm::length(j.Axes()), 1.0f, 1e-5f) << "limited to the unit disc";
  EXPECT_NEAR(j.HorizontalAxis(), j.VerticalAxis(), 1e-5f);
  Frames(2);
  EXPECT_FALSE(j.dragging());
  EXPECT_EQ(j.Axes(), glm::vec2(0.0f));
  Frames(2);
  EXPECT_NEAR(j.VerticalAxis(), 0.8f, 1e-5f);
  EXPECT_TRUE(s->finished());
}

}  // namespace
