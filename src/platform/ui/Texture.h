// Textures (RGBA8 pixels in memory, decoded from PNG/JPEG bytes) and sprites (an area of a texture with a pivot).
// Pixel (0,0) is the lower-left corner; the renderer uploads a texture again whenever its version changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/ui/Rect.h"

namespace eng {

class Texture2D {
 public:
  /// A texture of w x h transparent black pixels (negative sizes read as 0).
  Texture2D(int w, int h);
  /// A texture that takes over w x h pixels already laid out as rgba() is (rows from the bottom, 4 bytes each),
  /// without copying them; pixels of another size make an empty texture.
  Texture2D(int w, int h, std::vector<std::uint8_t> rgba);
  /// A w x h texture whose pixels `paint` makes (over transparent black) the first time anything reads or
  /// writes them: a headless run, which draws nothing, never pays for pictures only a renderer would show.
  /// Its first pixels are no change: the version stays as it was. Main thread only, as the runtime.
  Texture2D(int w, int h, std::function<void(Texture2D&)> paint);

  int width() const { return width_; }
  int height() const { return height_; }
  /// Rows from the bottom up, 4 bytes per pixel (r, g, b, a).
  const std::vector<std::uint8_t>& rgba() const {
    if (paint_) Paint();
    return rgba_;
  }
  /// Bumped by every change of the pixels.
  std::uint64_t version() const { return version_; }
  /// False while the pixels of a lazily painted texture have not been made yet.
  bool painted() const { return !paint_; }

  /// Writes one pixel; coordinates outside the texture are ignored.
  void SetPixel(int x, int y, Color c) {
    if (paint_) Paint();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &rgba_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    ++version_;
  }
  /// Reads one pixel; coordinates outside the texture are clamped to its edge (an empty texture reads as clear).
  Color GetPixel(int x, int y) const;
  /// Fills every pixel with one colour.
  void Fill(Color c);

  /// Decodes PNG, JPEG, BMP, TGA or GIF bytes; null (and a warning) when they are not a readable image.
  static std::shared_ptr<Texture2D> LoadImage(const std::vector<std::uint8_t>& encoded);

  /// A colour channel (0..1, clamped; NaN reads as 0) as a byte, rounded to nearest with halves away from
  /// zero. Inline, and the half added in double precision: pictures write it hundreds of thousands of
  /// times, and a float `x + 0.5f` would round 0.49999997 up.
  static std::uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;  // NaN too
    if (v >= 1.0f) return 255;
    const float x = v * 255.0f;
    return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(x) + 0.5));
  }

  std::string name;

 private:
  void Paint() const;

  int width_ = 0;
  int height_ = 0;
  mutable std::vector<std::uint8_t> rgba_;
  mutable std::uint64_t version_ = 1;
  mutable std::function<void(Texture2D&)> paint_;
};

struct Sprite {
  std::shared_ptr<Texture2D> texture;
  float x = 0, y = 0, w = 0, h = 0;  // area of the texture in pixels, from its lower-left corner
  glm::vec2 pivot{0.5f};             // 0..1 of the area
  std::string name;

  Rect rect() const { return {x, y, w, h}; }
  /// The texture-to-sprite conversion: a sprite over rect (pixels) of the texture.
  /// Null, with a warning, when the texture is null or the rect is empty or outside the texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, glm::vec2 pivot = glm::vec2(0.5f));
  /// A sprite over the whole texture, pivot at its centre.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture);
};

}  // namespace eng
