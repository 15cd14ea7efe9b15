// The game in a window: events, measured frame times, drawing, screenshots at given times and on F12.
// Desktop builds only; elsewhere DesktopAvailable says why not and the game plays headless.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"

namespace eng {
class Runtime;
}

/// True when this build has a window frontend and a display is there; otherwise false with the reason.
bool DesktopAvailable(std::string& why);

/// Opens the window, runs the scene `scene` until the window closes or --exit-after; returns the exit code.
/// makeRuntime builds the runtime once the window (and so the screen size) exists.
int RunDesktop(const AppOptions& options, const std::string& scene, const std::string& dataDir,
               const std::function<std::unique_ptr<eng::Runtime>()>& makeRuntime);
