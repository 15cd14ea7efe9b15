// An engine service that takes part in the frame (physics, animation, tweens, audio, input, rendering).
// The runtime creates each service on first use and calls its phases in the frame order: every phase but
// Render once per logic step (the game's frame), Render once per display frame.
#pragma once

#include <cstdint>

#include "platform/core/Overrides.h"

namespace eng {

class Runtime;

class System {
 public:
  explicit System(Runtime& runtime) : runtime_(runtime) {}
  virtual ~System() = default;
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  /// Step 2: gather input events (and run one GUI pass per event through the runtime).
  virtual void BeginFrame(float /*unscaledDt*/) {}
  /// Step 4: one fixed physics step of fixedDt seconds, then its contact and trigger callbacks.
  virtual void FixedStep(float /*fixedDt*/) {}
  /// Step 7: animators (scaled frame time).
  virtual void Animate(float /*dt*/) {}
  /// Step 8: tweens (scaled frame time).
  virtual void Tween(float /*dt*/) {}
  /// Once per display frame, after its logic steps: draw the state the last step left.
  virtual void Render() {}
  /// Step 11: after end-of-frame routines and destruction.
  virtual void EndFrame() {}

 protected:
  Runtime& runtime() const { return runtime_; }

 private:
  Runtime& runtime_;
};

namespace phases {

/// The frame phases of a service, in frame order.
enum Phase : std::uint8_t { kBeginFrame, kFixedStep, kAnimate, kTween, kRender, kEndFrame, kCount };

/// The phases service class T overrides (bit 1 << Phase each), found when the runtime creates the service, so
/// each phase of the frame calls only the services that do something in it.
template <class T>
constexpr std::uint8_t Of() {
  using Timed = void (System::*)(float);
  using Plain = void (System::*)();
  std::uint8_t bits = 0;
  if (ENG_OVERRIDES_HOOK_OF_TYPE(T, BeginFrame, Timed)) bits |= 1 << kBeginFrame;
  if (ENG_OVERRIDES_HOOK_OF_TYPE(T, FixedStep, Timed)) bits |= 1 << kFixedStep;
  if (ENG_OVERRIDES_HOOK_OF_TYPE(T, Animate, Timed)) bits |= 1 << kAnimate;
  if (ENG_OVERRIDES_HOOK_OF_TYPE(T, Tween, Timed)) bits |= 1 << kTween;
  if (ENG_OVERRIDES_HOOK_OF_TYPE(T, Render, Plain)) bits |= 1 << kRender;
  if (ENG_OVERRIDES_HOOK_OF_TYPE(T, EndFrame, Plain)) bits |= 1 << kEndFrame;
  return bits;
}

}  // namespace phases
}  // namespace eng
