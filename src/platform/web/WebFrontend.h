// The browser frontend: a WebGL 2 context on the page's canvas with the shared scene and UI renderers, sound
// through Web Audio, and the browser's touch, mouse, key, size and visibility events fed into the runtime's
// input. Browser build only; main thread only (the page's event handlers and frames all run there).
#pragma once

#include <memory>
#include <string>

#include "platform/gl/Textures.h"

/// Marks a C function the page calls (through Module._name) so the build keeps and exports it.
#define SOCCER_PAGE_EXPORT __attribute__((used))

namespace eng {

class Runtime;

struct WebConfig {
  std::string canvas = "#canvas";                    // CSS selector of the page's canvas
  std::string fontRegular = "/fonts/DejaVuSans.ttf";  // in the packed files
  std::string fontBold = "/fonts/DejaVuSans-Bold.ttf";
  bool sound = true;
  gl::PitchMarkings pitch;  // the lines painted on the pitch plane
};

class WebFrontend {
 public:
  WebFrontend();
  ~WebFrontend();
  WebFrontend(const WebFrontend&) = delete;
  WebFrontend& operator=(const WebFrontend&) = delete;

  /// Creates the WebGL 2 context, loads the fonts and starts listening to the page; false with the reason.
  bool Open(const WebConfig& config, std::string& error);
  /// Connects the runtime: screen size, Web Audio, opening addresses in a new tab, sharing to the clipboard.
  void Attach(Runtime& runtime);
  /// Releases the sound and the hooks before the runtime goes.
  void Detach(Runtime& runtime);

  /// Moves the events queued since the last call into the runtime (touches, mouse, keys, focus, pause) and
  /// follows the canvas's size on the page times the device pixel ratio. Call between frames.
  void PumpEvents(Runtime& runtime);
  /// Draws the scene from its main camera, then the UI canvas over it.
  void Render(Runtime& runtime);

  int drawCallsLastFrame() const;
  /// Drawing buffer size in pixels.
  int width() const;
  int height() const;
  /// Seconds on the page's monotonic clock.
  double Seconds() const;
  /// "vendor / renderer / version" of the context.
  std::string glDescription() const;

  /// Hands frame to the page's animation frames (once each) and returns to the page.
  static void RunFrames(void (*frame)());
  /// Stops the animation frames RunFrames started.
  static void StopFrames();
  /// Writes the data folder back to the page's persisted storage; done(ok) runs on the main thread when the
  /// browser has finished (one write-back at a time: the caller waits for done before the next).
  static void WriteBackFiles(void (*done)(bool ok));

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
