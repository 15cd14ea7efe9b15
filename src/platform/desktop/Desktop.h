// The desktop frontend: an SDL2 window with an OpenGL 3.3 core context, the scene and UI renderers, sound
// through SDL audio, and mouse, touch, keyboard and gamepad events fed into the runtime's input. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/input/InputTypes.h"
#include "platform/gl/ScenePass.h"
#include "platform/gl/Textures.h"

namespace eng {

class Runtime;

struct DesktopConfig {
  std::string title = "World Soccer Cup";
  int width = 1280;      // window size in pixels
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool sound = true;     // open the sound device
  std::string fontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string fontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  gl::PitchMarkings pitch;  // the lines painted on the pitch plane
};

class DesktopFrontend {
 public:
  DesktopFrontend();
  ~DesktopFrontend();
  DesktopFrontend(const DesktopFrontend&) = delete;
  DesktopFrontend& operator=(const DesktopFrontend&) = delete;

  /// True when a display is named in the environment (DISPLAY or WAYLAND_DISPLAY) and SDL's video starts;
  /// otherwise false with the reason.
  static bool DisplayAvailable(std::string& why);

  /// Opens the window and GL context, loads the fonts, opens gamepads; false with the reason on failure.
  bool Open(const DesktopConfig& config, std::string& error);
  /// Connects the runtime: the screen takes the window's size, the sound device feeds its AudioSystem and the
  /// haptic pulse rumbles the gamepad. Call once the runtime exists (and again for a new runtime).
  void Attach(Runtime& runtime);
  /// Releases the sound device and the rumble hook before the runtime goes.
  void Detach(Runtime& runtime);
  /// Closes the window and shuts SDL down; Detach every attached runtime first (its sound device goes with SDL).
  void Close();

  /// Moves window events into the runtime: keys, pointers, gamepad, size, focus, minimise. Call between frames.
  void PumpEvents(Runtime& runtime);
  /// The window was closed (or the platform asked to quit).
  bool quitRequested() const;
  /// F12 went down since the last call.
  bool TakeScreenshotRequest();

  /// Draws the scene from its main camera, then the UI canvas over it, into the back buffer. The scene is drawn
  /// at gl::ScenePassFor the window and the "renderScale" setting (read at Open), the UI at full size.
  void Render(Runtime& runtime);
  /// Writes the frame just rendered (before Present) to a PNG, the right way up, shrunk by an integer factor
  /// (1: full size; each output pixel averages factor x factor pixels); false with the reason.
  bool SaveScreenshot(const std::string& path, std::string& error, int shrink = 1);
  /// Shows the frame (waits for vsync when on).
  void Present();

  /// GL draw calls of the last Render (scene and UI).
  int drawCallsLastFrame() const;
  /// Size and scale of the last Render's 3D pass.
  gl::ScenePassSize scenePassLastFrame() const;

  /// Drawable size in pixels.
  int width() const;
  int height() const;
  /// Seconds on a monotonic clock (for the measured frame time).
  double Seconds() const;
  /// "vendor / renderer / version" of the GL context.
  std::string glDescription() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Flips an image of w x h pixels (4 bytes each) upside down in place: GL reads rows from the bottom up.
void FlipRowsInPlace(std::vector<unsigned char>& rgba, int width, int height);
/// Shrinks an image by an integer factor in place (box filter); width and height become the new size.
void ShrinkInPlace(std::vector<unsigned char>& rgba, int& width, int& height, int factor);

}  // namespace eng
