// Screen state lives in the runtime, so every runtime (and every test) starts from the default size,
// or from the size set before any runtime existed (a window opened first).
#include "platform/device/Screen.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace eng {
namespace {

int g_width = 1280;
int g_height = 720;

struct ScreenState : System {
  explicit ScreenState(Runtime& r) : System(r) {}
  ~ScreenState() override {
    if (Screen::detail::liveSize == size) Screen::detail::liveSize = nullptr;
  }
  int size[2] = {g_width, g_height};  // width, height
};

/// The live runtime's size {width, height}, its screen state made on first use, or null when there is no runtime.
/// Remembered in liveSize: there is one runtime at a time, and its state clears that when it goes.
int* LiveSize() {
  if (Screen::detail::liveSize) return Screen::detail::liveSize;
  if (!Runtime::HasCurrent()) return nullptr;
  return Screen::detail::liveSize = Runtime::Current().Get<ScreenState>().size;
}

}  // namespace

namespace Screen {

namespace detail {
int* liveSize = nullptr;

int LookUpWidth() {
  const int* size = LiveSize();
  return size ? size[0] : g_width;
}

int LookUpHeight() {
  const int* size = LiveSize();
  return size ? size[1] : g_height;
}
}  // namespace detail

void SetSize(int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (int* size = LiveSize()) {
    size[0] = w;
    size[1] = h;
  } else {
    g_width = w;
    g_height = h;
  }
}

Orientation orientation() { return height() > width() ? Orientation::Portrait : Orientation::Landscape; }

}  // namespace Screen
}  // namespace eng
