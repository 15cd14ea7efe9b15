// Game time with a time scale, and the frame clock of the runtime.
// Scaled time drives everything the game times; pausing sets the scale to 0.
#pragma once

#include <cstdint>

namespace eng {

struct TimeState {
  double time = 0.0;               // seconds of scaled game time since the runtime started
  double unscaledTime = 0.0;       // seconds of real frame time
  float deltaTime = 0.0f;          // scaled time of this frame
  float unscaledDeltaTime = 0.0f;  // frame time before scaling
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;    // physics step
  std::uint64_t frameCount = 0;
  double fixedAccumulator = 0.0;
  bool inFixedStep = false;        // while physics callbacks run, deltaTime reads as the fixed step
};

/// Unity-style accessors of the current runtime's clock (main thread only).
namespace Time {
/// Scaled seconds of this frame (the fixed step inside physics callbacks).
float deltaTime();
float unscaledDeltaTime();
/// Scaled seconds since the runtime started.
double time();
double unscaledTime();
float timeScale();
/// Sets the time scale; 0 pauses game time, physics, timers, routines, tweens and animators.
void SetTimeScale(float scale);
float fixedDeltaTime();
std::uint64_t frameCount();
}  // namespace Time

}  // namespace eng
