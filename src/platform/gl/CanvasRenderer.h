// Private to the window frontends (desktop and web): draws the UI system's draw list (images, sprites with fill amounts, texts)
// over the 3D view in screen pixels, batching quads per texture.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/gl/Font.h"
#include "platform/gl/Gl.h"

namespace eng {

class Runtime;
struct UiDrawItem;

namespace gl {

class TextureCache;

class CanvasRenderer {
 public:
  CanvasRenderer(TextureCache& textures, FontLibrary& fonts);
  ~CanvasRenderer();
  CanvasRenderer(const CanvasRenderer&) = delete;
  CanvasRenderer& operator=(const CanvasRenderer&) = delete;

  /// Draws every visible UI element of the runtime on a width x height pixel screen.
  void Draw(Runtime& runtime, int width, int height);

 private:
  struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
  };
  void DrawImage(const UiDrawItem& item, glm::vec4 color);
  void DrawText(const UiDrawItem& item, glm::vec4 color);
  void Use(GLuint texture, int mode);
  void Flush();
  void Emit(const glm::vec2* pos, const glm::vec2* uv, int count, glm::vec4 color, const UiDrawItem& item);

  TextureCache& textures_;
  FontLibrary& fonts_;
  std::vector<Texture> fontTextures_;  // one per baked atlas, same order
  Texture white_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLint uScreen_ = -1, uMode_ = -1, uTex_ = -1;
  std::vector<UiVertex> batch_;
  std::vector<GlyphQuad> glyphs_;
  std::size_t capacity_ = 0;
  GLuint boundTexture_ = 0;
  int mode_ = 0;
};

}  // namespace gl
}  // namespace eng
