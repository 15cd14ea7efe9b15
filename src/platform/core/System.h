// An engine service that takes part in the frame (physics, animation, tweens, audio, input, rendering).
// The runtime creates each service on first use and calls its phases in the frame order.
#pragma once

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
  /// Step 10: draw the frame (before the layout and repaint GUI passes).
  virtual void Render() {}
  /// Step 11: after end-of-frame routines and destruction.
  virtual void EndFrame() {}

 protected:
  Runtime& runtime() const { return runtime_; }

 private:
  Runtime& runtime_;
};

}  // namespace eng
