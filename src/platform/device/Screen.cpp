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
  int width = g_width;
  int height = g_height;
};

}  // namespace

namespace Screen {

int width() { return Runtime::HasCurrent() ? Runtime::Current().Get<ScreenState>().width : g_width; }

int height() { return Runtime::HasCurrent() ? Runtime::Current().Get<ScreenState>().height : g_height; }

void SetSize(int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (Runtime::HasCurrent()) {
    auto& s = Runtime::Current().Get<ScreenState>();
    s.width = w;
    s.height = h;
  } else {
    g_width = w;
    g_height = h;
  }
}

Orientation orientation() { return height() > width() ? Orientation::Portrait : Orientation::Landscape; }

}  // namespace Screen
}  // namespace eng
