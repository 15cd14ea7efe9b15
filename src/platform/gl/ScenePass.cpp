/*
 * Picks a resolution for the 3D scene and, when it is below the window's, renders through an
 * offscreen framebuffer that is stretched over the window. RenderScaleSetting turns the player's
 * text into a fixed scale or 0, and ScenePassFor combines that with the window size. Draw goes
 * through Begin and End when the resulting scale is below 1. The target is kept between frames and
 * remade when the pass size changes.
 */
#include "platform/gl/ScenePass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/gl/Gl.h"
#include "platform/gl/SceneRenderer.h"

namespace eng::gl {

ScenePassSize ScenePassFor(int width, int height, float fixedScale) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  float scale = 1.0f;
  if (fixedScale > 0.0f) {
    scale = std::clamp(fixedScale, kSmallestSceneScale, 1.0f);
  } else {
    const double pixels = static_cast<double>(width) * static_cast<double>(height);
    // Pixels grow with the square of the scale, hence the root. A 1920 x 1080 window has 2,073,600
    // pixels, so the scale is 1000 / 1440 = 0.694 and the pass 1333 x 750; a 1280 x 720 window
    // gives 1.04, clamped to 1.
    scale = static_cast<float>(std::clamp(std::sqrt(kScenePassPixels / pixels), static_cast<double>(kSmallestSceneScale), 1.0));
  }
  if (scale >= 1.0f) return {width, height, 1.0f};
  return {std::max(1, static_cast<int>(std::lround(static_cast<double>(width) * scale))),
          std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * scale))), scale};
}

float RenderScaleSetting(std::string_view text, std::string& warning) {
  warning.clear();
  if (text.empty()) return 0.0f;
  const std::string copy(text.substr(0, 32));  // strtof wants the terminating zero
  char* end = nullptr;
  const float value = std::strtof(copy.c_str(), &end);
  // The parse must end at the last character, so "0.7x" is refused. Text over 32 characters is
  // refused too, because just its front was parsed.
  if (text.size() > copy.size() || end != copy.c_str() + copy.size() || !std::isfinite(value)) {
    warning = "settings: renderScale \"" + std::string(text) +
              "\" is not a number from 0.5 to 1; the 3D scale follows the window size";
    return 0.0f;
  }
  const float kept = std::clamp(value, kSmallestSceneScale, 1.0f);
  if (kept != value) {
    char shown[16];
    std::snprintf(shown, sizeof shown, "%g", static_cast<double>(kept));
    warning = "settings: renderScale " + std::string(text) + " is outside 0.5..1; " + shown + " is used";
  }
  return kept;
}

ScenePass::~ScenePass() { Release(); }

void ScenePass::Release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

void ScenePass::Begin(int width, int height) {
  if (!framebuffer_ || width != width_ || height != height_) {
    Release();
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    width_ = width;
    height_ = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void ScenePass::End(int windowWidth, int windowHeight) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The source box is the target's current size, so Begin must have run before. Depth is left out:
  // the UI drawn afterwards has no use for it here, and GL allows linear filtering for colour but
  // not for depth.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

ScenePassSize ScenePass::Draw(SceneRenderer& scene, Runtime& runtime, int width, int height, float fixedScale) {
  // Filling pixels is most of a frame: a large window shades the scene at a lower resolution and stretches
  // it; the caller draws the UI (texts, icons) over it at full size, where it stays sharp.
  const ScenePassSize pass = ScenePassFor(width, height, fixedScale);
  if (pass.scale < 1.0f) {
    Begin(pass.width, pass.height);
    scene.Draw(runtime, pass.width, pass.height);
    End(width, height);
  } else {
    scene.Draw(runtime, width, height);
  }
  return pass;
}

}  // namespace eng::gl
