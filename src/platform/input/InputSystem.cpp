// Applying queued input: held state, one-frame flags, pointers as touches, the UI's pointer routing, GUI passes.
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/ui/UiSystem.h"

namespace eng {
namespace {

// Turns raw input calls into state that queries can read steadily through a frame. The Push
// methods and SetGamepadStick just queue events; BeginFrame lets the sources feed, clears the
// previous frame's flags, applies the queue in order and rebuilds the touch list. Held state lasts
// across frames, while down and up flags last one. Pointers live in reusable slots, and pointer 0
// doubles as the left mouse button. After each applied event other than a stick change, a GUI pass
// runs with current_ set to that event.
bool ValidButton(GamepadButton b) { return static_cast<int>(b) >= 0 && static_cast<int>(b) < kGamepadButtonCount; }

// Reacts to changes alone, so a repeated down sets no new flag. A press and release within one
// frame leave held false with both flags true, so a quick tap is not lost.
void Press(bool down, bool& held, bool& downFlag, bool& upFlag) {
  if (down && !held) {
    held = true;
    downFlag = true;
  } else if (!down && held) {
    held = false;
    upFlag = true;
  }
}

// NaN is handled first because clamp would let it through.
float Axis(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f); }

}  // namespace

InputSystem::InputSystem(Runtime& runtime) : System(runtime) {
  // Both buffers get room because BeginFrame swaps them and reuses their storage.
  queue_.reserve(64);
  applying_.reserve(64);
}

InputSystem::~InputSystem() = default;

void InputSystem::PushKey(Key key, bool down) {
  InputEvent e;
  e.type = InputEvent::Type::Key;
  e.key = key;
  e.down = down;
  queue_.push_back(e);
}

void InputSystem::PushPointer(int id, glm::vec2 position, bool down) {
  InputEvent e;
  e.type = down ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp;
  e.pointerId = id;
  e.position = position;
  e.down = down;
  queue_.push_back(e);
}

void InputSystem::PushPointerMove(int id, glm::vec2 position) {
  InputEvent e;
  e.type = InputEvent::Type::PointerMove;
  e.pointerId = id;
  e.position = position;
  queue_.push_back(e);
}

void InputSystem::PushMouseButton(int button, bool down) {
  if (button == 0) {
    // The left button travels as pointer 0, at the last applied mouse position, so it also
    // produces a touch and reaches the UI.
    PushPointer(0, mousePosition_, down);
    return;
  }
  InputEvent e;
  e.type = InputEvent::Type::MouseButton;
  e.pointerId = button;
  e.down = down;
  queue_.push_back(e);
}

void InputSystem::PushGamepadButton(GamepadButton button, bool down) {
  InputEvent e;
  e.type = InputEvent::Type::GamepadButton;
  e.button = button;
  e.down = down;
  queue_.push_back(e);
}

void InputSystem::SetGamepadStick(glm::vec2 stick) {
  InputEvent e;
  e.type = InputEvent::Type::GamepadStick;
  e.position = stick;
  queue_.push_back(e);
}

void InputSystem::ReleaseAll() {
  // Releases are queued like any others, so they take effect, with their up flags, when the queue
  // is next applied.
  for (int k = 1; k < kKeyCount; ++k)
    if (keyHeld_[static_cast<size_t>(k)]) PushKey(static_cast<Key>(k), false);
  // Starts at 1 because the left button is released through pointer 0 below.
  for (int b = 1; b < 3; ++b)
    if (mouseHeld_[static_cast<size_t>(b)]) PushMouseButton(b, false);
  for (const Pointer& p : Slots())
    if (p.id >= 0 && p.held) PushPointer(p.id, p.position, false);
  for (int b = 0; b < kGamepadButtonCount; ++b)
    if (padHeld_[static_cast<size_t>(b)]) PushGamepadButton(static_cast<GamepadButton>(b), false);
  if (stick_ != glm::vec2(0.0f)) SetGamepadStick({0, 0});
}

void InputSystem::AddSource(std::shared_ptr<InputSource> source) {
  if (source) sources_.push_back(std::move(source));
}

void InputSystem::RemoveSource(const InputSource* source) {
  // The slot is emptied, erased after feeding, so a source may remove itself (or another) while it feeds.
  for (auto& s : sources_)
    if (s.get() == source) {
      if (feeding_)
        removedWhileFeeding_.push_back(std::move(s));
      else
        s.reset();
    }
}

void InputSystem::BeginFrame(float) {
  // Read by index: a source may add sources while it feeds, and those feed in this frame too.
  feeding_ = true;
  for (size_t i = 0; i < sources_.size(); ++i)
    if (InputSource* s = sources_[i].get()) s->Feed(*this);
  // Only after the loop may removed sources be dropped and empty slots erased; erasing earlier
  // would shift the indices and skip a source.
  feeding_ = false;
  removedWhileFeeding_.clear();
  std::erase_if(sources_, [](const std::shared_ptr<InputSource>& s) { return !s; });

  keyDown_.fill(false);
  keyUp_.fill(false);
  mouseDown_.fill(false);
  mouseUp_.fill(false);
  padDown_.fill(false);
  padUp_.fill(false);
  for (Pointer& p : Slots()) {
    if (p.id < 0) continue;  // a free slot is cleared when it is taken
    // A pointer released last frame kept its slot so its Ended touch could be reported; now the
    // slot becomes free.
    if (!p.held) p.id = -1;
    p.downThisFrame = p.upThisFrame = p.movedThisFrame = false;
    // Movement in the coming frame is measured from here.
    p.frameStart = p.position;
  }

  // Events queued while these are applied (by listeners, GUI passes) wait for the next frame.
  applying_.swap(queue_);
  // Clears whatever the swap brought in while keeping its capacity.
  queue_.clear();
  eventsThisFrame_ = 0;
  for (size_t i = 0; i < applying_.size(); ++i) {
    // This reference stays valid during the GUI pass because new events go to queue_, not to
    // applying_.
    const InputEvent& e = applying_[i];
    Apply(e);
    ++eventsThisFrame_;
    if (e.type == InputEvent::Type::GamepadStick) continue;
    current_ = &e;
    runtime().GuiPass(GuiEventType::Input);
    current_ = nullptr;
  }
  applying_.clear();
  BuildTouches();
}

void InputSystem::Apply(const InputEvent& e) {
  // May be null, so each pointer case checks it; input works without a UI.
  UiSystem* ui = runtime().Find<UiSystem>();
  switch (e.type) {
    case InputEvent::Type::Key:
      if (ValidKey(e.key)) {
        const auto k = static_cast<size_t>(e.key);
        Press(e.down, keyHeld_[k], keyDown_[k], keyUp_[k]);
      }
      return;
    case InputEvent::Type::GamepadButton:
      if (ValidButton(e.button)) {
        const auto b = static_cast<size_t>(e.button);
        Press(e.down, padHeld_[b], padDown_[b], padUp_[b]);
      }
      return;
    case InputEvent::Type::GamepadStick:
      stick_ = {Axis(e.position.x), Axis(e.position.y)};
      return;
    case InputEvent::Type::MouseButton:
      if (e.pointerId >= 1 && e.pointerId < 3) {
        const auto b = static_cast<size_t>(e.pointerId);
        Press(e.down, mouseHeld_[b], mouseDown_[b], mouseUp_[b]);
      }
      return;
    case InputEvent::Type::PointerDown: {
      if (e.pointerId == 0) {
        mousePosition_ = e.position;
        // Done before a slot is sought, so the left button registers even when the slots are full.
        Press(true, mouseHeld_[0], mouseDown_[0], mouseUp_[0]);
      }
      Pointer* p = AcquirePointer(e.pointerId);
      if (!p) return;  // more fingers than slots: ignored
      // A second down for a held pointer moves it but keeps its place in the press order and sets
      // no new down flag.
      if (!p->held) {
        p->held = true;
        p->downThisFrame = true;
        p->order = ++pressCounter_;
        p->frameStart = e.position;
      }
      p->position = e.position;
      if (ui) ui->PointerDown(e.pointerId, e.position);
      return;
    }
    case InputEvent::Type::PointerMove: {
      if (e.pointerId == 0) mousePosition_ = e.position;
      Pointer* p = FindPointer(e.pointerId);
      // A mouse moving with no button pressed stops here: its position is updated, but it makes no
      // touch and the UI is not told.
      if (!p || !p->held) return;
      p->position = e.position;
      p->movedThisFrame = true;
      if (ui) ui->PointerMove(e.pointerId, e.position);
      return;
    }
    case InputEvent::Type::PointerUp: {
      if (e.pointerId == 0) {
        mousePosition_ = e.position;
        Press(false, mouseHeld_[0], mouseDown_[0], mouseUp_[0]);
      }
      Pointer* p = FindPointer(e.pointerId);
      if (!p || !p->held) return;
      // The id stays in the slot so BuildTouches can still report the pointer this frame.
      p->held = false;
      p->upThisFrame = true;
      p->position = e.position;
      if (ui) ui->PointerUp(e.pointerId, e.position);
      return;
    }
  }
}

InputSystem::Pointer* InputSystem::FindPointer(int id) {
  for (Pointer& p : Slots())
    if (p.id == id) return &p;
  return nullptr;
}

const InputSystem::Pointer* InputSystem::FindPointer(int id) const {
  for (const Pointer& p : Slots())
    if (p.id == id) return &p;
  return nullptr;
}

InputSystem::Pointer* InputSystem::AcquirePointer(int id) {
  if (id < 0) return nullptr;
  // A pointer pressed again in the frame of its release gets its old slot back.
  if (Pointer* p = FindPointer(id)) return p;
  for (std::size_t i = 0; i < pointers_.size(); ++i)
    if (Pointer& p = pointers_[i]; p.id < 0) {
      // Resets what the slot's last user left behind, such as its flags and order.
      p = Pointer{};
      p.id = id;
      // Tracks the highest slot ever taken: using index 2 raises it to at least 3, and it is not
      // lowered here.
      slotsUsed_ = std::max(slotsUsed_, i + 1);
      return &p;
    }
  return nullptr;
}

void InputSystem::BuildTouches() {
  touchCount_ = 0;
  for (const Pointer& p : Slots()) {
    if (p.id < 0 || !(p.held || p.upThisFrame)) continue;
    Input::Touch t;
    t.id = p.id;
    t.position = p.position;
    // Release is tested first, so a pointer pressed and released in the same frame reports Ended
    // and never Began.
    if (!p.held) {
      t.phase = Input::Touch::Ended;
    } else if (p.downThisFrame) {
      t.phase = Input::Touch::Began;
    } else if (p.movedThisFrame && p.position != p.frameStart) {
      t.phase = Input::Touch::Moved;
    } else {
      t.phase = Input::Touch::Stationary;
    }
    // Covers the whole frame however many moves arrived: from (10, 10) to (12, 15) gives (2, 5).
    t.deltaPosition = p.downThisFrame ? glm::vec2(0.0f) : p.position - p.frameStart;
    // In the order the pointers went down.
    int k = touchCount_++;
    // Insertion sort by press order, since slots are reused: if slot 0 holds order 5 and slot 1
    // order 3, the first touch shifts right. The lookup finds a pointer because listed touches
    // come from occupied slots.
    while (k > 0 && FindPointer(touches_[static_cast<size_t>(k - 1)].id)->order > p.order) {
      touches_[static_cast<size_t>(k)] = touches_[static_cast<size_t>(k - 1)];
      --k;
    }
    touches_[static_cast<size_t>(k)] = t;
  }
}

bool InputSystem::GetKeyDown(Key key) const { return ValidKey(key) && keyDown_[static_cast<size_t>(key)]; }
bool InputSystem::GetKeyUp(Key key) const { return ValidKey(key) && keyUp_[static_cast<size_t>(key)]; }

bool InputSystem::anyKey() const {
  // Counts keys and mouse buttons, including the left button that pointer 0 drives; gamepad
  // buttons do not count.
  return std::any_of(keyHeld_.begin(), keyHeld_.end(), [](bool b) { return b; }) ||
         std::any_of(mouseHeld_.begin(), mouseHeld_.end(), [](bool b) { return b; });
}

bool InputSystem::GetMouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[static_cast<size_t>(b)]; }
bool InputSystem::GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[static_cast<size_t>(b)]; }
bool InputSystem::GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[static_cast<size_t>(b)]; }

Input::Touch InputSystem::GetTouch(int index) const {
  // An index outside the current touches gives a default Touch.
  if (index < 0 || index >= touchCount_) return {};
  return touches_[static_cast<size_t>(index)];
}

bool InputSystem::PointerHeld(int id) const {
  const Pointer* p = FindPointer(id);
  return p && p->held;
}

glm::vec2 InputSystem::PointerPosition(int id) const {
  if (const Pointer* p = FindPointer(id)) return p->position;
  // Once its slot is freed, pointer 0 still answers with the mouse position, while other ids give
  // zero.
  return id == 0 ? mousePosition_ : glm::vec2(0.0f);
}

bool InputSystem::GetButton(GamepadButton b) const { return ValidButton(b) && padHeld_[static_cast<size_t>(b)]; }
bool InputSystem::GetButtonDown(GamepadButton b) const { return ValidButton(b) && padDown_[static_cast<size_t>(b)]; }
bool InputSystem::GetButtonUp(GamepadButton b) const { return ValidButton(b) && padUp_[static_cast<size_t>(b)]; }

void InputSystem::RegisterJoystick(Joystick& joystick) {
  // Registering twice has no further effect. The address is stored without ownership, so a
  // joystick must be unregistered before it is destroyed.
  if (std::find(joysticks_.begin(), joysticks_.end(), &joystick) == joysticks_.end()) joysticks_.push_back(&joystick);
}

void InputSystem::UnregisterJoystick(Joystick& joystick) { std::erase(joysticks_, &joystick); }

}  // namespace eng
