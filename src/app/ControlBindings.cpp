// The keys are read from the state of the frame before (the sources are fed before this frame's events
// apply), which costs one frame of latency and makes scripted key presses reach the HUD like real ones.
#include "app/ControlBindings.h"

#include <stdexcept>

#include "platform/core/Runtime.h"
#include "platform/ui/RectTransform.h"

size_t ControlBindings::TargetOf(std::string name) {
  for (size_t i = 0; i < targets_.size(); ++i)
    if (targets_[i].name == name) return i;
  if (targets_.size() >= kMaxTargets) throw std::logic_error("at most four HUD buttons can be bound");
  targets_.push_back({std::move(name), kFirstPointer + static_cast<int>(targets_.size())});
  return targets_.size() - 1;
}

void ControlBindings::Bind(eng::Key key, std::string buttonObject) {
  bindings_.push_back({false, key, eng::GamepadButton::South, TargetOf(std::move(buttonObject))});
}

void ControlBindings::Bind(eng::GamepadButton button, std::string buttonObject) {
  bindings_.push_back({true, eng::Key::None, button, TargetOf(std::move(buttonObject))});
}

void ControlBindings::Feed(eng::InputSystem& input) {
  if (!eng::Runtime::HasCurrent()) return;
  eng::Runtime& runtime = eng::Runtime::Current();
  for (Target& t : targets_) {
    bool held = false;
    for (const Binding& b : bindings_)
      if (&targets_[b.target] == &t && (b.pad ? input.GetButton(b.button) : input.GetKey(b.key))) held = true;
    if (held && !t.pressed) {
      // Only a button that is on screen now can be pressed.
      eng::SceneObject* object = runtime.Find(t.name);
      auto* rect = object ? object->GetComponent<eng::RectTransform>() : nullptr;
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
