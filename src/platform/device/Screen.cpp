// Screen state lives in the runtime, so every runtime (and every test) starts from the default size,
// or from the size set before any runtime existed (a window opened first).
#include "platform/device/Screen.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace eng {
namespace {

int g_width = 1280;
int g_height = 720;

struct ScreenState;
// The live runtime's screen state once looked up: the UI reads the size many times a frame. There is one runtime
// at a time, and the state goes with it, clearing this on the way.
ScreenState* g_state = nullptr;

struct ScreenState : System {
  explicit ScreenState(Runtime& r) : System(r) {}
  ~ScreenState() override {
    if (g_state == this) {
      g_state = nullptr;
      Screen::detail::liveSize = nullptr;
    }
  }
  int size[2] = {g_width, g_height};  // width, height
};

/// The screen state of the live runtime (made on first use), or null when there is none.
ScreenState* State() {
  if (g_state) return g_state;
  if (!Runtime::HasCurrent()) return nullptr;
  g_state = &Runtime::Current().Get<ScreenState>();
  Screen::detail::liveSize = g_state->size;
  return g_state;
}

}  // namespace

namespace Screen {

namespace detail {
const int* liveSize = nullptr;

int LookUpWidth() {
  const ScreenState* s = State();
  return s ? s->size[0] : g_width;
}

int LookUpHeight() {
  const ScreenState* s = State();
  return s ? s->size[1] : g_height;
}
}  // namespace detail

void SetSize(int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (ScreenState* s = State()) {
    s->size[0] = w;
    s->size[1] = h;
  } else {
    g_width = w;
    g_height = h;
  }
}

Orientation orientation() { return height() > width() ? Orientation::Portrait : Orientation::Landscape; }

}  // namespace Screen
}  // namespace eng
