// The tween service: runs every tween of the runtime on scaled game time (frame step 8).
// Tween slots are reused, so a warm game starts and runs tweens without allocating per frame.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/System.h"
#include "platform/tween/Tween.h"

namespace eng {

class TweenSystem : public System {
 public:
  explicit TweenSystem(Runtime& runtime);
  ~TweenSystem() override;

  /// Advances every tween by dt seconds of scaled time (nothing moves while the time scale is 0).
  void Tween(float dt) override;

  /// Tweens waiting or running.
  int activeCount() const;
  /// Slots ever made (they are reused: this is the most tweens that ran at once).
  int slotCount() const { return static_cast<int>(slots_.size()); }

  enum class Kind : std::uint8_t { Move, LocalMove, Rotate, LocalRotate, Scale, Value };
  /// Starts a tween of a transform (Value: use StartValue).
  TweenHandle Start(Kind kind, Transform& target, glm::vec3 end, float duration);
  TweenHandle StartValue(Component& owner, float from, float to, float duration, std::function<void(float)> onUpdate);
  void KillTarget(const SceneObject& target);
  void KillOwner(const Component& owner);
  bool IsTweening(const SceneObject& target) const;

 private:
  friend class TweenHandle;
  struct Slot {
    std::uint32_t generation = 1;
    bool used = false;
    bool started = false;  // delay over, start value read
    Kind kind = Kind::Move;
    Ease ease = Ease::OutQuad;
    Ref<SceneObject> target;     // transform tweens
    Ref<Component> owner;        // value tweens
    Ref<Component> callbackOwner;
    bool hasCallbackOwner = false;
    float duration = 0;
    float delay = 0;
    double elapsed = 0;          // seconds since the tween was made, delay included
    std::uint64_t bornStep = 0;  // a tween made during a step waits for the next one
    glm::vec3 from{0}, to{0};
    glm::quat fromRotation{1, 0, 0, 0}, toRotation{1, 0, 0, 0};
    float valueFrom = 0, valueTo = 0;
    std::function<void(float)> onUpdate;
    std::function<void()> onComplete;
  };

  Slot* Live(std::uint32_t slot, std::uint32_t generation);
  const Slot* Live(std::uint32_t slot, std::uint32_t generation) const;
  TweenHandle Allocate(Slot*& out);
  void Release(std::uint32_t index);
  bool TargetGone(const Slot& s) const;
  void Begin(Slot& s);
  void Apply(Slot& s, float eased);
  void ApplyEnd(Slot& s);
  void CallUpdate(Slot& s, float value);
  /// Applies the end value, frees the slot and runs its completion.
  void Complete(std::uint32_t index);

  std::uint64_t id_;
  std::uint64_t step_ = 1;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  int active_ = 0;
};

}  // namespace eng
