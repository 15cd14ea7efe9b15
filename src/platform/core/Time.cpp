// Unity-style clock accessors over the current runtime.
#include "platform/core/Time.h"

#include "platform/core/Runtime.h"

namespace eng::Time {

float deltaTime() {
  const TimeState& t = Runtime::Current().time();
  return t.inFixedStep ? t.fixedDeltaTime * (t.timeScale > 0 ? 1.0f : 0.0f) : t.deltaTime;
}
float unscaledDeltaTime() { return Runtime::Current().time().unscaledDeltaTime; }
double time() { return Runtime::Current().time().time; }
double unscaledTime() { return Runtime::Current().time().unscaledTime; }
float timeScale() { return Runtime::Current().time().timeScale; }
void SetTimeScale(float scale) { Runtime::Current().time().timeScale = scale < 0 ? 0 : scale; }
float fixedDeltaTime() { return Runtime::Current().time().fixedDeltaTime; }
std::uint64_t frameCount() { return Runtime::Current().time().frameCount; }

}  // namespace eng::Time
