// Game time with a time scale, and the frame clock of the runtime.
// Scaled time drives everything the game times; pausing sets the scale to 0.
#pragma once

#include <cstdint>

namespace eng {

struct TimeState {
  double time = 0.0;               // seconds of scaled game time since the runtime started
  double unscaledTime = 0.0;       // seconds of unscaled time the logic steps have covered
  float deltaTime = 0.0f;          // scaled time of this frame (a logic step)
  float unscaledDeltaTime = 0.0f;  // its length before scaling
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;    // physics step
  std::uint64_t frameCount = 0;    // logic steps run: the game's frames
  double stepAccumulator = 0.0;    // display time not yet run as a logic step
  double fixedAccumulator = 0.0;
  bool inFixedStep = false;        // while physics callbacks run, deltaTime reads as the fixed step
};

/// Unity-style accessors of the current runtime's clock (main thread only). They are read many times a frame,
/// so they are inline over the clock the live runtime publishes here.
namespace Time {
namespace detail {
/// The clock of the live runtime: set while a runtime exists (Runtime's constructor and destructor), else null.
inline TimeState* clock = nullptr;
/// Aborts with "fatal: no runtime" (the clock's and Runtime::Current's answer when no runtime is alive).
[[noreturn]] void NoRuntime();
inline TimeState& Clock() {
  if (!clock) NoRuntime();
  return *clock;
}
}  // namespace detail

/// Scaled seconds of this frame (the fixed step inside physics callbacks).
inline float deltaTime() {
  const TimeState& t = detail::Clock();
  return t.inFixedStep ? t.fixedDeltaTime * (t.timeScale > 0 ? 1.0f : 0.0f) : t.deltaTime;
}
inline float unscaledDeltaTime() { return detail::Clock().unscaledDeltaTime; }
/// Scaled seconds since the runtime started.
inline double time() { return detail::Clock().time; }
inline double unscaledTime() { return detail::Clock().unscaledTime; }
inline float timeScale() { return detail::Clock().timeScale; }
/// Sets the time scale; 0 pauses game time, physics, timers, routines, tweens and animators.
inline void SetTimeScale(float scale) { detail::Clock().timeScale = scale < 0 ? 0 : scale; }
inline float fixedDeltaTime() { return detail::Clock().fixedDeltaTime; }
inline std::uint64_t frameCount() { return detail::Clock().frameCount; }
}  // namespace Time

}  // namespace eng
