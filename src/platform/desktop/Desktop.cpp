// SDL window, GL context and event translation. Mouse motion is coalesced to one move per pump (each input
// event costs the game a GUI pass); touch fingers become pointers 2 and up, the mouse is pointer 0.
#include "platform/desktop/Desktop.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/device/Application.h"
#include "platform/device/Haptics.h"
#include "platform/device/NativeShare.h"
#include "platform/input/InputSystem.h"
#include "platform/input/TouchPointers.h"
#include "platform/device/Screen.h"
#include "platform/gl/FrameRenderers.h"
#include "platform/gl/Gl.h"
#include "platform/desktop/SdlAudio.h"

namespace eng {
namespace {

// Matching is by scancode, the physical key position, so W, A, S and D keep their places on other
// keyboard layouts. A key not listed gives nullopt, and PumpEvents then drops the event.
std::optional<Key> KeyOf(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_W: return Key::W;
    case SDL_SCANCODE_A: return Key::A;
    case SDL_SCANCODE_S: return Key::S;
    case SDL_SCANCODE_D: return Key::D;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_F11: return Key::F11;
    case SDL_SCANCODE_F12: return Key::F12;
    case SDL_SCANCODE_P: return Key::P;
    case SDL_SCANCODE_R: return Key::R;
    case SDL_SCANCODE_M: return Key::M;
    case SDL_SCANCODE_Q: return Key::Q;
    default: return std::nullopt;
  }
}

// SDL names face buttons by the Xbox layout, so X is the left one (West) and B the right one
// (East). Buttons not listed give nullopt and are ignored.
std::optional<GamepadButton> ButtonOf(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return GamepadButton::South;
    case SDL_CONTROLLER_BUTTON_X: return GamepadButton::West;
    case SDL_CONTROLLER_BUTTON_B: return GamepadButton::East;
    case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
    default: return std::nullopt;
  }
}

}  // namespace

// Swaps rows from the outside in through a one-row buffer. With height 5, rows 0 and 4 trade
// places, then 1 and 3, and the middle row 2 stays.
void FlipRowsInPlace(std::vector<unsigned char>& rgba, int width, int height) {
  const size_t row = static_cast<size_t>(width) * 4;
  // A buffer too small for the stated size is left untouched, since the row pointers below would
  // run past its end.
  if (rgba.size() < row * static_cast<size_t>(height)) return;
  std::vector<unsigned char> tmp(row);
  for (int y = 0; y < height / 2; ++y) {
    unsigned char* a = rgba.data() + row * static_cast<size_t>(y);
    unsigned char* b = rgba.data() + row * static_cast<size_t>(height - 1 - y);
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

// Each output pixel averages one factor x factor block per channel, alpha included. Columns and
// rows that don't fill a block are dropped: 5x3 with factor 2 becomes 2x1, losing the right column
// and the last row.
void ShrinkInPlace(std::vector<unsigned char>& rgba, int& width, int& height, int factor) {
  // Leaves the image and its size as they are when there is nothing to shrink or when a side would
  // come out as 0.
  if (factor <= 1 || width < factor || height < factor) return;
  const int w = width / factor, h = height / factor;
  const int n = factor * factor;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) {
        // Adding n / 2 before dividing rounds to nearest: with factor 2, n is 4, and a sum of 10
        // gives (10 + 2) / 4 = 3 where plain division would give 2.
        int sum = 0;
        for (int j = 0; j < factor; ++j)
          for (int i = 0; i < factor; ++i)
            sum += rgba[(static_cast<size_t>(y * factor + j) * width + static_cast<size_t>(x * factor + i)) * 4 + c];
        // Written behind the read position: output pixel (x, y) never lies past input pixel (x*f, y*f).
        rgba[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<unsigned char>((sum + n / 2) / n);
      }
  // The size changes only after the loops, because width is the stride of the source rows while
  // they are being read.
  width = w;
  height = h;
  rgba.resize(static_cast<size_t>(w) * h * 4);
}

// State shared by the frontend's methods. Open fills it, PumpEvents and Render update it, and
// Close releases the SDL handles and GL objects it owns.
struct DesktopFrontend::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // Set once SDL's video is up, so Close knows whether there is anything of SDL to shut down, even
  // after an Open that failed halfway.
  bool videoStarted = false;
  bool soundWanted = true;
  // Latched by PumpEvents; nothing here sets it back to false.
  bool quit = false;
  bool screenshot = false;
  // Pairs the pause calls: a pause is sent only when this is false, a resume only when it is true.
  bool minimized = false;
  bool fullscreen = false;
  gl::FrameRenderers renderers;
  // Open handles owned here, each given back by ClosePad or Close.
  std::vector<SDL_GameController*> pads;
  TouchPointers fingers;
  // Kept between screenshots so that its memory can be used again.
  std::vector<unsigned char> readback;
  std::vector<GLenum> glErrors;  // kinds already reported
  int drawCalls = 0;            // of the last frame

  // Turns SDL window coordinates (y down) into drawable pixels (y up). In a 1280x720 window with a
  // 2560x1440 drawable, (100, 50) becomes (200, 1440 - 100) = (200, 1340).
  glm::vec2 ToScreen(float windowX, float windowY) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    const float sx = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
    return {windowX * sx, static_cast<float>(dh) - windowY * sy};
  }

  // Uses the drawable size, the same units ToScreen gives, so pointer positions and the screen
  // size agree on high-DPI displays.
  void UpdateScreenSize() {
    int dw = 1, dh = 1;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    Screen::SetSize(dw, dh);
  }

  // Takes a device index, valid only for opening; ClosePad takes the instance id, which stays with
  // the pad while it is connected. Joysticks without a controller mapping are skipped.
  void OpenPad(int index) {
    if (!SDL_IsGameController(index)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(index)) {
      pads.push_back(pad);
      Log(std::string("gamepad: ") + (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "connected"));
    }
  }

  void ClosePad(SDL_JoystickID id) {
    for (auto it = pads.begin(); it != pads.end(); ++it)
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
        SDL_GameControllerClose(*it);
        pads.erase(it);
        // Leaves at once, since erase has invalidated the iterator.
        return;
      }
  }
};

DesktopFrontend::DesktopFrontend() : impl_(std::make_unique<Impl>()) {}

DesktopFrontend::~DesktopFrontend() { Close(); }

bool DesktopFrontend::DisplayAvailable(std::string& why) {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!wayland || !*wayland)) {
    why = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = std::string("cannot start video: ") + SDL_GetError();
    return false;
  }
  // SDL counts subsystem starts, so this undoes only the probe's own start and leaves video
  // running if it was already up.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

bool DesktopFrontend::Open(const DesktopConfig& config, std::string& error) {
  Impl& im = *impl_;
  // SDL's own SIGINT/SIGTERM handlers turn Ctrl+C into a window close, so the game ends through its clean path.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start video: ") + SDL_GetError();
    return false;
  }
  im.videoStarted = true;
  // Missing controller support is only logged; the game goes on with the other input devices.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    Log(std::string("gamepad: controllers unavailable (") + SDL_GetError() + ")");

  // The attributes must be set before the window is created, as SDL picks the window's pixel
  // format and later the context from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // High DPI lets the drawable have more pixels than the window has units, which is why sizes are
  // read from the drawable and mouse positions go through ToScreen.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  im.fullscreen = config.fullscreen;
  im.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(config.width, 64), std::max(config.height, 64), flags);
  if (!im.window) {
    // The error text is copied before Close, whose own SDL calls could replace it.
    error = std::string("cannot open a window: ") + SDL_GetError();
    Close();
    return false;
  }
  im.context = SDL_GL_CreateContext(im.window);
  if (!im.context) {
    error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(im.window, im.context);
  // The version is major * 10 + minor, so 33 means 3.3 and 21 would be reported as "2.1". The
  // query needs the context made current just above.
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
            std::to_string(epoxy_gl_version() % 10);
    Close();
    return false;
  }
  // -1 asks for adaptive vsync, where a late frame is shown at once instead of waiting for the
  // next refresh; drivers that refuse it get plain vsync.
  if (config.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!config.vsync) SDL_GL_SetSwapInterval(0);

  if (!im.renderers.Open(config.fontRegular, config.fontBold, config.pitch, error)) {
    Close();
    return false;
  }
  // Only remembered here: the sound device needs a runtime's AudioSystem, so Attach sets it up.
  im.soundWanted = config.sound;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) im.OpenPad(i);
  return true;
}

// Needs a successful Open: without a window it returns before installing any hook.
void DesktopFrontend::Attach(Runtime& runtime) {
  Impl& im = *impl_;
  if (!im.window) return;
  im.UpdateScreenSize();
  if (im.soundWanted) runtime.Get<AudioSystem>().SetBackend(std::make_unique<SdlAudioBackend>());
  // The hook captures this frontend and reads the pad list at each pulse, so pads plugged in later
  // rumble too. It must be cleared before the frontend goes, which Detach and Close both do.
  Haptics::SetBackend([this] {
    // A short heavy rumble on every pad that has a motor.
    for (SDL_GameController* pad : impl_->pads) SDL_GameControllerRumble(pad, 0xB000, 0xFFFF, 120);
  });
  // Addresses go to the system browser through SDL (never a shell); Application checked them already.
  Application::SetOpenUrlBackend([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
  // The desktop's share sheet: the text goes to the clipboard.
  NativeShare::SetBackend([](const ShareRequest& r) -> std::string {
    // A refused clipboard gives an empty message instead of the confirmation.
    return SDL_SetClipboardText(r.text.c_str()) == 0 ? "Link copied to the clipboard" : "";
  });
}

void DesktopFrontend::Detach(Runtime& runtime) {
  Haptics::SetBackend({});
  Application::SetOpenUrlBackend({});
  NativeShare::SetBackend({});
  if (AudioSystem* audio = runtime.Find<AudioSystem>()) audio->SetBackend(nullptr);
}

// Releases in dependency order: renderers while their context still exists, then pads, context,
// window and last SDL itself. Handles are cleared on the way, so the destructor can call this
// again after a failed Open or an explicit Close.
void DesktopFrontend::Close() {
  Impl& im = *impl_;
  // Attach installs the hook only when there is a window, so a frontend that never opened one
  // leaves another's hook alone.
  if (im.window) Haptics::SetBackend({});  // the rumble hook points at this frontend's pads
  im.renderers.Close();
  for (SDL_GameController* pad : im.pads) SDL_GameControllerClose(pad);
  im.pads.clear();
  if (im.context) SDL_GL_DeleteContext(im.context);
  im.context = nullptr;
  if (im.window) SDL_DestroyWindow(im.window);
  im.window = nullptr;
  if (im.videoStarted) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    // Shuts down every SDL subsystem, audio included, whatever its start count.
    SDL_Quit();
  }
  im.videoStarted = false;
}

void DesktopFrontend::PumpEvents(Runtime& runtime) {
  Impl& im = *impl_;
  if (!im.window) return;
  auto& input = runtime.Get<InputSystem>();
  bool mouseMoved = false;
  glm::vec2 mouseAt{0.0f};
  // Pushes the pending mouse position before a key, click, finger or pad button, so the game sees
  // them in order. Moves to 10, 20 and 30 followed by a click give one move to 30, then the click;
  // further motion after it gives a second move.
  auto flushMouse = [&] {
    if (mouseMoved) input.PushPointerMove(0, mouseAt);
    mouseMoved = false;
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        im.quit = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: im.quit = true; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED: im.UpdateScreenSize(); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: runtime.NotifyFocus(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys and fingers released while the window cannot see them must not stay held.
            input.ReleaseAll();
            runtime.NotifyFocus(false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            // The flag keeps a repeated minimise event from pausing twice.
            if (!im.minimized) runtime.NotifyPause(true);
            im.minimized = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_SHOWN:
            // Shown and maximised events also come without a minimise before them, so the resume
            // is sent only if a pause was.
            if (im.minimized) runtime.NotifyPause(false);
            im.minimized = false;
            im.UpdateScreenSize();
            break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Auto-repeat from a held key is dropped; the game gets one down and one up.
        if (e.key.repeat) break;
        const bool down = e.type == SDL_KEYDOWN;
        const auto key = KeyOf(e.key.keysym.scancode);
        if (!key) break;
        flushMouse();
        if (down && *key == Key::F11) {
          im.fullscreen = !im.fullscreen;
          SDL_SetWindowFullscreen(im.window, im.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
          im.UpdateScreenSize();
        }
        if (down && *key == Key::F12) im.screenshot = true;
        // F11 and F12 are passed on as keys too, after their action here.
        input.PushKey(*key, down);
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers come as finger events
        mouseMoved = true;
        mouseAt = im.ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        flushMouse();
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const glm::vec2 at = im.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        // The left button acts as pointer 0 and carries its position; right and middle go as mouse
        // buttons 1 and 2 without one. Other buttons are ignored.
        if (e.button.button == SDL_BUTTON_LEFT) input.PushPointer(0, at, down);
        else if (e.button.button == SDL_BUTTON_RIGHT) input.PushMouseButton(1, down);
        else if (e.button.button == SDL_BUTTON_MIDDLE) input.PushMouseButton(2, down);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        flushMouse();
        int dw = 1, dh = 1;
        SDL_GL_GetDrawableSize(im.window, &dw, &dh);
        // SDL gives finger positions as fractions of the window with y down. In a 1280x720
        // drawable, (0.25, 0.25) becomes (320, 540).
        const glm::vec2 at{e.tfinger.x * static_cast<float>(dw), (1.0f - e.tfinger.y) * static_cast<float>(dh)};
        // The flag is true only for a finger going down. A negative id means the finger has no
        // pointer, and its event is dropped.
        const int id = im.fingers.Pointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        if (e.type == SDL_FINGERDOWN) input.PushPointer(id, at, true);
        else if (e.type == SDL_FINGERMOTION) input.PushPointerMove(id, at);
        else {
          // The up event goes out before the id is released, so the pointer is lifted before
          // another finger can take it.
          input.PushPointer(id, at, false);
          im.fingers.Release(id);
        }
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // In this event "which" is a device index; in the removal event below it is an instance
        // id.
        im.OpenPad(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        im.ClosePad(e.cdevice.which);
        // An unplugged pad sends no further axis events, so its last tilt would otherwise stay in
        // force.
        input.SetGamepadStick({0, 0});
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (const auto b = ButtonOf(e.cbutton.button)) {
          flushMouse();
          input.PushGamepadButton(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
          if (im.pads.empty()) break;
          SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.caxis.which);
          if (!pad) break;
          // An event reports one axis, so both are read from the pad to set the stick as a whole.
          // SDL's range is -32768 to 32767: the lowest value divides to just under -1 and is
          // clamped, and y is negated because SDL counts down as positive.
          const float x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
          const float y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
          input.SetGamepadStick({std::clamp(x, -1.0f, 1.0f), std::clamp(-y, -1.0f, 1.0f)});
        }
        break;
      default:
        break;
    }
  }
  // Sends motion that no later event in this pump has flushed.
  flushMouse();
}

bool DesktopFrontend::quitRequested() const { return impl_->quit; }

// Reading clears the request, so several F12 presses between two calls give one screenshot.
bool DesktopFrontend::TakeScreenshotRequest() {
  const bool r = impl_->screenshot;
  impl_->screenshot = false;
  return r;
}

void DesktopFrontend::Render(Runtime& runtime) {
  Impl& im = *impl_;
  if (!im.window || !im.renderers.open()) return;
  const int w = width(), h = height();
  // The counter runs on across frames, so the frame's share is the difference: 1000 before and
  // 1042 after gives 42.
  const std::uint64_t before = gl::DrawCalls();
  im.renderers.Draw(runtime, w, h);
  im.drawCalls = static_cast<int>(gl::DrawCalls() - before);
  // A GL error means a frame drawn wrong, not a reason to stop: say it once per kind.
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    // A known kind is skipped but the loop goes on, as glGetError hands out one pending error per
    // call and the rest must be drained too.
    if (std::find(im.glErrors.begin(), im.glErrors.end(), e) != im.glErrors.end()) continue;
    im.glErrors.push_back(e);
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(e));
    LogWarning(std::string("OpenGL error ") + code + " while drawing");
  }
}

bool DesktopFrontend::SaveScreenshot(const std::string& path, std::string& error, int shrink) {
  Impl& im = *impl_;
  if (!im.window) {
    error = "no window";
    return false;
  }
  int w = width(), h = height();
  im.readback.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // Rows come without padding, as the width * 4 stride in FlipRowsInPlace expects.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The back buffer's content is undefined after a swap, hence the need to read it before Present.
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, im.readback.data());
  // Flipping first needs the full size, and it makes ShrinkInPlace drop leftover rows from the
  // bottom of the picture, not the top. After the shrink, w and h hold the new size used below.
  FlipRowsInPlace(im.readback, w, h);
  ShrinkInPlace(im.readback, w, h, shrink);
  // The window has no use for alpha (a PNG with holes in it would show the viewer's background): RGB only.
  const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
  // Packs in place going forward: pixel 2 moves from bytes 8-10 to 6-8, so a write never reaches a
  // byte that is still to be read.
  for (size_t i = 0; i < pixels; ++i)
    for (size_t c = 0; c < 3; ++c) im.readback[i * 3 + c] = im.readback[i * 4 + c];
  if (!stbi_write_png(path.c_str(), w, h, 3, im.readback.data(), w * 3)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

void DesktopFrontend::Present() {
  if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

int DesktopFrontend::drawCallsLastFrame() const { return impl_->drawCalls; }

gl::ScenePassSize DesktopFrontend::scenePassLastFrame() const { return impl_->renderers.lastPass; }

// At least 1 even without a window or with an empty drawable, so callers can divide by it and size
// buffers from it.
int DesktopFrontend::width() const {
  int w = 0, h = 0;
  if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return std::max(w, 1);
}

int DesktopFrontend::height() const {
  int w = 0, h = 0;
  if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return std::max(h, 1);
}

// The counter's starting point is arbitrary, so only differences between two calls mean anything.
double DesktopFrontend::Seconds() const {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

std::string DesktopFrontend::glDescription() const {
  if (!impl_->context) return "no context";
  auto str = [](GLenum name) {
    // glGetString can return null, which must not reach std::string; "?" stands in for it.
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "?");
  };
  return str(GL_VENDOR) + " / " + str(GL_RENDERER) + " / " + str(GL_VERSION);
}

}  // namespace eng
