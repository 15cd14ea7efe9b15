// The size and orientation of the game's screen (the window on desktop, a fixed size headless).
// Each runtime has its own screen state, 1280x720 until the window or a test sets it.
#pragma once

namespace eng {
namespace Screen {

enum class Orientation { Portrait, Landscape };

/// Width in pixels (1280 unless set).
int width();
/// Height in pixels (720 unless set).
int height();
/// Sets the size in pixels; sizes below 1 are raised to 1.
void SetSize(int width, int height);
/// Portrait only when the screen is taller than wide; a square screen is landscape.
Orientation orientation();

}  // namespace Screen
}  // namespace eng
