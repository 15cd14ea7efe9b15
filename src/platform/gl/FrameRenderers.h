// What a window front end draws its frames with, the same in the desktop window and the browser: the fonts,
// the texture cache, the scene and UI renderers and the scaled 3D pass. Opened once a GL context is current and
// closed while it still is.
#pragma once

#include <memory>
#include <string>

#include "platform/gl/CanvasRenderer.h"
#include "platform/gl/Font.h"
#include "platform/gl/ScenePass.h"
#include "platform/gl/SceneRenderer.h"
#include "platform/gl/Textures.h"

namespace eng::gl {

struct FrameRenderers {
  FontLibrary fonts;
  TextureCache textures;
  std::unique_ptr<SceneRenderer> scene;
  std::unique_ptr<CanvasRenderer> canvas;
  std::unique_ptr<ScenePass> scenePass;
  float renderScale = 0.0f;  // set by the player ("renderScale"); 0: follows the window's size
  ScenePassSize lastPass;    // of the last frame drawn

  /// Loads the fonts (a warning when they cannot be read), makes the renderers and reads "renderScale"; false
  /// with error set when the GL context refuses them.
  bool Open(const std::string& fontRegular, const std::string& fontBold, const PitchMarkings& pitch,
            std::string& error);
  /// Releases the renderers and textures (the context must still be current).
  void Close();
  bool open() const { return scene != nullptr; }
  /// Draws the scene from its main camera at the render scale, then the UI canvas over it at full size.
  void Draw(Runtime& runtime, int width, int height);
};

}  // namespace eng::gl
