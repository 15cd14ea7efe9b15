// The input queue: held state, one-frame flags, touches from pointers, and one GUI pass per applied event.
#include <functional>
#include <memory>
#include <vector>

#include "platform/input/Input.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {

struct GuiCounter : Component {
  int input = 0, layout = 0, repaint = 0;
  std::vector<InputEvent::Type> types;
  void OnGUI() override {
    switch (runtime().guiEvent()) {
      case GuiEventType::Input:
        ++input;
        if (const InputEvent* e = runtime().Get<InputSystem>().currentEvent()) types.push_back(e->type);
        break;
      case GuiEventType::Layout: ++layout; break;
      case GuiEventType::Repaint: ++repaint; break;
    }
  }
};

class InputSystemTest : public EngineTest {
 protected:
  InputSystem& input() { return runtime->Get<InputSystem>(); }
};

TEST_F(InputSystemTest, KeyDownAndUpLastOneFrame) {
  input().PushKey(Key::Space, true);
  Frames(1);
  EXPECT_TRUE(Input::GetKey(Key::Space));
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  EXPECT_FALSE(Input::GetKeyUp(Key::Space));
  EXPECT_FALSE(Input::GetKey(Key::W));
  Frames(1);
  EXPECT_TRUE(Input::GetKey(Key::Space)) << "still held";
  EXPECT_FALSE(Input::GetKeyDown(Key::Space));
  input().PushKey(Key::Space, true);  // a repeat while held is not a new press
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown(Key::Space));
  input().PushKey(Key::Space, false);
  Frames(1);
  EXPECT_FALSE(Input::GetKey(Key::Space));
  EXPECT_TRUE(Input::GetKeyUp(Key::Space));
  Frames(1);
  EXPECT_FALSE(Input::GetKeyUp(Key::Space));

  // Down and up within one frame: both flags for that frame, not held after it.
  input().PushKey(Key::LeftControl, true);
  input().PushKey(Key::LeftControl, false);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(Key::LeftControl));
  EXPECT_TRUE(Input::GetKeyUp(Key::LeftControl));
  EXPECT_FALSE(Input::GetKey(Key::LeftControl));

  // The gamepad buttons follow the same rules.
  input().PushGamepadButton(GamepadButton::South, true);
  Frames(1);
  EXPECT_TRUE(Input::GetButtonDown(GamepadButton::South));
  Frames(1);
  EXPECT_TRUE(Input::GetButton(GamepadButton::South));
  EXPECT_FALSE(Input::GetButtonDown(GamepadButton::South));
}

TEST_F(InputSystemTest, OneGuiPassPerInputEvent) {
  GuiCounter& gui = runtime->CreateObject("Gui").AddComponent<GuiCounter>();
  Frames(1);  // started
  gui.input = gui.layout = gui.repaint = 0;

  input().PushKey(Key::W, true);
  input().PushPointer(0, {10, 10}, true);
  input().PushPointerMove(0, {20, 10});
  input().SetGamepadStick({0.5f, 0});  // not a GUI event
  input().PushPointer(0, {20, 10}, false);
  Frames(1);
  EXPECT_EQ(gui.input, 4);
  EXPECT_EQ(input().eventsThisFrame(), 5);
  EXPECT_EQ(gui.types, (std::vector<InputEvent::Type>{InputEvent::Type::Key, InputEvent::Type::PointerDown,
                                                      InputEvent::Type::PointerMove, InputEvent::Type::PointerUp}));
  EXPECT_EQ(gui.layout, 1);
  EXPECT_EQ(gui.repaint, 1);
  Frames(2);
  EXPECT_EQ(gui.input, 4) << "no events, no input passes";
  EXPECT_EQ(input().currentEvent(), nullptr);
}

TEST_F(InputSystemTest, EventsQueuedWhileApplyingWaitForTheNextFrame) {
  struct Echo : Component {
    void OnGUI() override {
      if (runtime().guiEvent() == GuiEventType::Input && Input::GetKeyDown(Key::P))
        runtime().Get<InputSystem>().PushKey(Key::Q, true);
    }
  };
  runtime->CreateObject("Echo").AddComponent<Echo>();
  Frames(1);
  input().PushKey(Key::P, true);
  Frames(1);
  EXPECT_FALSE(Input::GetKey(Key::Q));
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(Key::Q));
}

TEST_F(InputSystemTest, PointersAreTouchesAndTheMouseIsTouchZero) {
  input().PushPointer(0, {100, 50}, true);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, Input::Touch::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), glm::vec2(100, 50));

  input().PushPointer(3, {500, 400}, true);  // a second finger
  input().PushPointerMove(0, {110, 60});
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).id, 0);
  EXPECT_EQ(Input::GetTouch(0).phase, Input::Touch::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(10, 10));
  EXPECT_EQ(Input::GetTouch(1).id, 3);
  EXPECT_EQ(Input::GetTouch(1).phase, Input::Touch::Began);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));

  input().PushPointer(0, {110, 60}, false);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, Input::Touch::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, Input::Touch::Stationary);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).id, 3);
  EXPECT_EQ(Input::GetTouch(5).phase, Input::Touch::Began) << "out of range: an empty touch";
  EXPECT_EQ(Input::GetTouch(5).id, 0);

  // A mouse that moves without a button is not a touch but moves the mouse position.
  input().PushPointerMove(0, {7, 8});
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::mousePosition(), glm::vec2(7, 8));
}

// Sources feed at the start of every frame through plain pointers: one removed while the sources feed (itself or
// a later one) must stay alive until its own call returns and not feed again, and one added while they feed (as
// many as make the list move) feeds in the same frame.
TEST_F(InputSystemTest, SourcesMayAddAndRemoveSourcesWhileTheyFeed) {
  struct Source : InputSource {
    std::function<void(InputSystem&)> feed;
    int* fed;
    explicit Source(int* f) : fed(f) {}
    void Feed(InputSystem& in) override {
      ++*fed;
      if (feed) feed(in);
      ++*fed;  // after the callback: the source is still alive
    }
  };
  int selfFed = 0, laterFed = 0, addedFed = 0;
  auto self = std::make_shared<Source>(&selfFed);
  auto later = std::make_shared<Source>(&laterFed);
  Source* selfRaw = self.get();
  Source* laterRaw = later.get();
  self->feed = [&](InputSystem& in) {
    in.RemoveSource(selfRaw);
    in.RemoveSource(laterRaw);
    for (int k = 0; k < 20; ++k) in.AddSource(std::make_shared<Source>(&addedFed));
  };
  input().AddSource(std::move(self));
  input().AddSource(std::move(later));
  Frames(1);
  EXPECT_EQ(selfFed, 2);
  EXPECT_EQ(laterFed, 0) << "removed before its turn";
  EXPECT_EQ(addedFed, 40) << "the added sources feed in the frame they were added";
  Frames(1);
  EXPECT_EQ(selfFed, 2) << "a removed source does not feed again";
  EXPECT_EQ(addedFed, 80);
}

// Walks over the pointers stop past the last slot ever taken: fingers in every slot, slots freed and taken again
// out of order, must all still be found, moved, listed in the order they went down, and let go.
TEST_F(InputSystemTest, EveryPointerSlotIsFoundAsFingersComeAndGo) {
  for (int id = 0; id < InputSystem::kMaxPointers; ++id) input().PushPointer(10 + id, {float(id), 0}, true);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), InputSystem::kMaxPointers);
  EXPECT_EQ(Input::GetTouch(InputSystem::kMaxPointers - 1).id, 10 + InputSystem::kMaxPointers - 1);

  // The last finger moves; two early ones lift, freeing the first slots.
  input().PushPointerMove(10 + InputSystem::kMaxPointers - 1, {50, 50});
  input().PushPointer(10, {0, 0}, false);
  input().PushPointer(11, {1, 0}, false);
  Frames(1);
  EXPECT_EQ(Input::GetTouch(InputSystem::kMaxPointers - 1).phase, Input::Touch::Moved);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), InputSystem::kMaxPointers - 2);

  // A new finger takes a freed first slot but is listed last, having gone down last; the others let go.
  input().PushPointer(99, {7, 7}, true);
  for (int id = 2; id < InputSystem::kMaxPointers; ++id) input().PushPointer(10 + id, {0, 0}, false);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), InputSystem::kMaxPointers - 1);
  EXPECT_EQ(Input::GetTouch(InputSystem::kMaxPointers - 2).id, 99);
  EXPECT_EQ(Input::GetTouch(InputSystem::kMaxPointers - 2).phase, Input::Touch::Began);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).id, 99);
  input().ReleaseAll();
  Frames(2);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputSystemTest, ReleaseAllLetsGoOfEverything) {
  input().PushKey(Key::W, true);
  input().PushPointer(2, {1, 1}, true);
  input().PushGamepadButton(GamepadButton::Start, true);
  input().SetGamepadStick({0.2f, 5.0f});
  Frames(1);
  EXPECT_EQ(Input::gamepadStick(), glm::vec2(0.2f, 1.0f)) << "clamped";
  input().ReleaseAll();
  Frames(1);
  EXPECT_TRUE(Input::GetKeyUp(Key::W));
  EXPECT_FALSE(Input::GetKey(Key::W));
  EXPECT_TRUE(Input::GetButtonUp(GamepadButton::Start));
  EXPECT_EQ(Input::GetTouch(0).phase, Input::Touch::Ended);
  EXPECT_EQ(Input::gamepadStick(), glm::vec2(0.0f));
}

}  // namespace
