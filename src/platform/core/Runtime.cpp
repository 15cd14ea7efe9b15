// The frame loop and the bookkeeping of objects, components, routines and timers.
#include "platform/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/prefs/PlayerPrefs.h"

namespace eng {
namespace {

// Slack in seconds for comparing added-up times, so a sum that rounding left a hair short of its
// due time still counts as reached.
constexpr double kTimeEpsilon = 1e-6;
constexpr std::size_t kRoutineRoom = 32;
constexpr std::size_t kTimerRoom = 32;

[[maybe_unused]] bool ActiveByWalk(const SceneObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (!t->gameObject().activeSelf()) return false;
  return true;
}

// A local static is built on first use, so scenes can be registered by static initialisers before
// main and stay known from one runtime to the next. std::less<> allows lookup by string_view
// without building a string.
std::map<std::string, SceneBuilder, std::less<>>& SceneRegistry() {
  static std::map<std::string, SceneBuilder, std::less<>> registry;
  return registry;
}

}  // namespace

Runtime::Runtime(RuntimeConfig config) : config_(config), random_(config.seed) {
  if (current_) {
    std::fprintf(stderr, "fatal: a second runtime was created while one is alive\n");
    std::abort();
  }
  current_ = this;
  Time::detail::clock = &time_;
  time_.fixedDeltaTime = config.fixedDeltaTime;
  // Room for the routines and timers a scene runs at once, so starting one during play does not allocate.
  routines_.reserve(kRoutineRoom);
  timers_.reserve(kTimerRoom);
}

Runtime::~Runtime() {
  // Tear down as a scene unload would, so OnDestroy hooks run while the services still exist.
  for (auto& o : objects_) {
    o->persistent_ = false;
    if (!o->transform().parent()) Destroy(*o);
  }
  DestroyPending();
  delayedDestroys_.clear();
  // A slot holds a bare coroutine handle, which frees nothing by itself, so frames that
  // DestroyPending left behind are destroyed by hand.
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  timers_.clear();
  objects_.clear();
  components_.clear();
  unstarted_.clear();
  updaters_.clear();
  lateUpdaters_.clear();
  guiUsers_.clear();
  // Services go last, in reverse order of creation (a service's destructor may still look others up).
  for (auto& list : byPhase_) list.clear();
  while (!systems_.empty()) {
    // Lookups cached in bySlot_ are nulled before the service is deleted, so a destructor that
    // looks this service up by slot does not get a dangling pointer.
    std::replace(bySlot_.begin(), bySlot_.end(), systems_.back().system.get(), static_cast<System*>(nullptr));
    systems_.pop_back();
  }
  Time::detail::clock = nullptr;
  current_ = nullptr;
}

std::size_t Runtime::NewServiceSlot() {
  static std::size_t count = 0;
  return count++;
}

System* Runtime::FindService(const std::type_info& type, std::size_t slot) const {
  // The type's own record first, compared by address; the full comparison (which compares names) only when
  // that misses, as it may across shared libraries.
  System* found = nullptr;
  for (const auto& s : systems_)
    if (s.type == &type) {
      found = s.system.get();
      break;
    }
  if (!found)
    for (const auto& s : systems_)
      if (*s.type == type) {
        found = s.system.get();
        break;
      }
  if (found) {
    if (slot >= bySlot_.size()) bySlot_.resize(slot + 1, nullptr);
    bySlot_[slot] = found;
  }
  return found;
}

// ---------------------------------------------------------------------------------------------- frames

int Runtime::Frame(float dt) {
  if (!(dt > 0)) dt = 0;  // negative or not a number
  if (dt > config_.maxFrameTime) dt = config_.maxFrameTime;
  int steps = 0;
  if (config_.logicStep > 0) {
    const double step = config_.logicStep;
    time_.stepAccumulator += dt;
    while (time_.stepAccumulator + kTimeEpsilon >= step && steps < config_.maxStepsPerFrame) {
      time_.stepAccumulator -= step;
      Step(config_.logicStep);
      ++steps;
    }
    if (time_.stepAccumulator + kTimeEpsilon >= step) time_.stepAccumulator = 0;  // capped: drop the debt
  } else {
    Step(dt);
    steps = 1;
  }
  // Drawing shows the state the last step left (a frame without a step shows it again).
  RunPhase(phases::kRender, [](System& s) { s.Render(); });
  return steps;
}

void Runtime::Step(float dt) {
  inFrame_ = true;

  // 1. time
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime += dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  // 2. input events (services run one GUI pass per event)
  RunPhase(phases::kBeginFrame, [&](System& s) { s.BeginFrame(dt); });

  // 3. Start
  RunStarts();

  // 4. fixed physics steps
  if (time_.timeScale > 0) {
    time_.fixedAccumulator += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    int steps = 0;
    while (time_.fixedAccumulator + kTimeEpsilon >= step && steps < 16) {
      time_.fixedAccumulator -= step;
      ++steps;
      time_.inFixedStep = true;
      RunPhase(phases::kFixedStep, [&](System& s) { s.FixedStep(time_.fixedDeltaTime); });
      time_.inFixedStep = false;
    }
    if (time_.fixedAccumulator < 0) time_.fixedAccumulator = 0;
    if (steps == 16) time_.fixedAccumulator = 0;  // never spiral after a stall
  }

  // 5. Update
  RunPass(updaters_, "Update");

  // 6. timers and routines waiting on game time
  RunTimers();
  RunRoutines(false);

  // 7. animators, 8. tweens
  RunPhase(phases::kAnimate, [&](System& s) { s.Animate(time_.deltaTime); });
  RunPhase(phases::kTween, [&](System& s) { s.Tween(time_.deltaTime); });

  // 9. LateUpdate
  RunPass(lateUpdaters_, "LateUpdate");

  // 10. the layout and repaint GUI passes (the game acts in them, so they belong to the step; the render phase
  // runs once per display frame, after its steps)
  GuiPass(GuiEventType::Layout);
  GuiPass(GuiEventType::Repaint);

  // 11. end of frame
  RunRoutines(true);
  for (size_t i = 0; i < delayedDestroys_.size(); ++i) {
    DelayedDestroy& d = delayedDestroys_[i];
    if (d.object && time_.time + kTimeEpsilon >= d.due) {
      Destroy(*d.object);
      d.object.reset();
    }
  }
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });
  DestroyPending();
  inFrame_ = false;
  if (sceneRequested_) {
    sceneRequested_ = false;
    DoLoadScene(pendingScene_);
  }
  RunPhase(phases::kEndFrame, [](System& s) { s.EndFrame(); });
}

void Runtime::RunFrames(int n, float dt) {
  for (int i = 0; i < n; ++i) Frame(dt);
}

void Runtime::RunFor(float seconds, float dt) {
  // Counts unscaled time, so it also ends at time scale 0. dt must be positive, since a frame of
  // length 0 would bring the end no closer.
  const double end = time_.unscaledTime + seconds - kTimeEpsilon;
  while (time_.unscaledTime < end) Frame(dt);
}

// Reads the cached flag, so whoever changes one of the conditions asserted below has to refresh
// live_ before the next query.
bool Runtime::ComponentLive(const Component& c) const {
  // The cached flags against what they stand for (debug builds, so every test checks them).
  assert(c.object_->activeInHierarchy() == ActiveByWalk(*c.object_));
  assert(c.live_ == (c.enabled_ && c.awoken_ && !c.destroyPending_ && !c.object_->destroyPending_ &&
                     c.object_->activeInHierarchy()));
  return c.live_;
}

void Runtime::RunStarts() {
  // Only an enable can make a waiting component live (see RunEnable); until one comes there is nothing to do.
  if (!startsPending_) return;
  // Cleared before the loop so that an enable made by one of the Starts sets it again and the next
  // frame looks once more.
  startsPending_ = false;
  // Components created by a Start also start in this pass (they join the end of the list).
  bool started = false;
  for (size_t i = 0; i < unstarted_.size(); ++i) {
    Component& c = *unstarted_[i];
    if (c.started_ || !ComponentLive(c)) continue;
    // Set ahead of the refresh because ticking_ stands for started and live together; once it is
    // on, the component's Update can run in this same frame.
    c.started_ = true;
    c.RefreshLive();
    started = true;
    Call(c, "Start", [&] { c.Start(); });
  }
  if (started) std::erase_if(unstarted_, [](const Component* c) { return c->started_; });
}

inline void Runtime::RunTick(Tick tick, const char* hook) {
  Component& c = *tick.component;
  assert(c.ticking_ == (c.started_ && ComponentLive(c)));
  // Entries stay listed while a component is disabled. The flag is read at the moment of the call,
  // so one disabled or destroyed earlier in the same pass is skipped.
  if (c.ticking_) Call(c, hook, [&] { tick.hook(c); });
}

void Runtime::RunPass(std::vector<Tick>& list, const char* hook) {
  // Components created during this pass wait for their Start in the next frame. Entries are read by index:
  // a hook that creates components may reallocate the list.
  const size_t n = list.size();
  if (reverseOrder_) {
    for (size_t k = n; k-- > 0;) RunTick(list[k], hook);
  } else {
    for (size_t k = 0; k < n; ++k) RunTick(list[k], hook);
  }
}

void Runtime::GuiPass(GuiEventType type) {
  guiEvent_ = type;
  RunPass(guiUsers_, "OnGUI");
  guiEvent_ = GuiEventType::Repaint;
}

void Runtime::NotifyFocus(bool hasFocus) {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (ComponentLive(c)) Call(c, "OnApplicationFocus", [&] { c.OnApplicationFocus(hasFocus); });
  }
}

void Runtime::NotifyPause(bool paused) {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (ComponentLive(c)) Call(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
  }
}

void Runtime::ReportHookError(Component& c, const char* hook, const char* what) {
  std::string text = c.gameObject().name();
  text += " (";
  text += hook;
  text += "): ";
  text += what;
  LogError(text);
}

// ---------------------------------------------------------------------------------------------- objects

SceneObject& Runtime::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name), nextSerial_++));
  SceneObject& o = *objects_.back();
  if (parent) o.transform().SetParent(parent, false);
  return o;
}

void Runtime::Build(const std::function<void()>& fn) {
  // Builds may nest: just the outermost one wakes what was created. The depth has to come down on
  // a throw too, or no later Build would reach 0 and wake anything.
  ++buildDepth_;
  try {
    fn();
  } catch (...) {
    --buildDepth_;
    throw;
  }
  if (--buildDepth_ == 0) WakePending();
}

void Runtime::RegisterComponent(Component& c) {
  components_.push_back(&c);
  unstarted_.push_back(&c);
  startsPending_ = true;
  if (c.hooks_ & hooks::kUpdate) updaters_.push_back({&c, c.calls_->update});
  if (c.hooks_ & hooks::kLateUpdate) lateUpdaters_.push_back({&c, c.calls_->lateUpdate});
  if (c.hooks_ & hooks::kGui) guiUsers_.push_back({&c, c.calls_->gui});
  if (building()) {
    pendingWake_.push_back(Ref<Component>(&c));
    return;
  }
  if (!c.object_->activeInHierarchy()) return;  // woken when its object is activated
  RunAwake(c);
  RunEnable(c);
}

void Runtime::WakePending() {
  // Wake first, then enable, each in creation order; the list may grow while it runs.
  std::vector<Ref<Component>> batch;
  // Swapped out so that a Build nested in a hook collects into an empty list and wakes its own
  // components. The second loop tests each component again because an Awake may have deactivated
  // its object.
  batch.swap(pendingWake_);
  for (size_t i = 0; i < batch.size(); ++i)
    if (Component* c = batch[i].get(); c && c->object_->activeInHierarchy()) RunAwake(*c);
  for (size_t i = 0; i < batch.size(); ++i)
    if (Component* c = batch[i].get(); c && c->object_->activeInHierarchy()) RunEnable(*c);
  // Components on inactive objects wake when their object is activated.
}

void Runtime::RunAwake(Component& c) {
  if (c.awoken_ || c.destroyPending_) return;
  // Set before the hook so that Awake cannot run twice if it leads back here; live_ depends on it,
  // hence the refresh.
  c.awoken_ = true;
  c.RefreshLive();
  Call(c, "Awake", [&] { c.Awake(); });
}

void Runtime::RunEnable(Component& c) {
  startsPending_ = true;
  if (!c.awoken_ || !c.enabled_ || c.enableHookCalled_ || c.destroyPending_) return;
  // This flag pairs the hooks: OnEnable is not repeated until an OnDisable has run, and OnDisable
  // is skipped without an OnEnable before it.
  c.enableHookCalled_ = true;
  Call(c, "OnEnable", [&] { c.OnEnable(); });
}

void Runtime::RunDisable(Component& c) {
  if (!c.enableHookCalled_) return;
  c.enableHookCalled_ = false;
  Call(c, "OnDisable", [&] { c.OnDisable(); });
}

void Runtime::Destroy(SceneObject& object) {
  if (object.destroyPending_) return;
  // The refresh stops the object's components from being live at once, while hooks and freeing
  // wait for DestroyPending. A child that was already marked returns above, so its subtree is not
  // walked again.
  object.destroyPending_ = true;
  object.RefreshComponentsLive();
  for (int i = 0; i < object.transform().childCount(); ++i) Destroy(object.transform().GetChild(i)->gameObject());
  destroyRequested_ = true;
}

void Runtime::Destroy(SceneObject& object, float delay) {
  if (delay <= 0) {
    Destroy(object);
    return;
  }
  delayedDestroys_.push_back({Ref<SceneObject>(&object), time_.time + delay});
}

void Runtime::Destroy(Component& component) {
  if (component.destroyPending_) return;
  component.destroyPending_ = true;
  component.RefreshLive();
  destroyRequested_ = true;
}

void Runtime::DestroyPending() {
  // Works in rounds: run hooks until none asks for another destroy, then remove the dying from the
  // working lists and delete them. Flags cleared on the way keep a later round from running a
  // component's hooks twice.
  while (destroyRequested_) {
    destroyRequested_ = false;
    // Hooks first (they may destroy more), then release the memory.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component& c = *components_[i];
      if (!(c.destroyPending_ || c.object_->destroyPending_) || c.object_ == nullptr) continue;
      if (c.enableHookCalled_) {
        c.enableHookCalled_ = false;
        Call(c, "OnDisable", [&] { c.OnDisable(); });
      }
      // OnDestroy is for components that had their Awake; one whose object was never active goes
      // without.
      if (c.awoken_) {
        c.awoken_ = false;
        c.destroyPending_ = true;
        Call(c, "OnDestroy", [&] { c.OnDestroy(); });
      }
      // An object's death is copied to its components, because the sweeps below test the
      // component's own flag.
      c.destroyPending_ = true;
    }
    if (destroyRequested_) continue;  // a hook destroyed more: run their hooks before releasing
    // Frames are destroyed while their owners still exist, as the locals of a routine may refer to
    // them.
    for (auto& r : routines_)
      if (r.handle && (!r.owner || r.owner->destroyPending_)) {
        r.handle.destroy();
        r.handle = {};
      }
    const auto dying = [](const Component* c) { return c->destroyPending_; };
    // These lists hold plain pointers and must be rid of the dying before the owning unique_ptrs
    // go.
    std::erase_if(components_, dying);
    std::erase_if(unstarted_, dying);
    const auto dyingTick = [](const Tick& t) { return t.component->destroyPending_; };
    std::erase_if(updaters_, dyingTick);
    std::erase_if(lateUpdaters_, dyingTick);
    std::erase_if(guiUsers_, dyingTick);
    for (auto& o : objects_) {
      if (o->destroyPending_) {
        o->transform().SetParent(nullptr, true);
        continue;
      }
      auto& comps = o->components_;
      if (std::erase_if(comps, [](const std::unique_ptr<Component>& c) { return c->destroyPending_; }) > 0)
        ++SceneObject::componentSetVersion_;
    }
    // Detach children of dying parents (their own parents are dying too) before deletion.
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->destroyPending_; });
  }
  // Reached in each step even with nothing to destroy, so this is also where fired and cancelled
  // timers leave the list.
  std::erase_if(routines_, [](const RoutineSlot& r) { return !r.handle; });
  std::erase_if(timers_, [](const TimerSlot& t) { return t.dead || !t.owner; });
  std::erase_if(pendingWake_, [](const Ref<Component>& c) { return !c; });
}

SceneObject* Runtime::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (!o->destroyPending_ && o->tag_ == tag && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Runtime::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_)
    if (!o->destroyPending_ && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

SceneObject* Runtime::Find(std::string_view name) const {
  for (const auto& o : objects_)
    if (!o->destroyPending_ && o->name_ == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

// ---------------------------------------------------------------------------------------------- scenes

void Runtime::RegisterScene(std::string name, SceneBuilder builder) {
  SceneRegistry()[std::move(name)] = std::move(builder);
}

bool Runtime::HasScene(std::string_view name) { return SceneRegistry().find(name) != SceneRegistry().end(); }

void Runtime::LoadScene(std::string name) {
  if (inFrame_ || dispatchDepth_ > 0) {
    pendingScene_ = std::move(name);
    sceneRequested_ = true;
    return;
  }
  DoLoadScene(name);
}

void Runtime::EndDispatch() {
  // Serves loads asked for by hooks that run outside a frame: the end of the outermost dispatch
  // starts them. Inside a frame Step does it.
  if (--dispatchDepth_ > 0 || inFrame_ || !sceneRequested_) return;
  sceneRequested_ = false;
  DoLoadScene(pendingScene_);
}

void Runtime::DoLoadScene(const std::string& name) {
  // Looked up before anything is destroyed, so an unknown name leaves the current scene as it is.
  auto it = SceneRegistry().find(name);
  if (it == SceneRegistry().end()) {
    LogError("Scene '" + name + "' is not registered");
    return;
  }
  for (auto& o : objects_)
    if (!o->transform().parent() && !o->persistent()) Destroy(*o);
  DestroyPending();
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });
  activeScene_ = name;
  ++sceneLoads_;
  PlayerPrefs::Checkpoint();  // the profile waits for the disk here, between scenes, never during play
  const SceneBuilder builder = it->second;  // the builder may register scenes
  // Inside Build no component wakes until the builder has returned, so an Awake can find objects
  // created after its own.
  Build([&] { builder(*this); });
}

// ---------------------------------------------------------------------------------------------- routines

RoutineId Runtime::StartRoutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  if (owner.destroyPending_ || !owner.object_->activeInHierarchy()) {
    LogWarning(owner.name() + ": a routine was not started because the object is inactive");
    h.destroy();
    return 0;
  }
  h.promise().owner = &owner;
  const RoutineId id = nextRoutineId_++;
  routines_.push_back({id, Ref<Component>(&owner), h, time_.frameCount});
  // The first part runs right here, up to its first wait, so the routine may already be over when
  // its id is returned.
  Resume(routines_.size() - 1);
  return id;
}

void Runtime::Resume(size_t index) {
  Routine::Handle h = routines_[index].handle;
  Component* owner = routines_[index].owner.get();
  // None means running now; StopRoutine and StopRoutinesOf rely on it to tell that the frame must
  // not be destroyed yet. The next co_await sets a new kind.
  h.promise().wait = Routine::Wait::None;
  h.resume();
  // Resuming may have started routines and reallocated the list: look the slot up again.
  RoutineSlot& slot = routines_[index];
  if (slot.handle != h) return;  // stopped from inside
  // Despite the name this is the frame of the latest resume; NextFrame and Seconds waits compare
  // it so that they are not over in the frame they began.
  slot.startedFrame = time_.frameCount;
  if (h.done()) {
    if (h.promise().error && owner) {
      try {
        std::rethrow_exception(h.promise().error);
      } catch (const std::exception& e) {
        ReportHookError(*owner, "routine", e.what());
      } catch (...) {
        ReportHookError(*owner, "routine", "unknown exception");
      }
    }
    FinishRoutine(slot);
  }
}

void Runtime::FinishRoutine(RoutineSlot& slot) {
  if (slot.handle) slot.handle.destroy();
  slot.handle = {};
}

bool Runtime::RoutineReady(const RoutineSlot& slot, bool endOfFrame) const {
  const auto& p = slot.handle.promise();
  const bool paused = time_.timeScale <= 0;
  if (endOfFrame) return p.wait == Routine::Wait::EndOfFrame && !paused;
  switch (p.wait) {
    case Routine::Wait::None:
    case Routine::Wait::EndOfFrame:
      return false;
    case Routine::Wait::NextFrame:
      return !paused && slot.startedFrame < time_.frameCount;
    case Routine::Wait::Seconds:
      return !paused && slot.startedFrame < time_.frameCount && time_.time + kTimeEpsilon >= p.until;
    case Routine::Wait::Until:
      // startedFrame is not tested, so a predicate that already holds can resume the routine in
      // the frame it began waiting; a missing predicate counts as true.
      return (!paused || p.whilePaused) && (!p.predicate || p.predicate());
    case Routine::Wait::Child:
      // A child that was stopped counts as finished too, so the parent is not left waiting for it.
      return !paused && !IsRoutineRunning(p.child);
  }
  return false;
}

void Runtime::RunRoutines(bool endOfFrame) {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineSlot& slot = routines_[i];
    if (!slot.handle) continue;
    if (!slot.owner || !ComponentLive(*slot.owner)) {
      if (!slot.owner || slot.owner->destroyPending_) FinishRoutine(slot);
      continue;  // a disabled component keeps its routines waiting
    }
    bool ready = false;
    try {
      ready = RoutineReady(slot, endOfFrame);
    } catch (const std::exception& e) {
      ReportHookError(*slot.owner, "routine predicate", e.what());
      FinishRoutine(slot);
      continue;
    }
    if (ready) Resume(i);
  }
  if (!inFrame_ || endOfFrame) std::erase_if(routines_, [](const RoutineSlot& r) { return !r.handle; });
}

void Runtime::StopRoutine(RoutineId id) {
  for (auto& r : routines_)
    if (r.id == id && r.handle) {
      // A routine may stop itself; its frame is released after it suspends.
      if (!r.handle.done() && r.handle.promise().wait == Routine::Wait::None) {
        // An empty owner is the stop mark: IsRoutineRunning turns false at once, and the next
        // RunRoutines frees the frame unless the routine ends first.
        r.owner.reset();
        return;
      }
      FinishRoutine(r);
      return;
    }
}

void Runtime::StopRoutinesOf(const Component& owner) {
  for (auto& r : routines_) {
    if (!r.handle || r.owner.get() != &owner) continue;
    if (r.handle.promise().wait == Routine::Wait::None) {
      r.owner.reset();  // running right now: dropped when it suspends
      continue;
    }
    FinishRoutine(r);
  }
}

bool Runtime::IsRoutineRunning(RoutineId id) const {
  if (id == 0) return false;
  for (const auto& r : routines_)
    if (r.id == id) return r.handle && !r.handle.done() && r.owner;
  return false;
}

// ---------------------------------------------------------------------------------------------- timers

void Runtime::AddTimer(Component& owner, std::string_view name, float delay, float period,
                       std::function<void()> fn) {
  TimerSlot t;
  t.owner = Ref<Component>(&owner);
  t.ownerKey = &owner;
  t.name = std::string(name);
  // A negative delay counts as 0. Names need not be unique: cancelling one marks all timers of the
  // owner with that name.
  t.due = time_.time + std::max(0.0f, delay);
  t.period = period;
  t.fn = std::move(fn);
  timers_.push_back(std::move(t));
}

void Runtime::CancelTimers(const Component& owner, std::string_view name, bool allNames) {
  // Marks without erasing, so a callback can cancel timers while RunTimers walks the list by
  // index.
  for (auto& t : timers_)
    if (t.ownerKey == &owner && (allNames || t.name == name)) t.dead = true;
}

bool Runtime::HasTimer(const Component& owner, std::string_view name) const {
  for (const auto& t : timers_)
    if (!t.dead && t.owner && t.ownerKey == &owner && t.name == name) return true;
  return false;
}

void Runtime::RunTimers() {
  if (time_.timeScale <= 0) return;
  const size_t n = timers_.size();
  for (size_t i = 0; i < n; ++i) {
    if (timers_[i].dead || time_.time + kTimeEpsilon < timers_[i].due) continue;
    Component* owner = timers_[i].owner.get();
    // Whether the component is enabled is not asked: timers of a disabled one go on firing.
    if (!owner || owner->destroyPending_) {
      timers_[i].dead = true;
      continue;
    }
    // Copy the call: it may add timers (reallocating the list) or cancel itself.
    std::function<void()> fn;
    if (timers_[i].period > 0) {
      // Stepping from the due time, not from now, avoids drift. With due 1.0, period 0.5 and time
      // 1.6 it fires once and is then due at 1.5, so the next frame fires it again.
      timers_[i].due += timers_[i].period;
      fn = timers_[i].fn;
    } else {
      // Marked dead before the call, so within it HasTimer no longer counts this timer and the
      // same name can be added afresh.
      timers_[i].dead = true;
      fn = std::move(timers_[i].fn);
    }
    Call(*owner, "timer", [&] { fn(); });
  }
}

// ---------------------------------------------------------------------------------------------- free functions

SceneObject& CreateObject(std::string name, Transform* parent) {
  return Runtime::Current().CreateObject(std::move(name), parent);
}
// Destroying marks and returns, so the reference can still be used until the next DestroyPending.
void Destroy(SceneObject& object) { Runtime::Current().Destroy(object); }
void Destroy(SceneObject& object, float delay) { Runtime::Current().Destroy(object, delay); }
void Destroy(Component& component) { Runtime::Current().Destroy(component); }
SceneObject* FindWithTag(std::string_view tag) { return Runtime::Current().FindWithTag(tag); }
std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag) {
  return Runtime::Current().FindGameObjectsWithTag(tag);
}
void LoadScene(std::string name) { Runtime::Current().LoadScene(std::move(name)); }
const std::string& ActiveSceneName() { return Runtime::Current().activeScene(); }

}  // namespace eng
