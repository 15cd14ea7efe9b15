// The animator component: plays the states of a controller asset by name, with triggers, bools and named
// clip events. The AnimationSystem advances enabled animators on scaled game time (frame step 7).
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {

class AnimationSystem;

class Animator final : public Component {
 public:
  Animator();
  ~Animator() override;

  /// Uses the controller asset, e.g. "anim/player" -> <assets>/anim/player.json (parsed once per runtime),
  /// and plays its default state. Throws AssetError naming the file when the asset is missing, and its
  /// AnimatorControllerError form (with line and column) when it is malformed.
  void SetController(std::string_view assetName);
  /// Uses an already parsed controller (null: nothing plays); bools reset to false, triggers clear.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }
  /// The controller itself, for a caller that must keep it alive while it remembers something about it.
  const std::shared_ptr<const AnimatorController>& sharedController() const { return controller_; }

  /// Default start of Play: the clip's beginning, except that the state already playing goes on as it is
  /// (game code asks for its running cycle every frame; that must not freeze the cycle on its first frame).
  static constexpr float kContinue = -std::numeric_limits<float>::infinity();

  /// Enters the state at once at normalizedTime (0..1 of its clip); the queries reflect it immediately.
  /// An unknown state logs a warning (once per name) and the current state keeps playing. Layer 0 only
  /// (-1 reads as 0).
  void Play(std::string_view state, int layer = 0, float normalizedTime = kContinue);
  /// Sets a trigger; it stays set until a transition consumes it or ResetTrigger.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  /// False for an unknown name.
  bool GetBool(std::string_view name) const;
  /// Playback rate multiplier over every state's own speed (default 1; negative reads as 0).
  float speed() const { return speed_; }
  void SetSpeed(float speed);

  /// Clips playing on the layer (one while a state plays; empty when nothing plays or for other layers).
  const std::vector<AnimatorClipInfo>& GetCurrentAnimatorClipInfo(int layer = 0) const {
    return layer != 0 || state_ < 0 ? kNoClips : controller_->ClipInfo(state_);
  }
  /// The current state (an empty name when nothing plays).
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  bool HasState(std::string_view state) const;

  /// Named clip events call fn; owner is the registering component (normally on the same object) and the
  /// registration is dropped, never called, once owner is destroyed. Several registrations per name are
  /// called in registration order; exceptions are logged with the object's name.
  void RegisterEvent(std::string_view eventName, Component& owner, std::function<void()> fn);
  /// Drops every event registration of owner.
  void UnregisterEvents(const Component& owner);

  // For the renderer (no strings built).
  /// Name of the playing state, empty when nothing plays.
  const std::string& currentStateName() const {
    return state_ < 0 ? kNoState : controller_->states()[static_cast<std::size_t>(state_)].name;
  }
  /// Position in the current pass of the clip, 0..1.
  float normalizedTime() const;
  /// The pose to draw: the state name (empty when nothing plays).
  const std::string& pose() const { return currentStateName(); }
  bool isPlaying() const { return state_ >= 0; }

  /// Advances by dt seconds of game time: transitions, clip ends and events. The AnimationSystem calls this.
  void Advance(float dt) {
    // The usual step, inline: a clip that stays short of its end, in a state without events and without
    // transitions that could leave it mid-clip, only moves on; the same sums as AdvanceFully's. (A clip held
    // at its end is never short of it, so it always takes the full step.)
    if (quickRate_ > 0 && dt > 0) {
      const float advance = dt * quickRate_;
      if (advance + kEndTolerance < quickLength_ - passTime_) {
        passTime_ += advance;
        return;
      }
    }
    AdvanceFully(dt);
  }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimationSystem;
  // A clip within this many seconds of its end has ended: float frame times must not leave a pass a
  // hair short of its end, which would delay the end (and its event) by a whole frame.
  static constexpr float kEndTolerance = 1e-5f;
  static inline const std::string kNoState;
  static inline const std::vector<AnimatorClipInfo> kNoClips;

  void AdvanceFully(float dt);
  struct EventHandler {
    std::string name;
    Ref<Component> owner;
    std::function<void()> fn;
    bool dead = false;
  };

  void Enter(int state, float time);
  /// Recomputes quickRate_ and quickLength_ after the controller, the state or the speed changed.
  void RefreshQuickStep();
  bool TakeTransition(bool atClipEnd);
  bool ConditionHolds(const AnimatorTransition& t) const;
  void FireEvent(const std::string& name);
  bool FireEvents(float from, float to, bool inclusiveEnd);
  void CompactHandlers();
  void WarnOnce(std::string_view category, std::string_view name) const;
  bool OwnerGone(const Component& owner) const;

  std::shared_ptr<const AnimatorController> controller_;
  int state_ = -1;
  float passTime_ = 0;  // clip seconds into the current pass, 0..length
  int loops_ = 0;       // passes completed in the current state (looping clips)
  float speed_ = 1;
  // The current state's rate (its speed x speed_) and length when Advance may take the inline step in it,
  // read there instead of the controller's state; rate 0: every step is a full one.
  float quickRate_ = 0;
  float quickLength_ = 0;
  std::vector<std::uint8_t> bools_;
  std::vector<std::uint8_t> triggers_;
  std::vector<EventHandler> handlers_;
  std::vector<EventHandler> addedWhileFiring_;
  int firing_ = 0;
  std::uint64_t stateSerial_ = 0;  // bumps on every state change, so an event that calls Play ends the step
  AnimationSystem* system_ = nullptr;  // set while registered
};

}  // namespace eng
