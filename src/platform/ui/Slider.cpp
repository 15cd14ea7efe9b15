/*
 * Routes pointer positions and direct calls into Apply, which clamps, stores the value and updates
 * the fill image before the listeners run.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace eng {
namespace {
// NaN passes through std::clamp and compares unequal to any stored value, so it is mapped to 0
// first.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void Slider::SetValue(float v) { Apply(v, true); }
void Slider::SetValueWithoutNotify(float v) { Apply(v, false); }

void Slider::Apply(float v, bool notify) {
  v = Clamp01(v);
  const bool changed = v != value_;
  value_ = v;
  if (Image* fill = fill_.get()) fill->SetFillAmount(value_);
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetFillImage(Image* image) {
  fill_ = Ref<Image>(image);
  if (image) image->SetFillAmount(value_);
}

void Slider::SetFromPointer(glm::vec2 position) {
  if (!interactable_) return;
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const Rect r = rt->ScreenRect();
  if (r.width <= 0) return;
  // A pointer beyond the rect gives a ratio outside 0..1, which Apply clamps: 250 pixels into a
  // width of 200 is 1.25, stored as 1.
  SetValue((position.x - r.x) / r.width);
}

void Slider::OnPointerDown(const PointerEvent& e) { SetFromPointer(e.position); }
void Slider::OnPointerDrag(const PointerEvent& e) { SetFromPointer(e.position); }

}  // namespace eng
