// A scene object: name, tag, active flag, transform, and the components it owns.
// Objects are created through the runtime and destroyed at the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/ComponentHooks.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace eng {

class Component;
class Runtime;

class SceneObject : public Object {
 public:
  SceneObject(Runtime& runtime, std::string name, std::uint64_t serial);
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Runtime& runtime() const { return runtime_; }
  /// Creation order within the runtime; lookups return objects in this order.
  std::uint64_t serial() const { return serial_; }

  bool activeSelf() const { return active_; }
  /// Active and every ancestor active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activates or deactivates; components of the subtree get their wake, enable and disable hooks.
  void SetActive(bool active);

  /// Keeps the object (and its children) alive across scene loads.
  void DontDestroyOnLoad() { persistent_ = true; }
  bool persistent() const;
  /// True once destroyed (the object itself goes at the end of the frame).
  bool destroyPending() const { return destroyPending_; }

  /// Creates a component; it is woken at once unless the scene is being built or the object is inactive.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c), hooks::Of<T>(), KeyOf<T>(), &hooks::DirectCalls<T>::kCalls);
    return ref;
  }

  /// The first component of type T (or derived), or null.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = As<T>(c.get())) return t;
    return nullptr;
  }
  /// GetComponent<T>(), remembered in `kept` for the next ask. Components are only ever added after the others,
  /// so the first T found on an object is still its first while it lives: one alive in `kept` and on this object
  /// is what GetComponent would find again.
  template <class T>
  T* GetKeptComponent(Ref<T>& kept) const {
    T* c = kept.get();
    if (!c || &c->gameObject() != this) {
      c = GetComponent<T>();
      kept = c;
    }
    return c;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = As<T>(c.get())) out.push_back(t);
    return out;
  }
  /// Searches this object, then its descendants depth first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (int i = 0; i < transform_.childCount(); ++i)
      if (auto* t = transform_.GetChild(i)->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_)
      if (auto* t = As<T>(c.get())) out.push_back(t);
    for (int i = 0; i < transform_.childCount(); ++i)
      transform_.GetChild(i)->gameObject().GetComponentsInChildren<T>(out, includeInactive);
  }
  /// Searches this object, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// Counts the components attached to and released from any object, and the objects deleted: while it stays
  /// the same, every object lives on with the components it had (what a cache of lookups by type relies on).
  static std::uint64_t componentSetVersion() { return componentSetVersion_; }

 private:
  friend class Runtime;
  friend class Transform;
  friend class Component;
  /// A key unique to class T within the program: the address of a variable of its own.
  template <class T>
  static const void* KeyOf() {
    static constexpr char key = 0;
    return &key;
  }
  /// c as a T, or null. A final class has no subclasses, so the class the component was made as (its key, set
  /// when it was attached) answers at the cost of a comparison; other classes need dynamic_cast.
  template <class T, class C>
  static T* As(C* c) {
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_final_v<Plain>) {
      return c->typeKey_ == KeyOf<Plain>() ? static_cast<T*>(c) : nullptr;
    } else {
      return dynamic_cast<T*>(c);
    }
  }
  /// hooks: the per-frame hooks the component's class overrides (hooks::Of); typeKey: its class (KeyOf);
  /// calls: those hooks as plain functions (hooks::DirectCalls).
  void Attach(std::unique_ptr<Component> c, std::uint8_t hooks, const void* typeKey, const hooks::Calls* calls);
  /// Runs wake/enable/disable hooks after the object's effective activity may have changed.
  void HierarchyActivityChanged(bool wasActiveInHierarchy);
  /// Recomputes activeInHierarchy_ of the object and its subtree after its flag or its parent changed.
  void RefreshActiveInHierarchy();
  /// Recomputes the live flag of each component after the object's activity or destruction changed.
  void RefreshComponentsLive();
  void ApplyActivity(bool nowActive, bool root);

  static inline std::uint64_t componentSetVersion_ = 0;
  Runtime& runtime_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::uint64_t serial_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
  // active_ and every ancestor's: read every frame for every component, so it is kept up to date by the only
  // two changes that can alter it (SetActive and Transform::SetParent) rather than found by walking the chain.
  bool activeInHierarchy_ = true;
  bool persistent_ = false;
  bool destroyPending_ = false;
};

}  // namespace eng
