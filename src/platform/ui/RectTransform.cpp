// Rect placement: anchor point in the parent rect, pivot offset by the local position, scale about the pivot.
#include "platform/ui/RectTransform.h"

#include <utility>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Screen.h"
#include "platform/ui/Canvas.h"

namespace eng {

glm::vec2 RectTransform::anchoredPosition() const {
  const glm::vec3& p = transform().localPosition();
  return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
  const glm::vec3& p = transform().localPosition();
  transform().SetLocalPosition({position.x, position.y, p.z});
}

UiFrame RectTransform::ScreenFrame() {
  return {glm::vec2(0.0f), glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())),
          glm::vec2(1.0f)};
}

UiFrame RectTransform::ParentFrameOf(const SceneObject& object) {
  // Objects without a RectTransform between UI elements are passed through, as if they were not there.
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const SceneObject& o = t->gameObject();
    if (o.GetComponent<Canvas>()) return ScreenFrame();
    if (const auto* rt = o.GetComponent<RectTransform>()) return rt->PlacedFrame();
  }
  return ScreenFrame();
}

UiFrame RectTransform::Frame() const {
  if (gameObject().GetComponent<Canvas>()) return ScreenFrame();
  return PlacedFrame();
}

UiFrame RectTransform::PlacedFrame() const {
  const Transform* parent = transform().parent();
  return Place(parent ? ParentFrameOf(parent->gameObject()) : ScreenFrame());
}

UiFrame RectTransform::FrameIn(const UiFrame& p) const {
  if (gameObject().GetComponent<Canvas>()) return ScreenFrame();
  return Place(p);
}

UiFrame RectTransform::Place(const UiFrame& p) const {
  const glm::vec2 anchorLo = anchorMin_ * p.size;
  const glm::vec2 anchorHi = anchorMax_ * p.size;
  const glm::vec2 size = (anchorMax_ - anchorMin_) * p.size + sizeDelta_;
  const glm::vec2 reference = anchorLo + (anchorHi - anchorLo) * pivot_;
  const glm::vec2 pivotInParent = reference + anchoredPosition();
  const glm::vec3& ls = transform().localScale();
  const glm::vec2 scale = p.scale * glm::vec2(ls.x, ls.y);
  const glm::vec2 pivotOnScreen = p.origin + p.scale * pivotInParent;
  return {pivotOnScreen - pivot_ * size * scale, size, scale};
}

Rect RectTransform::RectOf(const UiFrame& f) {
  Rect r{f.origin.x, f.origin.y, f.size.x * f.scale.x, f.size.y * f.scale.y};
  // A mirrored element (negative scale) still covers a normal rect.
  if (r.width < 0) {
    r.x += r.width;
    r.width = -r.width;
  }
  if (r.height < 0) {
    r.y += r.height;
    r.height = -r.height;
  }
  return r;
}

Rect RectTransform::ScreenRect() const { return RectOf(Frame()); }

}  // namespace eng
