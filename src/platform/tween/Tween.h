// Tweens: move, rotate and scale transforms (or drive a value) over scaled game time with an ease curve
// and a completion callback. The TweenSystem runs them at frame step 8; handles are weak.
#pragma once

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

namespace eng {

class Transform;
class Component;
class TweenSystem;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack, InOutSine };

/// The eased progress of t in [0, 1] (OutBack overshoots above 1 on the way).
float EaseValue(Ease ease, float t);

/// A weak handle to a running tween; every call is a no-op once the tween is over or dropped.
class TweenHandle {
 public:
  TweenHandle() = default;

  /// The ease curve (default OutQuad).
  TweenHandle& SetEase(Ease ease);
  /// Called once when the tween ends, after its final value is applied; not when killed or dropped.
  TweenHandle& OnComplete(std::function<void()> fn);
  /// Same, and dropped without a call once owner is destroyed.
  TweenHandle& OnComplete(Component& owner, std::function<void()> fn);
  /// Seconds of game time before the tween starts (its start value is read when it starts).
  TweenHandle& SetDelay(float seconds);
  /// Stops the tween; with complete, it first jumps to its end value and calls its completion.
  void Kill(bool complete = false);
  /// True while the tween waits or runs.
  bool active() const;

 private:
  friend class TweenSystem;
  TweenHandle(std::uint64_t system, std::uint32_t slot, std::uint32_t generation)
      : system_(system), slot_(slot), generation_(generation) {}
  TweenSystem* System() const;

  std::uint64_t system_ = 0;  // which runtime's tween system made it (0: none)
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

/// Tweens of the current runtime. Transform tweens are dropped when the target's object is destroyed,
/// value tweens when their owner is; they keep running on inactive objects.
namespace Tweens {
/// To a world position.
TweenHandle Move(Transform& target, glm::vec3 worldTarget, float duration);
/// To a position in the parent's frame.
TweenHandle LocalMove(Transform& target, glm::vec3 localTarget, float duration);
/// To world Euler angles (degrees), turning the shortest way.
TweenHandle Rotate(Transform& target, glm::vec3 eulerTarget, float duration);
/// To local Euler angles (degrees), turning the shortest way.
TweenHandle LocalRotate(Transform& target, glm::vec3 eulerTarget, float duration);
/// To a local scale.
TweenHandle Scale(Transform& target, glm::vec3 scale, float duration);
/// Sets the local scale to `from` at once and animates back to the scale it had.
TweenHandle ScaleFrom(Transform& target, glm::vec3 from, float duration);
/// Calls onUpdate with the eased value from -> to on every step (and with `to` exactly at the end).
TweenHandle Value(Component& owner, float from, float to, float duration, std::function<void(float)> onUpdate);
/// Kills (without completing) every tween of the transform.
void Kill(Transform& target);
/// Kills (without completing) every value tween owned by the component.
void Kill(Component& owner);
/// True while a tween of the transform waits or runs.
bool IsTweening(const Transform& target);
}  // namespace Tweens

}  // namespace eng
