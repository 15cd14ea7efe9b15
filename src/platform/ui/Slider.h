// A UI slider: a value in 0..1 with change listeners; dragging the pointer across its rect sets the value.
// An optional fill image shows the value as its fill amount (loading bars, volume).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Event.h"
#include "platform/ui/PointerHandler.h"

namespace eng {

class Image;

class Slider : public Component, public PointerHandler {
 public:
  /// Runs with the new value whenever the value changes.
  EventFloat onValueChanged;

  float value() const { return value_; }
  /// Clamped to 0..1 (a NaN reads as 0); runs the listeners when the value changes.
  void SetValue(float v);
  /// Sets the value without running the listeners.
  void SetValueWithoutNotify(float v);

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }

  /// The image whose fill amount follows the value (optional).
  void SetFillImage(Image* image);
  Image* fillImage() const { return fill_.get(); }

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;

 private:
  void SetFromPointer(glm::vec2 position);
  void Apply(float v, bool notify);
  float value_ = 0.0f;
  bool interactable_ = true;
  Ref<Image> fill_;
};

}  // namespace eng
