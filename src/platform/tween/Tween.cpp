// Tween curves, handles and the tween service.
#include "platform/tween/Tween.h"

#include <cmath>
#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/tween/TweenSystem.h"

namespace eng {
namespace {

// Animates transforms and plain numbers over time, with every tween held in a slot of one growable
// array. Starting a tween fills a slot and returns a handle made of system id, slot index and
// generation; releasing the slot raises the generation, so old handles stop matching. Each step
// adds the frame time, captures the start pose once the delay is over, applies the eased value and
// finally completes the tween. User callbacks may start or kill tweens and so move or reuse slots,
// which is why slots are looked up again by index after such calls.
constexpr float kPi = 3.14159265358979f;
// Frame times are floats summed in double: a tween of 1 s run at 1/60 s must end on frame 60, not 61.
constexpr double kEndTolerance = 1e-6;

// Starts at 1 because a handle with system id 0 belongs to no system. Each new system takes a
// fresh id, so handles left from an earlier one do not match it.
std::uint64_t nextSystemId = 1;

// The shortest-arc interpolation (a quaternion and its negation are the same turn).
glm::quat ShortestSlerp(const glm::quat& a, glm::quat b, float t) {
  if (glm::dot(a, b) < 0) b = -b;
  const float cosTheta = glm::dot(a, b);
  // For nearly equal rotations sin(theta) approaches 0 and the division below loses precision, so
  // a normalized linear blend is used. The limit is a theta of about 1.8 degrees, which is a turn
  // of about 3.6 degrees.
  if (cosTheta > 0.9995f) return glm::normalize(a + (b - a) * t);
  const float theta = std::acos(glm::clamp(cosTheta, -1.0f, 1.0f));
  const float s = std::sin(theta);
  return glm::normalize(a * (std::sin((1 - t) * theta) / s) + b * (std::sin(t * theta) / s));
}

// Logs whatever the callback throws, so one failing completion does not stop the remaining tweens.
// The object may be null and is then logged as "?".
void CallSafely(SceneObject* object, const char* what, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    LogError(std::string(object ? object->name() : std::string("?")) + " (" + what + "): " + e.what());
  } catch (...) {
    LogError(std::string(object ? object->name() : std::string("?")) + " (" + what + "): unknown exception");
  }
}

}  // namespace

// Input outside 0 to 1 is clamped, but the result may leave that range: OutBack passes 1 before it
// settles.
float EaseValue(Ease ease, float t) {
  t = glm::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    // Starts at 0 and ends at 1 but overshoots between: t = 0.5 gives u = -0.5 and 1 - 0.338 +
    // 0.425, about 1.09.
    case Ease::OutBack: {
      constexpr float c1 = 1.70158f;
      constexpr float c3 = c1 + 1;
      const float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
  }
  return t;
}

// ---------------------------------------------------------------------------------------------- handle

TweenSystem* TweenHandle::System() const {
  if (system_ == 0 || !Runtime::HasCurrent()) return nullptr;
  TweenSystem* s = Runtime::Current().Find<TweenSystem>();
  return s && s->id_ == system_ ? s : nullptr;
}

// Takes effect at once, even mid-flight, so the value can jump to the new curve on the next step.
TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (TweenSystem* s = System())
    if (auto* slot = s->Live(slot_, generation_)) slot->ease = ease;
  return *this;
}

// Clears any owner set by an earlier call; otherwise the new callback would still be dropped when
// that old owner is gone.
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (TweenSystem* s = System())
    if (auto* slot = s->Live(slot_, generation_)) {
      slot->onComplete = std::move(fn);
      slot->hasCallbackOwner = false;
      slot->callbackOwner.reset();
    }
  return *this;
}

// Ties the callback to the owner: if the owner is gone or being destroyed when the tween ends, the
// callback is skipped.
TweenHandle& TweenHandle::OnComplete(Component& owner, std::function<void()> fn) {
  if (TweenSystem* s = System())
    if (auto* slot = s->Live(slot_, generation_)) {
      slot->onComplete = std::move(fn);
      slot->hasCallbackOwner = true;
      slot->callbackOwner = Ref<Component>(owner);
    }
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (TweenSystem* s = System())
    if (auto* slot = s->Live(slot_, generation_))
      if (!slot->started) slot->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  return *this;
}

// With complete set, the target jumps to its end value and the completion callback runs. Without
// it, or when the target is gone, the slot is released silently and the target stays where it is.
void TweenHandle::Kill(bool complete) {
  TweenSystem* s = System();
  if (!s || !s->Live(slot_, generation_)) return;
  if (complete && !s->TargetGone(s->slots_[slot_])) {
    s->Complete(slot_);
  } else {
    s->Release(slot_);
  }
}

bool TweenHandle::active() const {
  TweenSystem* s = System();
  return s && s->Live(slot_, generation_) && !s->TargetGone(s->slots_[slot_]);
}

// ---------------------------------------------------------------------------------------------- system

TweenSystem::TweenSystem(Runtime& runtime) : System(runtime), id_(nextSystemId++) {}
TweenSystem::~TweenSystem() = default;

int TweenSystem::activeCount() const { return active_; }

// The pointer holds only until slots_ grows, so fetch it again after anything that may start a
// tween.
TweenSystem::Slot* TweenSystem::Live(std::uint32_t slot, std::uint32_t generation) {
  if (slot >= slots_.size()) return nullptr;
  Slot& s = slots_[slot];
  return s.used && s.generation == generation ? &s : nullptr;
}

const TweenSystem::Slot* TweenSystem::Live(std::uint32_t slot, std::uint32_t generation) const {
  return const_cast<TweenSystem*>(this)->Live(slot, generation);
}

TweenHandle TweenSystem::Allocate(Slot*& out) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  // The generation must survive the reset below; back at its initial value, it could match an old
  // handle to this slot.
  const std::uint32_t generation = s.generation;
  s = Slot{};
  s.generation = generation;
  s.used = true;
  // A tween started by a callback during a step carries that step's number, so the loop skips it
  // and its time begins with the next step.
  s.bornStep = step_;
  ++active_;
  out = &s;
  return TweenHandle(id_, index, generation);
}

// A second release of the same slot does nothing, which keeps the index from entering the free
// list twice. Dropping the functions also frees whatever they captured.
void TweenSystem::Release(std::uint32_t index) {
  Slot& s = slots_[index];
  if (!s.used) return;
  s.used = false;
  ++s.generation;
  s.target.reset();
  s.owner.reset();
  s.callbackOwner.reset();
  s.onUpdate = nullptr;
  s.onComplete = nullptr;
  free_.push_back(index);
  --active_;
}

// A pending destruction counts as gone although the reference still resolves, so no tween writes
// to an object on its way out.
bool TweenSystem::TargetGone(const Slot& s) const {
  if (s.kind == Kind::Value) {
    const Component* owner = s.owner.get();
    if (!owner || owner->destroyPending()) return true;
  } else {
    const SceneObject* target = s.target.get();
    if (!target || target->destroyPending()) return true;
  }
  return false;
}

TweenHandle TweenSystem::Start(Kind kind, Transform& target, glm::vec3 end, float duration) {
  Slot* s = nullptr;
  TweenHandle h = Allocate(s);
  s->kind = kind;
  s->target = Ref<SceneObject>(target.gameObject());
  // Zero, negative, infinite and NaN durations all become 0, and such a tween finishes on its
  // first step after any delay.
  s->duration = std::isfinite(duration) && duration > 0 ? duration : 0;
  s->to = end;
  if (kind == Kind::Rotate || kind == Kind::LocalRotate) s->toRotation = EulerToQuat(end);
  return h;
}

TweenHandle TweenSystem::StartValue(Component& owner, float from, float to, float duration,
                                    std::function<void(float)> onUpdate) {
  Slot* s = nullptr;
  TweenHandle h = Allocate(s);
  s->kind = Kind::Value;
  s->owner = Ref<Component>(owner);
  s->duration = std::isfinite(duration) && duration > 0 ? duration : 0;
  s->valueFrom = from;
  s->valueTo = to;
  s->onUpdate = std::move(onUpdate);
  return h;
}

// Runs when the delay has passed, not when the tween is created, so changes made to the target
// during the delay become part of the start pose.
void TweenSystem::Begin(Slot& s) {
  s.started = true;
  if (s.kind == Kind::Value) return;
  Transform& t = s.target->transform();
  switch (s.kind) {
    case Kind::Move:
      s.from = t.position();
      break;
    case Kind::LocalMove:
      s.from = t.localPosition();
      break;
    case Kind::Rotate:
      s.fromRotation = t.rotation();
      break;
    case Kind::LocalRotate:
      s.fromRotation = t.localRotation();
      break;
    case Kind::Scale:
      s.from = t.localScale();
      break;
    case Kind::Value:
      break;
  }
}

void TweenSystem::Apply(Slot& s, float eased) {
  if (s.kind == Kind::Value) {
    CallUpdate(s, s.valueFrom + (s.valueTo - s.valueFrom) * eased);
    return;
  }
  Transform& t = s.target->transform();
  switch (s.kind) {
    case Kind::Move:
      t.SetPosition(s.from + (s.to - s.from) * eased);
      break;
    case Kind::LocalMove:
      t.SetLocalPosition(s.from + (s.to - s.from) * eased);
      break;
    case Kind::Rotate:
      t.SetRotation(ShortestSlerp(s.fromRotation, s.toRotation, eased));
      break;
    case Kind::LocalRotate:
      t.SetLocalRotation(ShortestSlerp(s.fromRotation, s.toRotation, eased));
      break;
    case Kind::Scale:
      t.SetLocalScale(s.from + (s.to - s.from) * eased);
      break;
    case Kind::Value:
      break;
  }
}

void TweenSystem::CallUpdate(Slot& s, float value) {
  if (!s.onUpdate) return;
  // The callback runs from a local: it may kill its own tween or start others, which reuses or grows slots.
  const auto index = static_cast<std::uint32_t>(&s - slots_.data());
  const std::uint32_t generation = s.generation;
  std::function<void(float)> fn = std::move(s.onUpdate);
  // A moved-from std::function has an unspecified state, and the test after the call relies on
  // this one being empty.
  s.onUpdate = nullptr;
  runtime().Call(*s.owner, "tween update", [&] { fn(value); });
  // The slot reference may dangle by now, so the slot is found by index. The function goes back
  // only if the same tween is still live; a killed or reused slot must not receive it.
  if (Slot* again = Live(index, generation); again && !again->onUpdate) again->onUpdate = std::move(fn);
}

// Writes the stored end value itself, so rounding in the interpolation or the easing curve leaves
// no small error behind.
void TweenSystem::ApplyEnd(Slot& s) {
  if (s.kind == Kind::Value) {
    CallUpdate(s, s.valueTo);
    return;
  }
  Transform& t = s.target->transform();
  switch (s.kind) {
    case Kind::Move:
      t.SetPosition(s.to);
      break;
    case Kind::LocalMove:
      t.SetLocalPosition(s.to);
      break;
    case Kind::Rotate:
      t.SetRotation(s.toRotation);
      break;
    case Kind::LocalRotate:
      t.SetLocalRotation(s.toRotation);
      break;
    case Kind::Scale:
      t.SetLocalScale(s.to);
      break;
    case Kind::Value:
      break;
  }
}

void TweenSystem::Complete(std::uint32_t index) {
  {
    Slot& s = slots_[index];
    // Kill can complete a tween that is still in its delay, which has not begun yet.
    if (!s.started) Begin(s);
    // Copied before ApplyEnd, because the update callback can grow slots_ and leave s dangling.
    const std::uint32_t generation = s.generation;
    ApplyEnd(s);
    // The update callback may have killed or replaced the tween, or destroyed its target.
    if (!Live(index, generation)) return;
    if (TargetGone(slots_[index])) {
      Release(index);
      return;
    }
  }
  Slot& s = slots_[index];
  SceneObject* object = s.kind == Kind::Value ? &s.owner->gameObject() : s.target.get();
  // An explicit callback owner comes first, then the component of a value tween. A transform tween
  // without an owner has no caller and goes through CallSafely.
  Component* caller = s.hasCallbackOwner ? s.callbackOwner.get() : (s.kind == Kind::Value ? s.owner.get() : nullptr);
  const bool callerGone = s.hasCallbackOwner && (!caller || caller->destroyPending());
  // Everything the call needs is taken out first, since Release clears the functions and the
  // references.
  std::function<void()> fn = std::move(s.onComplete);
  Release(index);  // before the call: the callback may start new tweens in this very slot
  if (!fn || callerGone) return;
  if (caller) {
    runtime().Call(*caller, "tween completion", fn);
  } else {
    CallSafely(object, "tween completion", fn);
  }
}

void TweenSystem::Tween(float dt) {
  ++step_;
  // Zero, negative and NaN times advance nothing. The step number has already risen, so tweens
  // born earlier are not skipped next time.
  if (!(dt > 0)) return;
  // Slots may be reused or added by callbacks while this runs: index, never hold references across calls.
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    Slot* s = &slots_[i];
    if (!s->used || s->bornStep == step_) continue;
    if (TargetGone(*s)) {
      Release(i);
      continue;
    }
    s->elapsed += dt;
    // Time beyond the delay carries over: with delay 0.5, duration 1 and elapsed 0.75, progress is
    // already 0.25. Within the tolerance it can be slightly negative, which EaseValue clamps to 0.
    if (s->elapsed + kEndTolerance < s->delay) continue;
    if (!s->started) Begin(*s);
    const double into = s->elapsed - s->delay;
    // A duration of 0 always ends here, so the division below never sees it.
    if (into + kEndTolerance >= s->duration) {
      Complete(i);
      continue;
    }
    const float t = static_cast<float>(into / s->duration);
    Apply(*s, EaseValue(s->ease, t));
    // The update callback may have moved the array, released this slot or destroyed the target, so
    // the pointer is fetched again before the check.
    s = &slots_[i];
    if (s->used && TargetGone(*s)) Release(i);
  }
}

// Stops only transform tweens of this object, without completing them; value tweens owned by its
// components go through KillOwner.
void TweenSystem::KillTarget(const SceneObject& target) {
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (s.used && s.kind != Kind::Value && s.target.get() == &target) Release(i);
  }
}

void TweenSystem::KillOwner(const Component& owner) {
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (s.used && s.kind == Kind::Value && s.owner.get() == &owner) Release(i);
  }
}

bool TweenSystem::IsTweening(const SceneObject& target) const {
  for (const Slot& s : slots_)
    if (s.used && s.kind != Kind::Value && s.target.get() == &target && !target.destroyPending()) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------- Tweens

namespace Tweens {

TweenHandle Move(Transform& target, glm::vec3 worldTarget, float duration) {
  return Runtime::Current().Get<TweenSystem>().Start(TweenSystem::Kind::Move, target, worldTarget, duration);
}

TweenHandle LocalMove(Transform& target, glm::vec3 localTarget, float duration) {
  return Runtime::Current().Get<TweenSystem>().Start(TweenSystem::Kind::LocalMove, target, localTarget, duration);
}

// The turn follows the shortest arc, so a three-quarter turn about one axis is reached by a
// quarter turn the other way.
TweenHandle Rotate(Transform& target, glm::vec3 eulerTarget, float duration) {
  return Runtime::Current().Get<TweenSystem>().Start(TweenSystem::Kind::Rotate, target, eulerTarget, duration);
}

TweenHandle LocalRotate(Transform& target, glm::vec3 eulerTarget, float duration) {
  return Runtime::Current().Get<TweenSystem>().Start(TweenSystem::Kind::LocalRotate, target, eulerTarget, duration);
}

TweenHandle Scale(Transform& target, glm::vec3 scale, float duration) {
  return Runtime::Current().Get<TweenSystem>().Start(TweenSystem::Kind::Scale, target, scale, duration);
}

// The current scale is read before it is overwritten, as it becomes the end value. The new scale
// shows at once, also during a delay, and Begin later captures it as the start.
TweenHandle ScaleFrom(Transform& target, glm::vec3 from, float duration) {
  const glm::vec3 current = target.localScale();
  target.SetLocalScale(from);
  return Runtime::Current().Get<TweenSystem>().Start(TweenSystem::Kind::Scale, target, current, duration);
}

TweenHandle Value(Component& owner, float from, float to, float duration, std::function<void(float)> onUpdate) {
  return Runtime::Current().Get<TweenSystem>().StartValue(owner, from, to, duration, std::move(onUpdate));
}

// Uses Find, which may return null: without a tween system there is nothing to stop.
void Kill(Transform& target) {
  if (auto* s = Runtime::Current().Find<TweenSystem>()) s->KillTarget(target.gameObject());
}

void Kill(Component& owner) {
  if (auto* s = Runtime::Current().Find<TweenSystem>()) s->KillOwner(owner);
}

bool IsTweening(const Transform& target) {
  auto* s = Runtime::Current().Find<TweenSystem>();
  return s && s->IsTweening(target.gameObject());
}

}  // namespace Tweens
}  // namespace eng
