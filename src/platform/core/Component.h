// The base of every behaviour: engine hooks, resumable routines and named timers.
// A component belongs to one scene object; everything else refers to it through Ref<T>.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/ComponentHooks.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace eng {

class SceneObject;
class Transform;
class Runtime;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& gameObject() const { return *object_; }
  Transform& transform() const;
  /// The name of the object that carries the component.
  const std::string& name() const;
  Runtime& runtime() const;

  bool enabled() const { return enabled_; }
  /// Enables or disables the component; the enable/disable hooks run when the object is active.
  void SetEnabled(bool enabled);
  /// Enabled, on an active object, and woken.
  bool isActiveAndEnabled() const { return enabled_ && awoken_ && !destroyPending_ && ObjectActive(); }
  /// True once the component or its object was destroyed (it goes at the end of the frame).
  bool destroyPending() const;

  template <class T>
  T* GetComponent() const;

  // Engine hooks: override what the behaviour needs.
  /// Once, when the component is created (or first activated); before any Start.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  /// Once, before the component's first per-frame step.
  virtual void Start() {}
  /// Every frame while active and enabled.
  virtual void Update() {}
  /// Every frame after all Update calls, animators and tweens.
  virtual void LateUpdate() {}
  /// Immediate-mode GUI pass: twice per frame (layout, repaint) plus once per input event.
  virtual void OnGUI() {}
  virtual void OnCollisionEnter(const Collision&) {}
  /// On every fixed step while two colliders touch.
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  /// Once, when the component or its object is destroyed (only if it was woken).
  virtual void OnDestroy() {}

  // Routines.
  /// Runs the routine at once up to its first wait, then resumes it from the runtime.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();
  bool IsRunning(RoutineId id) const;

  // Named timers on game time; frozen while the time scale is 0; dropped with the component.
  /// Calls fn once after delay seconds.
  void Invoke(std::string_view name, float delay, std::function<void()> fn);
  /// Calls fn after delay seconds and then every period seconds.
  void InvokeRepeating(std::string_view name, float delay, float period, std::function<void()> fn);
  /// Cancels the timers of this component with that name.
  void CancelInvoke(std::string_view name);
  /// Cancels every timer of this component.
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

 private:
  friend class SceneObject;
  friend class Runtime;
  bool ObjectActive() const;
  /// Recomputes live_ and ticking_ after one of the flags they are made of changed.
  void RefreshLive();

  SceneObject* object_ = nullptr;
  std::uint8_t hooks_ = 0xff;       // the per-frame hooks its class overrides (ComponentHooks.h)
  const void* typeKey_ = nullptr;   // the class it was made as (SceneObject::KeyOf); both set when attached
  const hooks::Calls* calls_ = nullptr;  // its class's per-frame hooks, called directly (hooks::CallsOf)
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableHookCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyPending_ = false;
  // Enabled, woken, not destroyed, on an object that is active in the hierarchy and not destroyed: what the
  // per-frame passes ask of every component. Kept by RefreshLive at each change of those flags (here and on
  // the object), so a pass reads one flag.
  bool live_ = false;
  // live_ and started_: the one flag a per-frame pass reads.
  bool ticking_ = false;
};

}  // namespace eng

#include "platform/core/SceneObject.h"

namespace eng {
inline Transform& Component::transform() const { return object_->transform(); }
inline const std::string& Component::name() const { return object_->name(); }
inline Runtime& Component::runtime() const { return object_->runtime(); }
inline bool Component::ObjectActive() const { return object_->activeInHierarchy(); }
inline void Component::RefreshLive() {
  live_ = enabled_ && awoken_ && !destroyPending_ && !object_->destroyPending_ && object_->activeInHierarchy_;
  ticking_ = live_ && started_;
}

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

namespace hooks {
/// Calls on a component made as T (SceneObject::AddComponent makes exactly a T): T's own hook is the one the
/// virtual call would reach, so the passes call it without loading the component's vtable. A hook T makes
/// private or hides behind an overload cannot be named here and takes the virtual call.
template <class T>
struct DirectCalls {
  static void Update(Component& c) {
    if constexpr (requires(T& t) { t.T::Update(); })
      static_cast<T&>(c).T::Update();
    else
      c.Update();
  }
  static void LateUpdate(Component& c) {
    if constexpr (requires(T& t) { t.T::LateUpdate(); })
      static_cast<T&>(c).T::LateUpdate();
    else
      c.LateUpdate();
  }
  static void OnGUI(Component& c) {
    if constexpr (requires(T& t) { t.T::OnGUI(); })
      static_cast<T&>(c).T::OnGUI();
    else
      c.OnGUI();
  }
  static constexpr Calls kCalls{&Update, &LateUpdate, &OnGUI};
};
}  // namespace hooks
}  // namespace eng
