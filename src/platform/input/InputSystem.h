// The input service: a queue of events from the desktop backend and scripts, applied at the start of each frame.
// It keeps the held keys, buttons, pointers and stick; the per-frame down/up flags last exactly one frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/System.h"
#include "platform/input/InputTypes.h"

namespace eng {

class InputSystem;
class Joystick;

/// Something that queues events at the start of every frame, before they are applied (a script, a backend).
class InputSource {
 public:
  virtual ~InputSource() = default;
  /// Queues this frame's events into the system.
  virtual void Feed(InputSystem& input) = 0;
};

class InputSystem : public System {
 public:
  static constexpr int kMaxPointers = 10;

  explicit InputSystem(Runtime& runtime);
  ~InputSystem() override;

  // Queueing (the events take effect at the start of the next frame, in the order queued).
  void PushKey(Key key, bool down);
  /// Pointer down (down = true) or up at a position; the mouse's left button is pointer 0.
  void PushPointer(int id, glm::vec2 position, bool down);
  void PushPointerMove(int id, glm::vec2 position);
  /// The other mouse buttons (1 right, 2 middle); button 0 is pointer 0.
  void PushMouseButton(int button, bool down);
  void PushGamepadButton(GamepadButton button, bool down);
  /// The gamepad stick, -1..1 each, y up. Not a GUI event: the last value queued in a frame wins.
  void SetGamepadStick(glm::vec2 stick);
  /// Queues the release of everything held (the window lost focus).
  void ReleaseAll();
  /// Adds a source fed at the start of every frame; sources live with the system (across scene loads).
  void AddSource(std::shared_ptr<InputSource> source);
  void RemoveSource(const InputSource* source);

  /// Step 2 of the frame: feeds the sources, clears last frame's flags, then applies each queued event and runs
  /// one GUI pass (GuiEventType::Input) per event; pointer events also go to the UI system.
  void BeginFrame(float unscaledDt) override;

  // State of this frame.
  bool GetKey(Key key) const { return ValidKey(key) && keyHeld_[static_cast<size_t>(key)]; }
  bool GetKeyDown(Key key) const;
  bool GetKeyUp(Key key) const;
  /// Any key held.
  bool anyKey() const;
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  /// Last position of pointer 0 (the mouse), pixels.
  glm::vec2 mousePosition() const { return mousePosition_; }
  /// Pointers down this frame, plus those that went up in it (phase Ended), in the order they went down.
  int touchCount() const { return touchCount_; }
  /// A touch by index (0 .. touchCount - 1); out of range gives an empty touch.
  Input::Touch GetTouch(int index) const;
  /// Pointer with that id is down.
  bool PointerHeld(int id) const;
  /// Where the pointer with that id is (or was last seen).
  glm::vec2 PointerPosition(int id) const;
  bool GetButton(GamepadButton b) const;
  bool GetButtonDown(GamepadButton b) const;
  bool GetButtonUp(GamepadButton b) const;
  glm::vec2 gamepadStick() const { return stick_; }
  /// The event being applied during an Input GUI pass, else null.
  const InputEvent* currentEvent() const { return current_; }
  /// Events applied at the start of this frame.
  int eventsThisFrame() const { return eventsThisFrame_; }

  // Joysticks addressed by name (used by Joystick).
  void RegisterJoystick(Joystick& joystick);
  void UnregisterJoystick(Joystick& joystick);
  const std::vector<Joystick*>& joysticks() const { return joysticks_; }

 private:
  static bool ValidKey(Key k) { return k != Key::None && static_cast<int>(k) > 0 && static_cast<int>(k) < kKeyCount; }
  struct Pointer {
    int id = -1;  // -1: free slot
    bool held = false;
    bool downThisFrame = false;
    bool upThisFrame = false;
    bool movedThisFrame = false;
    glm::vec2 position{0.0f};
    glm::vec2 frameStart{0.0f};
    std::uint64_t order = 0;
  };
  void Apply(const InputEvent& e);
  Pointer* FindPointer(int id);
  const Pointer* FindPointer(int id) const;
  Pointer* AcquirePointer(int id);
  void BuildTouches();
  /// The slots ever taken: a slot is taken only when all before it are busy, so those past slotsUsed_ have never
  /// held a pointer (their id is still -1) and every walk over the pointers can stop there.
  std::span<Pointer> Slots() { return {pointers_.data(), slotsUsed_}; }
  std::span<const Pointer> Slots() const { return {pointers_.data(), slotsUsed_}; }

  std::vector<InputEvent> queue_;
  std::vector<InputEvent> applying_;
  std::vector<std::shared_ptr<InputSource>> sources_;
  // While the sources feed, each is called through a plain pointer (no count to raise and drop every frame):
  // a source removed then is kept here, alive, until the feeding is over.
  bool feeding_ = false;
  std::vector<std::shared_ptr<InputSource>> removedWhileFeeding_;
  std::vector<Joystick*> joysticks_;
  std::array<bool, kKeyCount> keyHeld_{}, keyDown_{}, keyUp_{};
  std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mouseUp_{};
  std::array<bool, kGamepadButtonCount> padHeld_{}, padDown_{}, padUp_{};
  std::array<Pointer, kMaxPointers> pointers_{};
  std::size_t slotsUsed_ = 0;  // see Slots
  std::array<Input::Touch, kMaxPointers> touches_{};
  int touchCount_ = 0;
  glm::vec2 mousePosition_{0.0f};
  glm::vec2 stick_{0.0f};
  const InputEvent* current_ = nullptr;
  int eventsThisFrame_ = 0;
  std::uint64_t pressCounter_ = 0;
};

}  // namespace eng
