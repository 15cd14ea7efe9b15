// The size and orientation of the game's screen (the window on desktop, a fixed size headless).
// Each runtime has its own screen state, 1280x720 until the window or a test sets it.
#pragma once

namespace eng {
namespace Screen {

enum class Orientation { Portrait, Landscape };

namespace detail {
/// The live runtime's size {width, height} once looked up, so the many reads a frame are one load; null before
/// the first read in a runtime and again once that runtime's screen state goes.
extern int* liveSize;
int LookUpWidth();
int LookUpHeight();
}  // namespace detail

/// Width in pixels (1280 unless set).
inline int width() { return detail::liveSize ? detail::liveSize[0] : detail::LookUpWidth(); }
/// Height in pixels (720 unless set).
inline int height() { return detail::liveSize ? detail::liveSize[1] : detail::LookUpHeight(); }
/// Sets the size in pixels; sizes below 1 are raised to 1.
void SetSize(int width, int height);
/// Portrait only when the screen is taller than wide; a square screen is landscape.
Orientation orientation();

}  // namespace Screen
}  // namespace eng
