// An on-screen joystick addressed by name ("UjoyStick"): axes -1..1 from a drag in its area, keys or the gamepad.
// Needs a RectTransform under a Canvas for the drag; keys and the stick work without one.
#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/PointerHandler.h"

namespace eng {

class RectTransform;

/// Axes, in order of precedence: a pointer drag that began inside the area (offset from the press point divided by
/// half the area's size, limited to the unit disc); else the keys W/A/S/D and the arrows (a diagonal has length 1);
/// else the gamepad stick outside a small dead zone.
class Joystick final : public Component, public PointerHandler {
 public:
  static constexpr float kDeadZone = 0.15f;

  std::string joystickName = "UjoyStick";

  float HorizontalAxis() const { return Axes().x; }
  float VerticalAxis() const { return Axes().y; }
  /// Both axes of this frame.
  glm::vec2 Axes() const;
  /// True while a pointer drags the stick.
  bool dragging() const { return dragPointer_ >= 0; }

  /// The knob moved to show the axes (optional; its anchored position becomes axes x half the area).
  void SetKnob(RectTransform* knob);

  /// The first live joystick with the name, or null.
  static Joystick* Find(std::string_view name);
  /// The axes of the named joystick; 0 when there is none.
  static float GetHorizontalAxis(std::string_view name);
  static float GetVerticalAxis(std::string_view name);
  /// Both axes of the named joystick at once (x horizontal, y vertical); 0 when there is none.
  static glm::vec2 GetAxes(std::string_view name);

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e, bool over) override;

 private:
  glm::vec2 DragAxes() const;
  int dragPointer_ = -1;
  glm::vec2 pressPoint_{0.0f};
  glm::vec2 dragPoint_{0.0f};
  Ref<RectTransform> knob_;
};

}  // namespace eng
