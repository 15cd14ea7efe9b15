// Page events arrive in the browser's handlers between frames; they are queued and handed to the input system at
// the start of the next frame, in order, so a frame sees every touch that began, moved or ended since the last.
// Fingers become pointers 2 and up as on the desktop, the mouse is pointer 0. Touch handlers take the browser's
// default away, so a drag never scrolls the page and a double tap never zooms it.
#include "platform/web/WebFrontend.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/device/Application.h"
#include "platform/device/NativeShare.h"
#include "platform/device/Screen.h"
#include "platform/gl/FrameRenderers.h"
#include "platform/gl/Gl.h"
#include "platform/input/InputSystem.h"
#include "platform/input/TouchPointers.h"
#include "platform/web/WebAudio.h"

namespace eng {
namespace {

std::optional<Key> KeyOf(const char* code) {
  static const struct {
    const char* code;
    Key key;
  } kKeys[] = {
      {"KeyW", Key::W},          {"KeyA", Key::A},        {"KeyS", Key::S},        {"KeyD", Key::D},
      {"ArrowUp", Key::Up},      {"ArrowDown", Key::Down}, {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},
      {"Space", Key::Space},     {"ControlLeft", Key::LeftControl}, {"Escape", Key::Escape},
      {"Enter", Key::Return},    {"KeyP", Key::P},        {"KeyR", Key::R},        {"KeyM", Key::M},
      {"KeyQ", Key::Q},
  };
  for (const auto& k : kKeys)
    if (std::strcmp(k.code, code) == 0) return k.key;
  return std::nullopt;
}

/// One page event, as the input system will get it.
struct PageEvent {
  enum Kind { PointerDown, PointerUp, PointerMove, MouseButton, KeyChange, Hidden, Shown, Blur, Focus } kind;
  int id = 0;           // pointer, or mouse button
  glm::vec2 at{0.0f};   // CSS pixels from the canvas's top left
  bool down = false;
  Key key = Key::None;
};

}  // namespace

struct WebFrontend::Impl {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  std::string canvas;
  bool soundWanted = true;
  bool hidden = false;
  int width = 1, height = 1;  // drawing buffer, pixels
  double ratio = 1.0;         // device pixels per CSS pixel
  gl::FrameRenderers renderers;
  std::vector<PageEvent> queue;
  TouchPointers fingers;
  int drawCalls = 0;

  /// Follows the canvas's CSS size: the drawing buffer is that size times the device pixel ratio.
  bool FollowSize() {
    double cssW = 1, cssH = 1;
    emscripten_get_element_css_size(canvas.c_str(), &cssW, &cssH);
    ratio = std::max(emscripten_get_device_pixel_ratio(), 0.5);
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    if (w == width && h == height) return false;
    width = w;
    height = h;
    emscripten_set_canvas_element_size(canvas.c_str(), w, h);
    return true;
  }

  /// CSS pixels from the top left to screen pixels from the bottom left, as the input system counts them.
  glm::vec2 ToScreen(glm::vec2 css) const {
    return {css.x * static_cast<float>(ratio), static_cast<float>(height) - css.y * static_cast<float>(ratio)};
  }

  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto& im = *static_cast<Impl*>(self);
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      PageEvent ev{PageEvent::PointerMove};
      ev.at = {static_cast<float>(t.targetX), static_cast<float>(t.targetY)};
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        ev.kind = PageEvent::PointerDown;
        ev.id = im.fingers.Pointer(t.identifier, true);
      } else {
        ev.id = im.fingers.Pointer(t.identifier, false);
        if (type != EMSCRIPTEN_EVENT_TOUCHMOVE) {
          ev.kind = PageEvent::PointerUp;
          im.fingers.Release(ev.id);
        }
      }
      if (ev.id >= 0) im.queue.push_back(ev);
    }
    // The browser's own use of the touch (scroll, zoom, a mouse event made up after it) is not wanted.
    return EM_TRUE;
  }

  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto& im = *static_cast<Impl*>(self);
    PageEvent ev{PageEvent::PointerMove};
    ev.at = {static_cast<float>(e->targetX), static_cast<float>(e->targetY)};
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
      // Moves are coalesced to one per frame: each input event costs the game a GUI pass.
      if (!im.queue.empty() && im.queue.back().kind == PageEvent::PointerMove && im.queue.back().id == 0) {
        im.queue.back().at = ev.at;
        return EM_TRUE;
      }
    } else if (e->button == 0) {
      ev.kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? PageEvent::PointerDown : PageEvent::PointerUp;
    } else {
      ev.kind = PageEvent::MouseButton;
      ev.id = e->button == 2 ? 1 : 2;
      ev.down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    }
    im.queue.push_back(ev);
    return EM_TRUE;
  }

  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    auto& im = *static_cast<Impl*>(self);
    const auto key = KeyOf(e->code);
    if (!key) return EM_FALSE;  // the browser keeps its own keys (reload, developer tools)
    if (!e->repeat) {
      PageEvent ev{PageEvent::KeyChange};
      ev.key = *key;
      ev.down = type == EMSCRIPTEN_EVENT_KEYDOWN;
      im.queue.push_back(ev);
    }
    return EM_TRUE;
  }

  static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    static_cast<Impl*>(self)->queue.push_back({e->hidden ? PageEvent::Hidden : PageEvent::Shown});
    return EM_FALSE;
  }

  static EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* self) {
    static_cast<Impl*>(self)->queue.push_back({type == EMSCRIPTEN_EVENT_BLUR ? PageEvent::Blur : PageEvent::Focus});
    return EM_FALSE;
  }
};

WebFrontend::WebFrontend() : impl_(std::make_unique<Impl>()) {}

WebFrontend::~WebFrontend() {
  Impl& im = *impl_;
  im.renderers.Close();
  if (im.context) emscripten_webgl_destroy_context(im.context);
}

bool WebFrontend::Open(const WebConfig& config, std::string& error) {
  Impl& im = *impl_;
  im.canvas = config.canvas;
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.antialias = EM_FALSE;  // as the desktop's window: no multisampling
  attrs.premultipliedAlpha = EM_FALSE;
  im.context = emscripten_webgl_create_context(im.canvas.c_str(), &attrs);
  if (im.context <= 0) {
    error = "this browser offers no WebGL 2 context";
    im.context = 0;
    return false;
  }
  emscripten_webgl_make_context_current(im.context);
  im.FollowSize();
  if (!im.renderers.Open(config.fontRegular, config.fontBold, config.pitch, error)) return false;
  im.soundWanted = config.sound;
  const char* target = im.canvas.c_str();
  emscripten_set_touchstart_callback(target, &im, EM_FALSE, &Impl::OnTouch);
  emscripten_set_touchmove_callback(target, &im, EM_FALSE, &Impl::OnTouch);
  emscripten_set_touchend_callback(target, &im, EM_FALSE, &Impl::OnTouch);
  emscripten_set_touchcancel_callback(target, &im, EM_FALSE, &Impl::OnTouch);
  emscripten_set_mousedown_callback(target, &im, EM_FALSE, &Impl::OnMouse);
  emscripten_set_mouseup_callback(target, &im, EM_FALSE, &Impl::OnMouse);
  emscripten_set_mousemove_callback(target, &im, EM_FALSE, &Impl::OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &im, EM_FALSE, &Impl::OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &im, EM_FALSE, &Impl::OnKey);
  emscripten_set_visibilitychange_callback(&im, EM_FALSE, &Impl::OnVisibility);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &im, EM_FALSE, &Impl::OnFocus);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &im, EM_FALSE, &Impl::OnFocus);
  return true;
}

void WebFrontend::Attach(Runtime& runtime) {
  Impl& im = *impl_;
  im.FollowSize();
  Screen::SetSize(im.width, im.height);
  if (im.soundWanted) runtime.Get<AudioSystem>().SetBackend(std::make_unique<WebAudioBackend>());
  // Application checked the address already; it opens in a new tab, never in place of the game.
  Application::SetOpenUrlBackend([](const std::string& url) { return WebOpenInNewTab(url); });
  NativeShare::SetBackend([](const ShareRequest& r) -> std::string {
    return WebCopyToClipboard(r.text) ? "Link copied to the clipboard" : "";
  });
}

void WebFrontend::Detach(Runtime& runtime) {
  Application::SetOpenUrlBackend({});
  NativeShare::SetBackend({});
  if (AudioSystem* audio = runtime.Find<AudioSystem>()) audio->SetBackend(nullptr);
}

void WebFrontend::PumpEvents(Runtime& runtime) {
  Impl& im = *impl_;
  if (im.FollowSize()) Screen::SetSize(im.width, im.height);
  auto& input = runtime.Get<InputSystem>();
  std::vector<PageEvent> events;
  events.swap(im.queue);
  for (const PageEvent& e : events) {
    switch (e.kind) {
      case PageEvent::PointerDown: input.PushPointer(e.id, im.ToScreen(e.at), true); break;
      case PageEvent::PointerUp: input.PushPointer(e.id, im.ToScreen(e.at), false); break;
      case PageEvent::PointerMove: input.PushPointerMove(e.id, im.ToScreen(e.at)); break;
      case PageEvent::MouseButton: input.PushMouseButton(e.id, e.down); break;
      case PageEvent::KeyChange: input.PushKey(e.key, e.down); break;
      case PageEvent::Blur:
        // Keys and fingers released while the page cannot see them must not stay held.
        input.ReleaseAll();
        im.fingers.ReleaseAll();
        runtime.NotifyFocus(false);
        break;
      case PageEvent::Focus: runtime.NotifyFocus(true); break;
      case PageEvent::Hidden:
        if (im.hidden) break;
        im.hidden = true;
        input.ReleaseAll();
        im.fingers.ReleaseAll();
        runtime.NotifyFocus(false);
        runtime.NotifyPause(true);
        break;
      case PageEvent::Shown:
        if (!im.hidden) break;
        im.hidden = false;
        runtime.NotifyPause(false);
        runtime.NotifyFocus(true);
        break;
    }
  }
  im.queue.swap(events);  // keeps the buffer: no allocation once warm
  im.queue.clear();
}

void WebFrontend::Render(Runtime& runtime) {
  Impl& im = *impl_;
  if (!im.renderers.open()) return;
  const std::uint64_t before = gl::DrawCalls();
  im.renderers.Draw(runtime, im.width, im.height);
  im.drawCalls = static_cast<int>(gl::DrawCalls() - before);
}

int WebFrontend::drawCallsLastFrame() const { return impl_->drawCalls; }
int WebFrontend::width() const { return impl_->width; }
int WebFrontend::height() const { return impl_->height; }
double WebFrontend::Seconds() const { return emscripten_get_now() / 1000.0; }

std::string WebFrontend::glDescription() const {
  auto str = [](GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "?");
  };
  return str(GL_VENDOR) + " / " + str(GL_RENDERER) + " / " + str(GL_VERSION);
}

namespace {
void (*g_writtenBack)(bool) = nullptr;  // the waiting write-back's caller (main thread only)

EM_JS(void, soccer_sync_files, (), {
  FS.syncfs(false, (err) => {
    if (err) console.error('soccer: cannot write the profile back to the browser storage: ' + err);
    Module._soccer_written_back(err ? 0 : 1);
  });
});
}  // namespace

void WebFrontend::WriteBackFiles(void (*done)(bool ok)) {
  g_writtenBack = done;
  soccer_sync_files();
}

void WebFrontend::RunFrames(void (*frame)()) { emscripten_set_main_loop(frame, 0, false); }
void WebFrontend::StopFrames() { emscripten_cancel_main_loop(); }

}  // namespace eng

extern "C" SOCCER_PAGE_EXPORT void soccer_written_back(int ok) {
  if (void (*done)(bool) = std::exchange(eng::g_writtenBack, nullptr)) done(ok != 0);
}
