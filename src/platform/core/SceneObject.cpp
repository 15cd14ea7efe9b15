// Scene objects and the wake/enable/disable rules that follow their activity.
#include "platform/core/SceneObject.h"

#include "platform/core/Runtime.h"

namespace eng {

SceneObject::SceneObject(Runtime& runtime, std::string name, std::uint64_t serial)
    : runtime_(runtime), name_(std::move(name)), serial_(serial), transform_(*this) {}

SceneObject::~SceneObject() {
  // Components die before the transform they reach through gameObject().
  ++componentSetVersion_;  // its components go, and with it the object a cache may name
  components_.clear();
}

bool SceneObject::persistent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (t->gameObject().persistent_) return true;
  return false;
}

void SceneObject::SetActive(bool active) {
  if (active == active_) return;
  const bool was = activeInHierarchy();
  active_ = active;
  RefreshActiveInHierarchy();
  HierarchyActivityChanged(was);
}

void SceneObject::RefreshActiveInHierarchy() {
  const Transform* parent = transform_.parent();
  activeInHierarchy_ = active_ && (!parent || parent->gameObject().activeInHierarchy_);
  RefreshComponentsLive();
  for (Transform* child : transform_.children_) child->gameObject().RefreshActiveInHierarchy();
}

void SceneObject::HierarchyActivityChanged(bool wasActiveInHierarchy) {
  const bool now = activeInHierarchy();
  if (now == wasActiveInHierarchy || runtime_.building()) return;
  ApplyActivity(now, true);
}

void SceneObject::RefreshComponentsLive() {
  for (const auto& c : components_) c->RefreshLive();
}

void SceneObject::ApplyActivity(bool nowActive, bool root) {
  // Below the object that changed, only objects whose own flag is set change with their ancestor.
  if ((!root && !active_) || destroyPending_) return;
  if (nowActive) {
    for (size_t i = 0; i < components_.size(); ++i) runtime_.RunAwake(*components_[i]);
    for (size_t i = 0; i < components_.size(); ++i) runtime_.RunEnable(*components_[i]);
  } else {
    for (size_t i = 0; i < components_.size(); ++i) {
      runtime_.RunDisable(*components_[i]);
      runtime_.StopRoutinesOf(*components_[i]);
    }
  }
  for (int i = 0; i < transform_.childCount(); ++i) transform_.GetChild(i)->gameObject().ApplyActivity(nowActive, false);
}

void SceneObject::Attach(std::unique_ptr<Component> c, std::uint8_t hooks, const void* typeKey,
                         const hooks::Calls* calls) {
  c->object_ = this;
  c->hooks_ = hooks;
  c->typeKey_ = typeKey;
  c->calls_ = calls;
  ++componentSetVersion_;
  Component& ref = *c;
  components_.push_back(std::move(c));
  runtime_.RegisterComponent(ref);
}

}  // namespace eng
