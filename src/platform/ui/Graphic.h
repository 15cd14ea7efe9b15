// The base of drawn UI elements (texts, images): a colour and whether the element catches the pointer.
// Drawn when enabled on an active object under an enabled Canvas, placed by the object's RectTransform.
#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace eng {

class RectTransform;

class Graphic : public Component {
 public:
  const Color& color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  /// Whether the element catches the pointer (blocking what lies under it); default true.
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }
  /// The RectTransform of the object, or null (then the element is neither drawn nor hit).
  RectTransform* rectTransform() const;

 private:
  Color color_ = Color::White();
  bool raycastTarget_ = true;
};

}  // namespace eng
