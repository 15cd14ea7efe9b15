// The game without a window: a scene run at a fixed frame time as fast as the CPU allows. Without options it
// plays one match to full time and prints its summary (the `./play` fallback on machines with no display).
#pragma once

#include "app/Options.h"

namespace eng {
class Runtime;
}

/// Runs the scene already loaded in the runtime; returns the process exit code.
int RunHeadless(const AppOptions& options, eng::Runtime& runtime);
