// The keys are read from the state of the frame before (the sources are fed before this frame's events
// apply), which costs one frame of latency and makes scripted key presses reach the HUD like real ones.
#include "app/ControlBindings.h"

#include <stdexcept>

#include "platform/core/Runtime.h"
#include "platform/ui/RectTransform.h"
#include "scenes/BackKey.h"

size_t ControlBindings::TargetOf(const std::vector<std::string>& names) {
  if (names.empty()) throw std::logic_error("a control needs at least one button name");
  for (size_t i = 0; i < targets_.size(); ++i)
    if (targets_[i].names == names) return i;
  if (targets_.size() >= kMaxTargets) throw std::logic_error("at most four HUD controls can be bound");
  targets_.push_back({names, kFirstPointer + static_cast<int>(targets_.size())});
  return targets_.size() - 1;
}

void ControlBindings::Bind(eng::Key key, std::string buttonObject) {
  Bind(key, std::vector<std::string>{std::move(buttonObject)});
}

void ControlBindings::Bind(eng::GamepadButton button, std::string buttonObject) {
  Bind(button, std::vector<std::string>{std::move(buttonObject)});
}

void ControlBindings::Bind(eng::Key key, const std::vector<std::string>& anyOf) {
  bindings_.push_back({false, key, eng::GamepadButton::South, TargetOf(anyOf)});
}

void ControlBindings::Bind(eng::GamepadButton button, const std::vector<std::string>& anyOf) {
  bindings_.push_back({true, eng::Key::None, button, TargetOf(anyOf)});
}

void ControlBindings::Feed(eng::InputSystem& input) {
  if (!eng::Runtime::HasCurrent()) return;
  eng::Runtime& runtime = eng::Runtime::Current();
  // An Escape that closed an ad or a prompt over the pages (the frame before) presses nothing under it.
  const BackKeyOverPages* backKey =
      input.GetKey(eng::Key::Escape) ? runtime.FindObjectOfType<BackKeyOverPages>() : nullptr;
  const bool escapeTaken = backKey && backKey->tookLastPress();
  for (Target& t : targets_) {
    bool held = false;
    for (const Binding& b : bindings_) {
      if (&targets_[b.target] != &t) continue;
      const bool down = b.pad ? input.GetButton(b.button) : input.GetKey(b.key);
      if (down && !(!b.pad && b.key == eng::Key::Escape && escapeTaken)) held = true;
    }
    if (held && !t.pressed) {
      // Only a button that is on screen now can be pressed.
      eng::RectTransform* rect = nullptr;
      for (const std::string& name : t.names) {
        eng::SceneObject* object = runtime.Find(name);
        if (object && (rect = object->GetComponent<eng::RectTransform>())) break;
      }
      if (!rect) continue;
      t.at = rect->ScreenRect().center();
      input.PushPointer(t.pointerId, t.at, true);
      t.pressed = true;
    } else if (!held && t.pressed) {
      input.PushPointer(t.pointerId, t.at, false);
      t.pressed = false;
    }
  }
}
