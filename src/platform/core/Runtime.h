// The one runtime: objects, components, the frame loop, scenes, routines, timers and engine services.
// Threading rule: one runtime at a time, used from the main thread only; Runtime::Current() reaches it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentHooks.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/System.h"
#include "platform/core/Time.h"

namespace eng {

struct RuntimeConfig {
  std::uint64_t seed = 1;         // seed of the runtime's random generator
  float fixedDeltaTime = 0.02f;   // physics step
  float maxFrameTime = 0.25f;     // display frames longer than this are clamped (a stalled desktop frame)
  /// The game's frame, seconds of unscaled time: a display frame runs as many whole steps of this length as
  /// the time it brings (with what earlier frames left over) holds, so the game plays the same steps at any
  /// display rate. 0: every display frame is one step of its own length (tests of a single service).
  float logicStep = 1.0f / 60.0f;
  /// Most logic steps one display frame runs (the usual value covers a clamped frame); the time beyond is
  /// dropped, so frames that cannot keep up slow the game down instead of making the next frame longer still.
  int maxStepsPerFrame = 15;
};

/// What the current GUI pass is for.
enum class GuiEventType { Layout, Repaint, Input };

/// Builds a scene: creates its objects and components. Waking happens after it returns.
using SceneBuilder = std::function<void(Runtime&)>;

class Runtime {
 public:
  explicit Runtime(RuntimeConfig config = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// The live runtime; aborts when there is none.
  static Runtime& Current() {
    if (!current_) Time::detail::NoRuntime();
    return *current_;
  }
  static bool HasCurrent() { return current_ != nullptr; }

  // Frames.
  /// Runs one display frame of dt seconds of unscaled time (clamped to maxFrameTime): the logic steps the
  /// accumulated time holds (at most maxStepsPerFrame), then the render phase once. Returns the steps run.
  int Frame(float dt);
  /// Headless driver: n display frames of a fixed frame time.
  void RunFrames(int n, float dt = 1.0f / 60.0f);
  /// Headless driver: display frames of dt until at least the given unscaled seconds have passed.
  void RunFor(float seconds, float dt = 1.0f / 60.0f);
  /// Sets the most logic steps a display frame runs (the desktop's measured frames take fewer than a fixed
  /// headless frame time may need).
  void SetMaxStepsPerFrame(int steps) { config_.maxStepsPerFrame = steps < 1 ? 1 : steps; }
  /// Reverses the order of per-frame steps (Update, LateUpdate, GUI) between components, from the next pass on.
  void SetReverseUpdateOrder(bool reverse) { reverseOrder_ = reverse; }

  TimeState& time() { return time_; }
  Rng& random() { return random_; }

  // Objects.
  /// Creates an active object at the origin, optionally under a parent.
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  /// Runs fn with waking deferred, then wakes (and enables) everything it created, in creation order.
  /// Templates (prefabs) are instantiated this way.
  void Build(const std::function<void()>& fn);
  /// Destroys the object and its children at the end of the frame (the current or, between frames, the next).
  void Destroy(SceneObject& object);
  /// Destroys the object after delay seconds of game time.
  void Destroy(SceneObject& object, float delay);
  void Destroy(Component& component);

  /// First active object with the tag, in creation order.
  SceneObject* FindWithTag(std::string_view tag) const;
  /// Active objects with the tag, in creation order.
  std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag) const;
  /// First active object with the name, in creation order.
  SceneObject* Find(std::string_view name) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& o : objects_) {
      if (o->destroyPending() || (!includeInactive && !o->activeInHierarchy())) continue;
      if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
      if (o->destroyPending() || (!includeInactive && !o->activeInHierarchy())) continue;
      for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

  // Scenes.
  /// Registers a scene builder under a name (process-wide).
  static void RegisterScene(std::string name, SceneBuilder builder);
  static bool HasScene(std::string_view name);
  /// Loads a scene at the end of the current frame; between frames at once, or, when asked for by a listener
  /// (a button's click), as soon as the outermost listener dispatch returns.
  void LoadScene(std::string name);
  /// Marks a listener dispatch (UI events): the objects whose listeners run stay alive until it ends.
  void BeginDispatch() { ++dispatchDepth_; }
  /// Ends it; the outermost end between frames applies a scene load asked for meanwhile.
  void EndDispatch();
  /// Loads the active scene again at the end of the frame.
  void ReloadScene() { LoadScene(activeScene_); }
  const std::string& activeScene() const { return activeScene_; }
  /// Number of scene loads done so far.
  int sceneLoads() const { return sceneLoads_; }

  // Engine services.
  /// The service of type T, created on first use with T(Runtime&).
  template <class T>
  T& Get() {
    if (T* found = Find<T>()) return *found;
    return Create<T>();
  }
  /// The service of type T if it was created, else null.
  template <class T>
  T* Find() const {
    // Services are looked up many times a frame: by the small number their type gets on first use, which
    // remembers the service once found (services live as long as the runtime); a miss searches by type.
    const std::size_t slot = ServiceSlot<T>();
    if (slot < bySlot_.size() && bySlot_[slot]) return static_cast<T*>(bySlot_[slot]);
    return static_cast<T*>(FindService(typeid(T), slot));
  }

  // Notifications from the platform.
  /// Runs one GUI pass over every active component.
  void GuiPass(GuiEventType type);
  GuiEventType guiEvent() const { return guiEvent_; }
  void NotifyFocus(bool hasFocus);
  void NotifyPause(bool paused);

  /// Calls a hook on a component; an exception is logged with the object's name and swallowed.
  template <class F>
  void Call(Component& c, const char* hook, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      ReportHookError(c, hook, e.what());
    } catch (...) {
      ReportHookError(c, hook, "unknown exception");
    }
  }
  /// Collision and trigger delivery: calls fn on every component of an active object whose class overrides a
  /// collision or trigger hook (the others would only run the empty defaults).
  /// A template, not a std::function: contacts are delivered many times a step.
  template <class F>
  void ForEachComponent(SceneObject& object, const char* hook, F&& fn) {
    if (object.destroyPending_ || !object.activeInHierarchy()) return;
    // Hooks may add components; iterate by index over the ones present now.
    const size_t n = object.components_.size();
    for (size_t i = 0; i < n; ++i) {
      Component& c = *object.components_[i];
      if (!(c.hooks_ & hooks::kContacts) || !c.awoken_ || c.destroyPending_) continue;
      Call(c, hook, [&] { fn(c); });
    }
  }

  // Routines and timers (used by Component).
  RoutineId StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutinesOf(const Component& owner);
  bool IsRoutineRunning(RoutineId id) const;
  void AddTimer(Component& owner, std::string_view name, float delay, float period, std::function<void()> fn);
  void CancelTimers(const Component& owner, std::string_view name, bool allNames);
  bool HasTimer(const Component& owner, std::string_view name) const;

  // Used by SceneObject and Component.
  void RegisterComponent(Component& c);
  bool building() const { return buildDepth_ > 0; }
  void RunAwake(Component& c);
  void RunEnable(Component& c);
  void RunDisable(Component& c);

 private:
  struct SystemSlot {
    const std::type_info* type;
    std::unique_ptr<System> system;
  };
  struct RoutineSlot {
    RoutineId id = 0;
    Ref<Component> owner;
    Routine::Handle handle;
    std::uint64_t startedFrame = 0;
  };
  struct TimerSlot {
    Ref<Component> owner;
    const Component* ownerKey = nullptr;
    std::string name;
    double due = 0.0;
    float period = -1.0f;  // below 0: one-shot
    std::function<void()> fn;
    bool dead = false;
  };
  struct DelayedDestroy {
    Ref<SceneObject> object;
    double due = 0.0;
  };
  /// A component in a per-frame pass with its class's hook for that pass.
  struct Tick {
    Component* component;
    void (*hook)(Component&);
  };

  /// A number of its own for each service type, given on first use.
  template <class T>
  static std::size_t ServiceSlot() {
    static const std::size_t slot = NewServiceSlot();
    return slot;
  }
  static std::size_t NewServiceSlot();
  /// The service of the type, searched for (and remembered under slot), or null.
  System* FindService(const std::type_info& type, std::size_t slot) const;
  /// Makes the service of type T. Out of line, so the lookups that find their service stay small wherever
  /// they are inlined.
  template <class T>
  [[gnu::noinline]] T& Create() {
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    systems_.push_back({&typeid(T), std::move(owned)});
    for (int p = 0; p < phases::kCount; ++p)
      if (phases::Of<T>() & (1 << p)) byPhase_[static_cast<std::size_t>(p)].push_back(&ref);
    return ref;
  }
  void ReportHookError(Component& c, const char* hook, const char* what);
  /// Calls fn on every service that overrides the phase, in creation order (one made meanwhile included).
  template <class F>
  void RunPhase(phases::Phase phase, F&& fn) {
    const std::vector<System*>& list = byPhase_[phase];
    for (size_t i = 0; i < list.size(); ++i) fn(*list[i]);
  }
  /// One logic step, the game's frame: the frame order from time to the end of the frame, render aside.
  void Step(float dt);
  void RunStarts();
  /// Calls a per-frame hook (Update, LateUpdate, OnGUI) on the started, live components of the list.
  void RunPass(std::vector<Tick>& list, const char* hook);
  void RunTick(Tick tick, const char* hook);
  void RunTimers();
  /// Resumes routines that are ready in this phase (end of frame or not).
  void RunRoutines(bool endOfFrame);
  void Resume(size_t index);
  void FinishRoutine(RoutineSlot& slot);
  bool RoutineReady(const RoutineSlot& slot, bool endOfFrame) const;
  void DestroyPending();
  void DestroyNow(SceneObject& object);
  void DoLoadScene(const std::string& name);
  void WakePending();
  bool ComponentLive(const Component& c) const;

  static inline Runtime* current_ = nullptr;  // the one live runtime (see the threading rule at the top)
  RuntimeConfig config_;
  TimeState time_;
  Rng random_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Component*> components_;  // creation order
  // Subsets of components_ in creation order: those not started yet, and those whose class overrides
  // Update, LateUpdate or OnGUI (the per-frame passes visit only these).
  std::vector<Component*> unstarted_;
  std::vector<Tick> updaters_;
  std::vector<Tick> lateUpdaters_;
  std::vector<Tick> guiUsers_;
  bool startsPending_ = false;  // a component may have become ready for Start since the last pass
  std::vector<SystemSlot> systems_;
  // Subsets of systems_ in creation order: those whose class overrides each phase (the phases call only these).
  std::array<std::vector<System*>, phases::kCount> byPhase_;
  mutable std::vector<System*> bySlot_;  // services found so far, by ServiceSlot (null: not looked up yet)
  std::vector<RoutineSlot> routines_;
  std::vector<TimerSlot> timers_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<Ref<Component>> pendingWake_;
  std::uint64_t nextSerial_ = 1;
  RoutineId nextRoutineId_ = 1;
  int buildDepth_ = 0;
  bool inFrame_ = false;
  bool destroyRequested_ = false;
  bool reverseOrder_ = false;
  GuiEventType guiEvent_ = GuiEventType::Repaint;
  std::string activeScene_;
  std::string pendingScene_;
  bool sceneRequested_ = false;
  int sceneLoads_ = 0;
  int dispatchDepth_ = 0;
};

// Unity-style free functions over the current runtime.
SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
void Destroy(SceneObject& object);
void Destroy(SceneObject& object, float delay);
void Destroy(Component& component);
SceneObject* FindWithTag(std::string_view tag);
std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag);
void LoadScene(std::string name);
const std::string& ActiveSceneName();

}  // namespace eng
