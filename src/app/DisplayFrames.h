// The time each display frame hands the runtime, for the window loops (desktop and browser): the measured time
// between frames, or the fixed frame of --fixed-step, --frame-time or --display-hz. Either way the runtime runs
// the game's 1/60 s steps that time holds and keeps the rest for the next frame.
#pragma once

#include "app/Options.h"

namespace eng {
class Runtime;
}

class DisplayFrames {
 public:
  /// Measured frames that cannot keep up run at most this many steps (a tenth of a second of game): the game
  /// slows down for a moment instead of each frame taking longer than the last.
  static constexpr int kMeasuredStepCap = 6;

  /// Sets the runtime's step cap for measured frames; `now` is the loop's clock, in seconds.
  DisplayFrames(const AppOptions& options, eng::Runtime& runtime, double now);

  /// Runs the display frame that ends at `now` on the runtime (its steps, then its render phase); returns the
  /// steps run.
  int Run(double now);

 private:
  eng::Runtime& runtime_;
  float fixed_;  // 0: measured
  double last_;
};
