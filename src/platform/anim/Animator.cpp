// The animator: state changes, clip ends with their overshoot, transitions and named events.
#include "platform/anim/Animator.h"

#include <cmath>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace eng {
namespace {

// Bounds the clip ends handled in one step (very short looping clips under a long frame).
constexpr int kMaxPassesPerStep = 32;

}  // namespace

// Room for the events a component registers when it wakes: objects first shown during play (captions,
// notices) wake then, and their registration must not allocate in that frame.
Animator::Animator() { handlers_.reserve(4); }

Animator::~Animator() {
  if (system_) system_->Unregister(*this);
}

void Animator::OnEnable() {
  AnimationSystem& system = runtime().Get<AnimationSystem>();
  system.Register(*this);
  system_ = &system;
}

void Animator::OnDisable() {
  if (system_) system_->Unregister(*this);
  system_ = nullptr;
}

// ---------------------------------------------------------------------------------------------- control

void Animator::SetController(std::string_view assetName) {
  SetController(runtime().Get<AnimationSystem>().LoadController(assetName));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  const std::size_t n = controller_ ? controller_->parameters().size() : 0;
  bools_.assign(n, 0);
  triggers_.assign(n, 0);
  state_ = -1;
  passTime_ = 0;
  loops_ = 0;
  ++stateSerial_;
  RefreshQuickStep();
  if (controller_ && controller_->defaultState() >= 0) Enter(controller_->defaultState(), 0);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (layer != 0 && layer != -1) {
    WarnOnce("layer", state);
    return;
  }
  const int index = controller_ ? controller_->FindState(state) : -1;
  if (index < 0) {
    WarnOnce("state", state);
    return;
  }
  if (normalizedTime == kContinue && index == state_) return;
  const AnimatorState& s = controller_->states()[static_cast<std::size_t>(index)];
  float t = std::isfinite(normalizedTime) && normalizedTime > 0 ? normalizedTime : 0;
  int loops = 0;
  if (s.loop) {
    loops = static_cast<int>(std::floor(t));
    t -= static_cast<float>(loops);
  } else if (t > 1) {
    t = 1;
  }
  Enter(index, t * s.length);
  loops_ = loops;
}

void Animator::Enter(int state, float time) {
  state_ = state;
  passTime_ = time;
  loops_ = 0;
  ++stateSerial_;
  RefreshQuickStep();
}

void Animator::RefreshQuickStep() {
  quickRate_ = 0;
  quickLength_ = 0;
  if (!controller_ || state_ < 0) return;
  const AnimatorState& s = controller_->states()[static_cast<std::size_t>(state_)];
  const float rate = s.speed * speed_;
  if (s.leftMidClip || !s.events.empty() || !(rate > 0)) return;
  quickRate_ = rate;
  quickLength_ = s.length;
}

void Animator::SetTrigger(std::string_view name) {
  const int p = controller_ ? controller_->FindParameter(name) : -1;
  if (p < 0 || controller_->parameters()[static_cast<std::size_t>(p)].type != AnimatorParameterType::Trigger) {
    WarnOnce("trigger", name);
    return;
  }
  triggers_[static_cast<std::size_t>(p)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
  const int p = controller_ ? controller_->FindParameter(name) : -1;
  if (p < 0 || controller_->parameters()[static_cast<std::size_t>(p)].type != AnimatorParameterType::Trigger) {
    WarnOnce("trigger", name);
    return;
  }
  triggers_[static_cast<std::size_t>(p)] = 0;
}

void Animator::SetBool(std::string_view name, bool value) {
  const int p = controller_ ? controller_->FindParameter(name) : -1;
  if (p < 0 || controller_->parameters()[static_cast<std::size_t>(p)].type != AnimatorParameterType::Bool) {
    WarnOnce("bool", name);
    return;
  }
  bools_[static_cast<std::size_t>(p)] = value ? 1 : 0;
}

bool Animator::GetBool(std::string_view name) const {
  const int p = controller_ ? controller_->FindParameter(name) : -1;
  if (p < 0 || controller_->parameters()[static_cast<std::size_t>(p)].type != AnimatorParameterType::Bool) return false;
  return bools_[static_cast<std::size_t>(p)] != 0;
}

void Animator::SetSpeed(float speed) {
  speed_ = std::isfinite(speed) && speed > 0 ? speed : 0;
  RefreshQuickStep();
}

void Animator::WarnOnce(std::string_view category, std::string_view name) const {
  const std::string_view scope = controller_ ? std::string_view(controller_->file()) : std::string_view();
  if (!runtime().Get<AnimationSystem>().FirstTime(category, scope, name)) return;
  std::string text = "Animator on '" + gameObject().name() + "': ";
  if (category == "layer") {
    text += "only layer 0 plays; ignored Play(\"" + std::string(name) + "\") on another layer";
  } else {
    text += "no " + std::string(category) + " \"" + std::string(name) + "\"";
    text += controller_ ? " in " + controller_->file() : std::string(" (no controller)");
  }
  LogWarning(text);
}

// ---------------------------------------------------------------------------------------------- queries

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (layer != 0 || state_ < 0) return info;
  const AnimatorState& s = controller_->states()[static_cast<std::size_t>(state_)];
  info.name = s.name;
  info.length = s.length;
  info.loop = s.loop;
  info.time = static_cast<float>(loops_) * s.length + passTime_;
  info.normalizedTime = static_cast<float>(loops_) + passTime_ / s.length;
  return info;
}

bool Animator::HasState(std::string_view state) const { return controller_ && controller_->FindState(state) >= 0; }

float Animator::normalizedTime() const {
  if (state_ < 0) return 0;
  return passTime_ / controller_->states()[static_cast<std::size_t>(state_)].length;
}

// ---------------------------------------------------------------------------------------------- events

void Animator::RegisterEvent(std::string_view eventName, Component& owner, std::function<void()> fn) {
  EventHandler h{std::string(eventName), Ref<Component>(owner), std::move(fn), false};
  // Handlers added by an event call join after the calls in progress.
  (firing_ > 0 ? addedWhileFiring_ : handlers_).push_back(std::move(h));
}

void Animator::UnregisterEvents(const Component& owner) {
  for (EventHandler& h : handlers_)
    if (h.owner.get() == &owner) h.dead = true;
  for (EventHandler& h : addedWhileFiring_)
    if (h.owner.get() == &owner) h.dead = true;
  if (firing_ == 0) CompactHandlers();
}

bool Animator::OwnerGone(const Component& owner) const { return owner.destroyPending(); }

void Animator::FireEvent(const std::string& name) {
  // The name lives in the controller, which a handler may replace.
  const std::shared_ptr<const AnimatorController> keep = controller_;
  ++firing_;
  for (std::size_t i = 0; i < handlers_.size(); ++i) {
    EventHandler& h = handlers_[i];
    if (h.dead || h.name != name) continue;
    Component* owner = h.owner.get();
    if (!owner || OwnerGone(*owner)) {
      h.dead = true;
      continue;
    }
    if (h.fn) runtime().Call(*owner, h.name.c_str(), h.fn);
  }
  if (--firing_ == 0) CompactHandlers();
}

void Animator::CompactHandlers() {
  std::erase_if(handlers_, [](const EventHandler& h) { return h.dead || !h.owner; });
  for (EventHandler& h : addedWhileFiring_)
    if (!h.dead) handlers_.push_back(std::move(h));
  addedWhileFiring_.clear();
}

// Fires the events of the current state in [from, to), or [from, to] for the step that ends the pass.
// Returns false when an event changed the state (or the controller): the rest of the step is dropped.
bool Animator::FireEvents(float from, float to, bool inclusiveEnd) {
  const std::uint64_t serial = stateSerial_;
  const AnimatorState& s = controller_->states()[static_cast<std::size_t>(state_)];
  for (const AnimatorEvent& e : s.events) {
    if (e.time < from) continue;
    if (inclusiveEnd ? e.time > to : e.time >= to) break;
    FireEvent(e.name);
    if (stateSerial_ != serial) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------- stepping

bool Animator::ConditionHolds(const AnimatorTransition& t) const {
  const auto p = static_cast<std::size_t>(t.parameter);
  if (controller_->parameters()[p].type == AnimatorParameterType::Trigger) return triggers_[p] != 0;
  return (bools_[p] != 0) == t.value;
}

bool Animator::TakeTransition(bool atClipEnd) {
  for (const AnimatorTransition& t : controller_->transitions()) {
    if (t.immediate == atClipEnd) continue;
    if (t.from == AnimatorController::kAnyState ? t.to == state_ : t.from != state_) continue;
    if (!ConditionHolds(t)) continue;
    const auto p = static_cast<std::size_t>(t.parameter);
    if (controller_->parameters()[p].type == AnimatorParameterType::Trigger) triggers_[p] = 0;
    Enter(t.to, 0);
    return true;
  }
  return false;
}

void Animator::AdvanceFully(float dt) {
  if (!controller_ || !(dt > 0)) return;
  // An event may replace the controller: FireEvent keeps it alive while handlers run, and a replacement changes
  // the state serial, which ends this step before the old states are read again.
  TakeTransition(false);
  float remaining = dt;  // seconds of game time left in this step
  for (int pass = 0; pass < kMaxPassesPerStep && state_ >= 0; ++pass) {
    const AnimatorState& s = controller_->states()[static_cast<std::size_t>(state_)];
    const bool held = !s.loop && s.next < 0 && passTime_ >= s.length;
    if (held) {
      // A finished clip without a next state holds its last frame; exit transitions may still take it.
      if (TakeTransition(true)) continue;
      return;
    }
    const float rate = s.speed * speed_;
    if (!(rate > 0) || !(remaining > 0)) return;
    const float left = s.length - passTime_;
    const float advance = remaining * rate;
    const float from = passTime_;
    if (advance + kEndTolerance < left) {
      passTime_ += advance;
      FireEvents(from, passTime_, false);
      return;
    }
    // The pass ends in this step; what is left of the step carries into whatever plays next.
    remaining = std::max(0.0f, remaining - left / rate);
    passTime_ = s.length;
    if (!FireEvents(from, s.length, true)) return;
    if (TakeTransition(true)) continue;
    if (s.loop) {
      passTime_ = 0;
      ++loops_;
    } else if (s.next >= 0) {
      Enter(s.next, 0);
    } else {
      return;  // holds its last frame from now on
    }
  }
}

}  // namespace eng
