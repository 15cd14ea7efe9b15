#include "app/DisplayFrames.h"

#include "platform/core/Runtime.h"

DisplayFrames::DisplayFrames(const AppOptions& options, eng::Runtime& runtime, double now)
    : runtime_(runtime),
      fixed_(options.frameTime > 0 ? options.frameTime : options.fixedStep ? 1.0f / 60.0f : 0.0f),
      last_(now) {
  if (fixed_ == 0) runtime_.SetMaxStepsPerFrame(kMeasuredStepCap);
}

int DisplayFrames::Run(double now) {
  // The frame as measured: the runtime clamps a stall and runs the whole steps it holds, keeping the rest.
  const float dt = fixed_ > 0 ? fixed_ : static_cast<float>(now - last_);
  last_ = now;
  return runtime_.Frame(dt);
}
