// Component hooks glue: enable state, routines and timers forward to the runtime.
#include "platform/core/Component.h"

#include "platform/core/Runtime.h"

namespace eng {

// Forwards enable changes, routines and timers to the runtime; new routines and timers are handed
// over with this component as their owner. SetEnabled refreshes the live flags before it runs a
// hook, so the hook already sees the new state. The await_transform overloads note in the
// routine's promise what it waits for, then suspend it.
void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  RefreshLive();
  // In these cases only the flags change and no hook runs here.
  if (runtime().building() || !awoken_ || !object_->activeInHierarchy()) return;
  if (enabled)
    runtime().RunEnable(*this);
  else
    runtime().RunDisable(*this);
}

bool Component::destroyPending() const { return destroyPending_ || object_->destroyPending(); }

RoutineId Component::StartCoroutine(Routine routine) { return runtime().StartRoutine(*this, std::move(routine)); }
void Component::StopCoroutine(RoutineId id) { runtime().StopRoutine(id); }
void Component::StopAllCoroutines() { runtime().StopRoutinesOf(*this); }
bool Component::IsRunning(RoutineId id) const { return runtime().IsRoutineRunning(id); }

void Component::Invoke(std::string_view name, float delay, std::function<void()> fn) {
  // The period of -1 stands for a timer that does not repeat.
  runtime().AddTimer(*this, name, delay, -1.0f, std::move(fn));
}

void Component::InvokeRepeating(std::string_view name, float delay, float period, std::function<void()> fn) {
  runtime().AddTimer(*this, name, delay, period, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) { runtime().CancelTimers(*this, name, false); }
void Component::CancelInvoke() { runtime().CancelTimers(*this, {}, true); }
bool Component::IsInvoking(std::string_view name) const { return runtime().HasTimer(*this, name); }

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  wait = Wait::Seconds;
  // Stored as a moment, not a span: waiting 0.5 at time 10 gives 10.5.
  until = Time::time() + static_cast<double>(w.seconds);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine sub) {
  wait = Wait::Child;
  // The child runs under the same owner; without an owner it is not started and the id is 0.
  child = owner ? owner->StartCoroutine(std::move(sub)) : 0;
  return {};
}

}  // namespace eng
