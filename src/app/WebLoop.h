// The game in a browser tab: the frame loop driven by the page's animation frames, drawing through WebGL 2, the
// profile written back to the page's persisted storage after each batch. Browser builds only; elsewhere
// WebAvailable is false and the game opens a window or plays headless.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"

namespace eng {
class Runtime;
}

/// True in a browser build.
bool WebAvailable();

/// Opens the canvas, builds the runtime, loads `scene` and hands the frames to the page; returns at once (the
/// page keeps calling the frame), with 0, or 1 when the canvas could not be opened.
int RunWeb(const AppOptions& options, const std::string& scene,
           const std::function<std::unique_ptr<eng::Runtime>()>& makeRuntime);
