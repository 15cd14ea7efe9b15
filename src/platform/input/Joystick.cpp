// Joystick axes: a drag in the area first, then the keys, then the gamepad stick.
#include "platform/input/Joystick.h"

#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/RectTransform.h"

namespace eng {
namespace {

// Shortens only vectors longer than 1 and keeps their direction, so a zero vector is never divided
// by its length.
glm::vec2 LimitToDisc(glm::vec2 v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  return len > 1.0f ? v / len : v;
}

}  // namespace

void Joystick::OnEnable() { runtime().Get<InputSystem>().RegisterJoystick(*this); }

// Clearing the drag keeps a joystick that is enabled again from reporting the old offset.
void Joystick::OnDisable() {
  if (auto* input = runtime().Find<InputSystem>()) input->UnregisterJoystick(*this);
  dragPointer_ = -1;
}

glm::vec2 Joystick::DragAxes() const {
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return glm::vec2(0.0f);
  const Rect r = rt->ScreenRect();
  const glm::vec2 half = r.size() * 0.5f;
  // An area without width or height would make the division below divide by zero.
  if (half.x <= 0 || half.y <= 0) return glm::vec2(0.0f);
  // With an area of 200 x 100, a drag of (50, 25) from the press point gives (0.5, 0.5).
  return LimitToDisc((dragPoint_ - pressPoint_) / half);
}

glm::vec2 Joystick::Axes() const {
  // A held drag wins even at zero offset, so keys and stick are ignored until the pointer goes up.
  if (dragPointer_ >= 0) return DragAxes();
  const InputSystem* input = runtime().Find<InputSystem>();
  if (!input) return glm::vec2(0.0f);
  auto held = [&](Key a, Key b) { return input->GetKey(a) || input->GetKey(b); };
  // Opposite keys cancel; if both axes end at 0, the stick is read instead.
  glm::vec2 keys{(held(Key::D, Key::Right) ? 1.0f : 0.0f) - (held(Key::A, Key::Left) ? 1.0f : 0.0f),
                 (held(Key::W, Key::Up) ? 1.0f : 0.0f) - (held(Key::S, Key::Down) ? 1.0f : 0.0f)};
  // Doubling changes nothing for one key, as (2, 0) is cut back to (1, 0); two keys give (2, 2),
  // cut to about (0.71, 0.71).
  if (keys != glm::vec2(0.0f)) return LimitToDisc(keys * 2.0f);  // a diagonal has length 1
  const glm::vec2 stick = input->gamepadStick();
  if (std::sqrt(stick.x * stick.x + stick.y * stick.y) < kDeadZone) return glm::vec2(0.0f);
  return LimitToDisc(stick);
}

void Joystick::SetKnob(RectTransform* knob) { knob_ = Ref<RectTransform>(knob); }

void Joystick::LateUpdate() {
  RectTransform* knob = knob_.get();
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!knob || !rt) return;
  knob->SetAnchoredPosition(Axes() * rt->sizeDelta() * 0.5f);
}

void Joystick::OnPointerDown(const PointerEvent& e) {
  dragPointer_ = e.pointerId;
  // Both points start equal, so the axes are 0 until the pointer moves, wherever in the area it
  // went down.
  pressPoint_ = dragPoint_ = e.position;
}

void Joystick::OnPointerDrag(const PointerEvent& e) {
  // Other pointers are ignored, so a second finger's drag cannot move the stick.
  if (e.pointerId == dragPointer_) dragPoint_ = e.position;
}

void Joystick::OnPointerUp(const PointerEvent& e, bool) {
  if (e.pointerId == dragPointer_) dragPointer_ = -1;
}

Joystick* Joystick::Find(std::string_view name) {
  if (!Runtime::HasCurrent()) return nullptr;
  const InputSystem* input = Runtime::Current().Find<InputSystem>();
  if (!input) return nullptr;
  for (Joystick* j : input->joysticks())
    if (j->joystickName == name && j->isActiveAndEnabled()) return j;
  return nullptr;
}

float Joystick::GetHorizontalAxis(std::string_view name) {
  const Joystick* j = Find(name);
  return j ? j->HorizontalAxis() : 0.0f;
}

float Joystick::GetVerticalAxis(std::string_view name) {
  const Joystick* j = Find(name);
  return j ? j->VerticalAxis() : 0.0f;
}

glm::vec2 Joystick::GetAxes(std::string_view name) {
  const Joystick* j = Find(name);
  return j ? j->Axes() : glm::vec2(0.0f);
}

}  // namespace eng
