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
  if (Remembered()) return remembered_.frame;
  const UiFrame frame = FrameNow();
  Remember(frame);
  return frame;
}

UiFrame RectTransform::FrameNow() const {
  if (gameObject().GetComponent<Canvas>()) return ScreenFrame();
  return PlacedFrame();
}

void RectTransform::Remember(const UiFrame& frame) const {
  RememberedFrame& r = remembered_;
  r.depth = 0;
  // The transforms FrameNow walks: up to the first object with a Canvas, or to the top of the scene.
  int depth = 0;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    if (depth == kRememberedDepth) return;
    const SceneObject& o = t->gameObject();
    const RectTransform* rt = o.GetComponent<RectTransform>();
    r.links[depth++] = {t, t->version(), rt, rt ? rt->version() : 0u};
    if (o.GetComponent<Canvas>()) break;
  }
  r.frame = frame;
  r.componentSetVersion = SceneObject::componentSetVersion();
  r.screenWidth = Screen::width();
  r.screenHeight = Screen::height();
  r.depth = depth;
}

bool RectTransform::Remembered() const {
  const RememberedFrame& r = remembered_;
  if (r.depth == 0 || r.componentSetVersion != SceneObject::componentSetVersion() ||
      r.screenWidth != Screen::width() || r.screenHeight != Screen::height())
    return false;
  // A re-parenting shows in the version of the transform moved, so the chain is still the one walked.
  for (int i = 0; i < r.depth; ++i) {
    const Link& l = r.links[i];
    if (l.transform->version() != l.transformVersion || (l.rect && l.rect->version() != l.rectVersion)) return false;
  }
  return true;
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
