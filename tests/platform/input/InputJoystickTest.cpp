// The named on-screen joystick: keys, drags in its area, the gamepad stick, and lookups by name.
#include <cmath>

#include "platform/input/Joystick.h"
#include "../ui/UiTestScene.h"

using namespace eng;

namespace {

// Drives a joystick through the whole input path: a test pushes raw key, pointer or stick events,
// runs a frame so that they take effect, and then reads the axes. The tests fix which source wins,
// a drag over the keys and the keys over the gamepad stick, and that the axes never leave the unit
// disc. The area is 200 wide and high, so an offset of 100 is a full axis.
class InputJoystickTest : public UiTest {
 protected:
  /// A 200x200 joystick area with its lower-left corner at (100, 100).
  Joystick& MakeJoystick() {
    SceneObject& o = Element("UjoyStick", 100, 100, 200, 200);
    o.AddComponent<Image>();
    return o.AddComponent<Joystick>();
  }
  void Hold(std::initializer_list<Key> keys, bool down) {
    for (Key k : keys) input().PushKey(k, down);
  }
};

TEST_F(InputJoystickTest, KeysGiveAxes) {
  Joystick& j = MakeJoystick();
  // W and D together give (1, 1), of length 1.414, which is scaled back to about 0.707 on each
  // axis.
  const float d = std::sqrt(0.5f);
  struct Case {
    const char* name;
    std::initializer_list<Key> keys;
    glm::vec2 axes;
  };
  const Case cases[] = {
      {"none", {}, {0, 0}},
      {"W", {Key::W}, {0, 1}},
      {"D", {Key::D}, {1, 0}},
      {"S", {Key::S}, {0, -1}},
      {"Left arrow", {Key::Left}, {-1, 0}},
      {"W+D normalised", {Key::W, Key::D}, {d, d}},
      {"Down+Left normalised", {Key::Down, Key::Left}, {-d, -d}},
      {"A+D cancel", {Key::A, Key::D}, {0, 0}},
      {"Up and W together", {Key::Up, Key::W}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hold(c.keys, true);
    Frames(1);
    EXPECT_NEAR(j.HorizontalAxis(), c.axes.x, 1e-5f);
    EXPECT_NEAR(j.VerticalAxis(), c.axes.y, 1e-5f);
    EXPECT_NEAR(Joystick::GetHorizontalAxis("UjoyStick"), c.axes.x, 1e-5f);
    EXPECT_NEAR(Joystick::GetVerticalAxis("UjoyStick"), c.axes.y, 1e-5f);
    // The keys are released and a frame is run, or they would still be held in the next case.
    Hold(c.keys, false);
    Frames(1);
  }
}

TEST_F(InputJoystickTest, ADragThatBeganInsideTheAreaGivesAxes) {
  Joystick& j = MakeJoystick();
  input().PushPointer(0, {200, 200}, true);  // the centre
  input().PushPointerMove(0, {250, 200});    // half of the half-width to the right
  Frames(1);
  EXPECT_TRUE(j.dragging());
  EXPECT_NEAR(j.HorizontalAxis(), 0.5f, 1e-5f);
  EXPECT_NEAR(j.VerticalAxis(), 0.0f, 1e-5f);

  // The offset from the press is (300, 300), or (3, 3) in half-sizes, which is shortened to length
  // 1 with its direction kept.
  input().PushPointerMove(0, {500, 500});  // far outside: still this drag, limited to the unit disc
  input().PushKey(Key::S, true);           // the drag wins over the keys
  Frames(1);
  const float d = std::sqrt(0.5f);
  EXPECT_NEAR(j.HorizontalAxis(), d, 1e-5f);
  EXPECT_NEAR(j.VerticalAxis(), d, 1e-5f);

  input().PushPointer(0, {500, 500}, false);
  Frames(1);
  EXPECT_FALSE(j.dragging());
  // S has been held since before the release, so the keys take over in the same frame that ends
  // the drag.
  EXPECT_NEAR(j.VerticalAxis(), -1.0f, 1e-5f) << "back to the keys";
  input().PushKey(Key::S, false);

  // The offset counts from the press point, not from the centre.
  input().PushPointer(1, {120, 280}, true);
  // 50 down from the press is -0.5. Measured from the centre it would give (-0.8, 0.3).
  input().PushPointerMove(1, {120, 230});
  Frames(1);
  EXPECT_NEAR(j.HorizontalAxis(), 0.0f, 1e-5f);
  EXPECT_NEAR(j.VerticalAxis(), -0.5f, 1e-5f);
  input().PushPointer(1, {120, 230}, false);
  Frames(1);
}

TEST_F(InputJoystickTest, ADragThatBeganOutsideDoesNotMoveIt) {
  Joystick& j = MakeJoystick();
  // The area begins at 100, so this press misses it. Moving in later must not start a drag, as the
  // place of the press decides.
  input().PushPointer(0, {50, 50}, true);
  Frames(1);
  input().PushPointerMove(0, {200, 200});
  Frames(1);
  input().PushPointerMove(0, {280, 280});
  Frames(1);
  EXPECT_FALSE(j.dragging());
  EXPECT_EQ(j.Axes(), glm::vec2(0.0f));
  input().PushPointer(0, {280, 280}, false);
  Frames(1);

  // A button drawn over the area takes the press instead.
  MakeButton("Over", 150, 150, 100, 100);
  input().PushPointer(0, {200, 200}, true);
  // The pointer leaves the button but stays in the area, and the joystick still must not take
  // over.
  input().PushPointerMove(0, {260, 200});
  Frames(1);
  EXPECT_FALSE(j.dragging());
}

TEST_F(InputJoystickTest, GamepadStickWithADeadZone) {
  Joystick& j = MakeJoystick();
  // Small readings such as a resting stick's drift count as zero. Beyond the dead zone the value
  // is passed on unscaled: 0.6 stays 0.6.
  input().SetGamepadStick({0.1f, 0.05f});
  Frames(1);
  EXPECT_EQ(j.Axes(), glm::vec2(0.0f));
  input().SetGamepadStick({0.6f, -0.3f});
  Frames(1);
  EXPECT_NEAR(j.HorizontalAxis(), 0.6f, 1e-5f);
  EXPECT_NEAR(j.VerticalAxis(), -0.3f, 1e-5f);
  input().SetGamepadStick({1, 1});
  Frames(1);
  EXPECT_NEAR(glm::length(j.Axes()), 1.0f, 1e-5f);
  // The stick is still at (1, 1), so an exact (-1, 0) shows that the sources are not added
  // together.
  input().PushKey(Key::A, true);  // keys come before the stick
  Frames(1);
  EXPECT_EQ(j.Axes(), glm::vec2(-1, 0));
}

TEST_F(InputJoystickTest, FoundByNameWhileLive) {
  EXPECT_EQ(Joystick::Find("UjoyStick"), nullptr);
  // Asking for an axis by a name that isn't found gives 0, so callers need no check of their own.
  EXPECT_EQ(Joystick::GetHorizontalAxis("UjoyStick"), 0.0f);
  Joystick& j = MakeJoystick();
  EXPECT_EQ(Joystick::Find("UjoyStick"), &j);
  EXPECT_EQ(Joystick::Find("Other"), nullptr);
  input().PushKey(Key::D, true);
  Frames(1);
  EXPECT_EQ(Joystick::GetHorizontalAxis("Other"), 0.0f);
  j.gameObject().SetActive(false);
  EXPECT_EQ(Joystick::Find("UjoyStick"), nullptr);
  EXPECT_EQ(Joystick::GetHorizontalAxis("UjoyStick"), 0.0f);
  j.gameObject().SetActive(true);
  // D is still held, and no frame has run since the joystick was switched on again, yet the axis
  // is already 1.
  EXPECT_EQ(Joystick::GetHorizontalAxis("UjoyStick"), 1.0f);
  runtime->Destroy(j.gameObject());
  Frames(1);
  EXPECT_EQ(Joystick::Find("UjoyStick"), nullptr);
}

TEST_F(InputJoystickTest, TheKnobShowsTheAxes) {
  Joystick& j = MakeJoystick();
  SceneObject& knob = runtime->CreateObject("Knob", &j.transform());
  auto& rt = knob.AddComponent<RectTransform>();
  rt.SetSize(40, 40);
  j.SetKnob(&rt);
  input().PushKey(Key::W, true);
  Frames(2);
  // The knob moves by axis times half-size: 1 * 100 upward.
  EXPECT_EQ(rt.anchoredPosition(), glm::vec2(0, 100));
}

}  // namespace
