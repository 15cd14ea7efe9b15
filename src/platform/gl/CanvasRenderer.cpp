// The UI pass: one dynamic vertex buffer, flushed whenever the texture or the sampling mode changes.
#include "platform/gl/CanvasRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Runtime.h"
#include "platform/gl/SceneRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace eng::gl {
namespace {

// Turns the UI draw list into triangles in screen pixels, in list order, so later items cover
// earlier ones. Draw sets the GL state and the tint, DrawImage and DrawText choose a texture and
// corner points, and Emit appends vertices to batch_. Use has to run before Emit, because it sends
// out vertices waiting for another texture or mode; a last Flush in Draw sends the rest. Pixels
// map to clip space with y growing upward: on a screen 1280 wide, x = 320 becomes 320 / 1280 * 2 -
// 1 = -0.5.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Mode 1 is for font atlases, whose red channel is glyph coverage and scales only the alpha; mode
// 0 multiplies the whole texel by the tint.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uMode;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUv);
  if (uMode == 1) fragColor = vec4(vColor.rgb, vColor.a * t.r);
  else fragColor = vColor * t;
}
)";

glm::vec4 ToVec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

// Needs a current GL context, and both references must outlive the renderer.
CanvasRenderer::CanvasRenderer(TextureCache& textures, FontLibrary& fonts) : textures_(textures), fonts_(fonts) {
  program_ = BuildProgram(kVertex, kFragment, "canvas");
  uScreen_ = glGetUniformLocation(program_, "uScreen");
  uMode_ = glGetUniformLocation(program_, "uMode");
  uTex_ = glGetUniformLocation(program_, "uTex");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  // The attribute numbers match the shader's layout locations, and the vertex array remembers vbo_
  // because it is bound here.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  // One white texel lets an image without a sprite go through the same shader: the tint times 1
  // stays the tint.
  white_.Upload(1, 1, white, false, false, false);
  batch_.reserve(4096);
  glyphs_.reserve(512);
  // Every atlas baked so far goes to the GPU now, not in the middle of a frame.
  for (const auto& a : fonts_.atlases()) {
    // Pushed in atlas order, since DrawText uses an atlas's index to find its texture.
    Texture t;
    t.Upload(a->width(), a->height(), a->pixels().data(), true, false, false);
    fontTextures_.push_back(std::move(t));
  }
}

CanvasRenderer::~CanvasRenderer() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
}

void CanvasRenderer::Draw(Runtime& runtime, int width, int height) {
  UiSystem* ui = runtime.Find<UiSystem>();
  if (!ui) return;
  const std::vector<UiDrawItem>& items = ui->DrawList();
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that translucent UI keeps an opaque target opaque: 0.5 over 1
  // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(uScreen_, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(uTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  // Other passes may have changed the bindings since the last frame, so the remembered state is
  // dropped; -1 equals neither mode, which makes the first Use set the uniform.
  boundTexture_ = 0;
  mode_ = -1;
  batch_.clear();

  for (const UiDrawItem& item : items) {
    if (!item.graphic) continue;
    glm::vec4 color = ToVec(item.graphic->color());
    // Pressed buttons darken and disabled ones fade, as touch UIs do.
    if (auto* button = item.graphic->GetComponent<Button>()) {
      // Disabled wins over pressed, so a disabled button never darkens.
      if (!button->interactable()) color.a *= 0.5f;
      else if (button->pressed()) color = glm::vec4(glm::vec3(color) * 0.75f, color.a);
    }
    if (color.a <= 0.0f) continue;
    if (dynamic_cast<const Text*>(item.graphic)) DrawText(item, color);
    else if (dynamic_cast<const Image*>(item.graphic)) DrawImage(item, color);
  }
  // Use flushes only on a change, so the last run of vertices is still waiting here.
  Flush();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

void CanvasRenderer::Use(GLuint texture, int mode) {
  if (texture == boundTexture_ && mode == mode_) return;
  // The waiting vertices belong to the old texture and mode, so they are drawn before either
  // changes.
  Flush();
  boundTexture_ = texture;
  glBindTexture(GL_TEXTURE_2D, texture);
  if (mode != mode_) {
    mode_ = mode;
    glUniform1i(uMode_, mode);
  }
}

void CanvasRenderer::Flush() {
  if (batch_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto bytes = static_cast<GLsizeiptr>(batch_.size() * sizeof(UiVertex));
  // Capacity counts vertices and at least doubles, so growth soon stops: from 600, a batch of 700
  // allocates 1200. The null data only reserves storage.
  if (batch_.size() > capacity_) {
    capacity_ = std::max(batch_.size(), capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(UiVertex)), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, batch_.data());
  // An upload since Use may have left another texture bound, so the batch's own one is bound
  // again.
  glBindTexture(GL_TEXTURE_2D, boundTexture_);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
  CountDrawCall();
  batch_.clear();
}

// The points must go round a convex outline, as the triangles share pos[0]; n points give n - 2
// triangles, so a glyph's 4 corners become 6 vertices.
void CanvasRenderer::Emit(const glm::vec2* pos, const glm::vec2* uv, int count, glm::vec4 color, const UiDrawItem& item) {
  // A triangle fan, turned about the element's pivot when the element is rotated.
  const bool rotated = std::abs(item.rotation) > 1e-3f;
  // The pivot is a fraction of the rect: 0.5 in a rect at x = 100, 200 wide, lies at x = 200.
  const glm::vec2 pivot{item.rect.x + item.pivot.x * item.rect.width, item.rect.y + item.pivot.y * item.rect.height};
  const float c = std::cos(glm::radians(item.rotation)), s = std::sin(glm::radians(item.rotation));
  auto place = [&](glm::vec2 p) {
    if (!rotated) return p;
    const glm::vec2 d = p - pivot;
    return pivot + glm::vec2(c * d.x - s * d.y, s * d.x + c * d.y);
  };
  for (int i = 1; i + 1 < count; ++i) {
    batch_.push_back({place(pos[0]), uv[0], color});
    batch_.push_back({place(pos[i]), uv[i], color});
    batch_.push_back({place(pos[i + 1]), uv[i + 1], color});
  }
}

void CanvasRenderer::DrawImage(const UiDrawItem& item, glm::vec4 color) {
  const auto* image = static_cast<const Image*>(item.graphic);
  const FillShape fill = image->ComputeFill();
  // Fewer than three points enclose no area, as with an empty fill. The arrays below hold 8, which
  // is the most a fill may have.
  if (fill.count < 3) return;
  glm::vec2 uvMin{0.0f}, uvMax{1.0f};
  GLuint texture = white_.id();
  if (const auto& sprite = image->sprite(); sprite && sprite->texture && sprite->texture->width() > 0 &&
                                            sprite->texture->height() > 0) {
    // An upload binds the new texture: the quads waiting for the old one go out first.
    if (!textures_.Current(sprite->texture)) Flush();
    texture = textures_.Get(sprite->texture).id();
    const float tw = static_cast<float>(sprite->texture->width());
    const float th = static_cast<float>(sprite->texture->height());
    // The sprite's pixel rect becomes texture fractions: x = 128 and w = 64 in a 512-wide texture
    // run from 0.25 to 0.375.
    uvMin = {sprite->x / tw, sprite->y / th};
    uvMax = {(sprite->x + sprite->w) / tw, (sprite->y + sprite->h) / th};
  }
  Use(texture, 0);
  glm::vec2 pos[8], uv[8];
  for (int i = 0; i < fill.count; ++i) {
    const glm::vec2 f = fill.points[static_cast<size_t>(i)];
    // The same fraction places the point and its texture coordinate, so a partial fill cuts the
    // sprite off instead of squeezing it.
    pos[i] = item.rect.min() + f * item.rect.size();
    uv[i] = uvMin + f * (uvMax - uvMin);
  }
  Emit(pos, uv, fill.count, color, item);
}

void CanvasRenderer::DrawText(const UiDrawItem& item, glm::vec4 color) {
  const auto* text = static_cast<const Text*>(item.graphic);
  if (text->text().empty()) return;
  const float pixelSize = static_cast<float>(text->fontSize()) * item.scale.y;
  if (pixelSize < 1.0f) return;
  float scale = 1.0f;
  // Text of 20 pixels and up uses the bold face. Get may bake a new atlas here, and it sets scale
  // to the ratio between the wanted and the baked size.
  const FontAtlas* atlas = fonts_.Get(pixelSize >= 20.0f, pixelSize, scale);
  if (!atlas) return;
  // Each baked atlas gets its texture the first time it is drawn.
  const auto& atlases = fonts_.atlases();
  size_t index = 0;
  while (index < atlases.size() && atlases[index].get() != atlas) ++index;
  if (fontTextures_.size() <= index) Flush();  // the upload below binds the new atlas
  // Fills every gap up to index, not just the one wanted, to keep textures and atlases in the same
  // order.
  while (fontTextures_.size() <= index) {
    const FontAtlas& a = *atlases[fontTextures_.size()];
    Texture t;
    t.Upload(a.width(), a.height(), a.pixels().data(), true, false, false);
    fontTextures_.push_back(std::move(t));
  }
  Use(fontTextures_[index].id(), 1);

  TextPlacement where;
  where.x = item.rect.x;
  where.y = item.rect.y;
  where.width = item.rect.width;
  where.height = item.rect.height;
  // The alignment's number is read as three rows of three from the top left: 5 gives horizontal 2
  // (right) and vertical 2 - 5 / 3 = 1 (middle).
  const int a = static_cast<int>(text->alignment());
  where.horizontal = a % 3;
  where.vertical = 2 - a / 3;
  where.scale = scale;
  // Layout appends, so the previous text's quads must go first; the vector keeps its storage.
  glyphs_.clear();
  atlas->Layout(text->text(), where, glyphs_);
  for (const GlyphQuad& g : glyphs_) {
    // Corners and texture coordinates go round in the same order, or the glyph would be twisted.
    const glm::vec2 pos[4] = {g.min, {g.max.x, g.min.y}, g.max, {g.min.x, g.max.y}};
    const glm::vec2 uv[4] = {g.uvMin, {g.uvMax.x, g.uvMin.y}, g.uvMax, {g.uvMin.x, g.uvMax.y}};
    Emit(pos, uv, 4, color, item);
  }
}

}  // namespace eng::gl
