/*
 * Builds, draws with and tears down a window's renderers. Open bakes the fonts, then makes the
 * scene, canvas and pass objects around one shared texture cache. Draw dereferences those objects,
 * so it belongs between a successful Open and Close.
 */
#include "platform/gl/FrameRenderers.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace eng::gl {

bool FrameRenderers::Open(const std::string& fontRegular, const std::string& fontBold, const PitchMarkings& pitch,
                          std::string& error) {
  if (!fonts.Load(fontRegular, fontBold))
    LogWarning("fonts: cannot read " + fontRegular + " or " + fontBold + "; texts are not drawn");
  fonts.BakeAll();
  try {
    scene = std::make_unique<SceneRenderer>(textures);
    scene->SetPitchMarkings(pitch);
    canvas = std::make_unique<CanvasRenderer>(textures, fonts);
    scenePass = std::make_unique<ScenePass>();
  } catch (const std::exception& e) {
    error = e.what();
    // Drops whatever was built before the throw, so open() reports false again.
    Close();
    return false;
  }
  std::string warning;
  renderScale = RenderScaleSetting(Settings::Get("renderScale"), warning);
  if (!warning.empty()) LogWarning(warning);
  return true;
}

void FrameRenderers::Close() {
  canvas.reset();
  scenePass.reset();
  scene.reset();
  // The assignment destroys the old cache entries, which deletes their GL textures.
  textures = TextureCache();
}

void FrameRenderers::Draw(Runtime& runtime, int width, int height) {
  lastPass = scenePass->Draw(*scene, runtime, width, height, renderScale);
  canvas->Draw(runtime, width, height);
}

}  // namespace eng::gl
