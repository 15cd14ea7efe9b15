// Draw order, hit testing and the routing of each pointer to the element it pressed.
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace eng {
namespace {

constexpr int kMaxDepth = 256;  // guards the walk against a runaway hierarchy

// Lower sort orders come first, and equal ones fall back to the object's serial, so the result
// does not depend on the order of registration.
bool Before(const Canvas* a, const Canvas* b) {
  if (a->sortOrder() != b->sortOrder()) return a->sortOrder() < b->sortOrder();
  return a->gameObject().serial() < b->gameObject().serial();
}

// A canvas below another enabled one is reached by that one's walk and would be visited twice as a
// root. Disabled ancestors do not count.
bool HasCanvasAncestor(const Canvas& c) {
  for (const Transform* t = c.transform().parent(); t; t = t->parent())
    if (auto* other = t->gameObject().GetComponent<Canvas>(); other && other->isActiveAndEnabled()) return true;
  return false;
}

}  // namespace

UiSystem::UiSystem(Runtime& runtime) : System(runtime) {
  draw_.reserve(64);
  hits_.reserve(64);
  presses_.reserve(16);
}

UiSystem::~UiSystem() = default;

void UiSystem::Register(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void UiSystem::Unregister(Canvas& canvas) { std::erase(canvases_, &canvas); }

// The reference points at draw_, which the next Rebuild clears, including the one a Raycast
// starts.
const std::vector<UiDrawItem>& UiSystem::DrawList() {
  Rebuild(true);
  return draw_;
}

// Collects hit entries in both modes; draw only decides whether draw items and rotations are
// worked out as well.
void UiSystem::Rebuild(bool draw) {
  draw_.clear();
  hits_.clear();
  sorted_.clear();
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled() && !HasCanvasAncestor(*c)) sorted_.push_back(c);
  // Insertion sort: stable, and no scratch memory.
  for (size_t i = 1; i < sorted_.size(); ++i)
    for (size_t k = i; k > 0 && Before(sorted_[k], sorted_[k - 1]); --k) std::swap(sorted_[k], sorted_[k - 1]);
  for (Canvas* c : sorted_) Visit(c->gameObject(), *c, RectTransform::ScreenFrame(), 0, 0.0f, draw);
}

// Adds an object before its children and siblings in order, so later entries lie on top of earlier
// ones. Leaving early skips the whole subtree.
void UiSystem::Visit(SceneObject& object, Canvas& canvas, const UiFrame& parentFrame, int depth, float rotation,
                     bool draw) {
  if (depth > kMaxDepth || object.destroyPending() || !object.activeInHierarchy()) return;
  if (draw) rotation += object.transform().localEulerAngles().z;  // hit rects are not turned
  const RectTransform* rt = object.GetComponent<RectTransform>();
  // A canvas object covers the screen; an object without a RectTransform is passed through.
  const bool isCanvas = object.GetComponent<Canvas>() != nullptr;
  // A nested canvas starts again from the screen frame and ignores its parent's.
  const UiFrame frame = isCanvas ? RectTransform::ScreenFrame() : rt ? rt->FrameIn(parentFrame) : parentFrame;
  if (rt || isCanvas) {
    const Rect rect = RectTransform::RectOf(frame);
    const glm::vec2 pivot = rt ? rt->pivot() : glm::vec2(0.5f);
    bool graphic = false;
    for (const auto& c : object.components()) {
      if (c.get() == rt) continue;  // the rect itself is neither a graphic nor a handler: no cast needed
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (!g || !g->isActiveAndEnabled()) continue;
      graphic = true;
      if (draw) draw_.push_back({g, &canvas, rect, frame.scale, rotation, pivot});
      if (g->raycastTarget()) hits_.push_back({g, rect});
    }
    // Without an enabled graphic, a handler can still be hit through its rect. One entry per
    // object is enough, since Raycast looks up the handler itself.
    if (!graphic) {
      for (const auto& c : object.components()) {
        if (c.get() == rt || !dynamic_cast<PointerHandler*>(c.get()) || !c->isActiveAndEnabled()) continue;
        hits_.push_back({c.get(), rect});
        break;
      }
    }
  }
  Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i)
    Visit(t.GetChild(i)->gameObject(), canvas, frame, depth + 1, rotation, draw);
}

UiHit UiSystem::Raycast(glm::vec2 screenPoint) {
  Rebuild(false);
  UiHit hit;
  // Walks from the topmost entry down. The first rect containing the point decides, even if no
  // handler is found above it, so a raycast graphic blocks whatever lies beneath.
  for (size_t i = hits_.size(); i-- > 0;) {
    if (!hits_[i].rect.Contains(screenPoint)) continue;
    hit.element = hits_[i].element;
    break;
  }
  if (!hit.element) return hit;
  // The press goes to the nearest handler on the element's object or above it.
  int depth = 0;
  for (const Transform* t = &hit.element->transform(); t && depth < kMaxDepth; t = t->parent(), ++depth) {
    for (const auto& c : t->gameObject().components()) {
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      if (!h || !c->isActiveAndEnabled()) continue;
      hit.handler = h;
      hit.handlerComponent = c.get();
      return hit;
    }
  }
  return hit;
}

UiSystem::Press* UiSystem::FindPress(int pointerId) {
  for (auto& p : presses_)
    if (p.pointerId == pointerId) return &p;
  return nullptr;
}

Component* UiSystem::PointerOwner(int pointerId) const {
  for (const auto& p : presses_)
    if (p.pointerId == pointerId) return p.handler.get();
  return nullptr;
}

void UiSystem::PointerDown(int pointerId, glm::vec2 position) {
  if (FindPress(pointerId)) PointerUp(pointerId, position);  // its release was lost
  const UiHit hit = Raycast(position);
  if (!hit.handler) return;
  // Recorded before the handler runs, so PointerOwner already answers during OnPointerDown.
  presses_.push_back({pointerId, Ref<Component>(hit.handlerComponent), hit.handler, position});
  const PointerEvent e{pointerId, position, position};
  PointerHandler* h = hit.handler;
  runtime().Call(*hit.handlerComponent, "OnPointerDown", [&] { h->OnPointerDown(e); });
}

void UiSystem::PointerMove(int pointerId, glm::vec2 position) {
  Press* p = FindPress(pointerId);
  if (!p) return;
  Component* c = p->handler.get();
  // The press stays recorded while its handler is inactive, so drags resume if it is enabled again
  // before the release.
  if (!c || !c->isActiveAndEnabled()) return;
  PointerHandler* h = p->handlerInterface;
  // The event copies what it needs from the press, because a handler that starts or ends presses
  // can move the elements of presses_ and leave p dangling.
  const PointerEvent e{pointerId, position, p->pressPosition};
  runtime().Call(*c, "OnPointerDrag", [&] { h->OnPointerDrag(e); });
}

void UiSystem::PointerUp(int pointerId, glm::vec2 position) {
  Press* p = FindPress(pointerId);
  if (!p) return;
  const Ref<Component> owner = p->handler;
  PointerHandler* h = p->handlerInterface;
  const PointerEvent e{pointerId, position, p->pressPosition};
  // Erased before the callback, so the handler sees the pointer as free and a nested PointerUp for
  // the same id does nothing. p is invalid from here on, hence the copies above.
  std::erase_if(presses_, [&](const Press& q) { return q.pointerId == pointerId; });
  Component* c = owner.get();
  // Unlike a drag, the release also reaches a handler that has become inactive, so it can end its
  // pressed state.
  if (!c) return;
  // Compares handlers rather than elements: a release over another child of the same button still
  // counts as over it.
  const bool over = Raycast(position).handlerComponent == c;
  runtime().Call(*c, "OnPointerUp", [&] { h->OnPointerUp(e, over); });
}

}  // namespace eng
