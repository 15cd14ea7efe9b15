// Private to the window frontends: the 3D scene may be drawn into a smaller offscreen target and stretched to the
// window, so a large window costs the scene about the pixels of a small one while the UI stays at full size.
#pragma once

#include <string>
#include <string_view>

namespace eng {
class Runtime;
}

namespace eng::gl {

class SceneRenderer;

/// Size of the 3D pass for a window, and the scale it came from.
struct ScenePassSize {
  int width = 1;
  int height = 1;
  float scale = 1.0f;
};

/// The pixel budget of the automatic scale: about what a 1280 x 720 window shades (which stays at full size).
inline constexpr double kScenePassPixels = 1.0e6;
/// The smallest scale, set or automatic: below it the players' outlines break up.
inline constexpr float kSmallestSceneScale = 0.5f;

/// The 3D pass for a width x height window: fixedScale in kSmallestSceneScale..1 is used as it is; 0 (or less)
/// picks the largest scale whose pass holds kScenePassPixels, never above 1 nor below kSmallestSceneScale.
ScenePassSize ScenePassFor(int width, int height, float fixedScale);

/// Reads the renderScale setting: empty gives 0 (automatic); a number in kSmallestSceneScale..1 gives itself; a
/// number outside is clamped and anything else gives 0, each with a warning text set for the caller to show.
float RenderScaleSetting(std::string_view text, std::string& warning);

/// The offscreen colour and depth target of the 3D pass. Needs a current GL context; only ScenePassFor sizes
/// below the window use it (a pass at full size draws straight into the window).
class ScenePass {
 public:
  ScenePass() = default;
  ~ScenePass();
  ScenePass(const ScenePass&) = delete;
  ScenePass& operator=(const ScenePass&) = delete;

  /// Makes (or resizes) the target to width x height and binds it for drawing.
  void Begin(int width, int height);
  /// Stretches the target over the window's windowWidth x windowHeight framebuffer and binds the window again.
  void End(int windowWidth, int windowHeight);
  /// Draws the scene for a width x height window at ScenePassFor's size (through the target when that is
  /// smaller than the window, straight into it otherwise); returns the pass drawn.
  ScenePassSize Draw(SceneRenderer& scene, Runtime& runtime, int width, int height, float fixedScale);

 private:
  void Release();
  unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace eng::gl
