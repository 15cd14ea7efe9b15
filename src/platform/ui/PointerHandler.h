// What a UI element implements to receive the pointer: press, drag and release of one pointer (mouse or finger).
// The UI system routes a press to the topmost hit element's nearest handler and keeps sending it that pointer.
#pragma once

#include <glm/glm.hpp>

namespace eng {

struct PointerEvent {
  int pointerId = 0;
  glm::vec2 position{0.0f};       // pixels, origin bottom-left
  glm::vec2 pressPosition{0.0f};  // where this pointer went down
};

/// Implemented by components (Button, Slider, Joystick); only live, enabled handlers receive events.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  /// The pointer went down over this element (it was the topmost hit).
  virtual void OnPointerDown(const PointerEvent&) {}
  /// The pointer this element holds moved.
  virtual void OnPointerDrag(const PointerEvent&) {}
  /// The pointer this element holds went up; over is true when this element is still the topmost hit there.
  virtual void OnPointerUp(const PointerEvent&, bool /*over*/) {}
};

}  // namespace eng
