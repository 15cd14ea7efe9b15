// Pixel storage and decoding through stb_image (the implementation comes with the system's libstb).
#include "platform/ui/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <stb_image.h>

#include "platform/core/Log.h"

namespace eng {
Texture2D::Texture2D(int w, int h) : width_(std::max(0, w)), height_(std::max(0, h)) {
  // The factors are widened before multiplying, so the byte count is not computed in int, where
  // large sides would overflow.
  rgba_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
}

Texture2D::Texture2D(int w, int h, std::vector<std::uint8_t> rgba) {
  // A mismatch returns before any member is set, leaving a 0 x 0 texture with no pixels. A 2 x 2
  // texture needs exactly 16 bytes.
  if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return;
  width_ = w;
  height_ = h;
  rgba_ = std::move(rgba);
}

Texture2D::Texture2D(int w, int h, std::function<void(Texture2D&)> paint)
    : width_(std::max(0, w)), height_(std::max(0, h)), paint_(std::move(paint)) {
  // Without a painter nothing would allocate the pixels later, so they are made here; otherwise
  // the buffer stays empty until Paint().
  if (!paint_) rgba_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
}

void Texture2D::Paint() const {
  // Taken out first: the painter writes through SetPixel, which must not paint again.
  const std::function<void(Texture2D&)> paint = std::move(paint_);
  // A moved-from std::function has an unspecified state, so it is cleared explicitly; painted()
  // and the checks in the accessors rely on it being empty.
  paint_ = nullptr;
  rgba_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
  const std::uint64_t version = version_;
  paint(const_cast<Texture2D&>(*this));
  // Undoes the increments made by the painter's own SetPixel and Fill calls, so a version noted
  // before the first read still matches.
  version_ = version;
}

Color Texture2D::GetPixel(int x, int y) const {
  if (paint_) Paint();
  // Must precede the clamps: with a zero side the upper bound would be -1, below the lower one,
  // which std::clamp does not allow.
  if (width_ == 0 || height_ == 0) return Color::Clear();
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const std::uint8_t* p = &rgba_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void Texture2D::Fill(Color c) {
  if (paint_) Paint();
  const std::uint8_t b[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  for (size_t i = 0; i < rgba_.size(); i += 4) std::memcpy(&rgba_[i], b, 4);
  ++version_;
}

std::shared_ptr<Texture2D> Texture2D::LoadImage(const std::vector<std::uint8_t>& encoded) {
  // stb_image takes the length as an int, so longer input is refused before the cast below.
  if (encoded.empty() || encoded.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    LogWarning("Texture2D::LoadImage: no image data");
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb_image return four channels whatever the file holds, which the row size
  // below depends on.
  stbi_uc* pixels = stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()), &w, &h, &channels, 4);
  if (!pixels) {
    const char* why = stbi_failure_reason();
    LogWarning(std::string("Texture2D::LoadImage: not a readable image (") + (why ? why : "unknown") + ")");
    return nullptr;
  }
  auto tex = std::make_shared<Texture2D>(w, h);
  // Encoded images store the top row first; textures keep the bottom row first.
  const size_t row = static_cast<size_t>(w) * 4;
  // Copies whole rows in reverse order: with h = 3, source row 0 lands in row 2 and source row 2
  // in row 0.
  for (int y = 0; y < h; ++y)
    std::memcpy(&tex->rgba_[static_cast<size_t>(h - 1 - y) * row], pixels + static_cast<size_t>(y) * row, row);
  stbi_image_free(pixels);
  return tex;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, glm::vec2 pivot) {
  if (!texture) {
    LogWarning("Sprite::Create: no texture");
    return nullptr;
  }
  const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
  // Written as !(size > 0) so that a NaN width or height is refused as well. Touching the edge is
  // allowed: in a texture 64 wide, x = 32 with width 32 passes and width 33 fails.
  if (!(rect.width > 0) || !(rect.height > 0) || rect.x < 0 || rect.y < 0 || rect.x + rect.width > tw ||
      rect.y + rect.height > th) {
    LogWarning("Sprite::Create: the rect lies outside the texture or is empty");
    return nullptr;
  }
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(texture);
  s->x = rect.x;
  s->y = rect.y;
  s->w = rect.width;
  s->h = rect.height;
  s->pivot = pivot;
  return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture) {
  // Passes the null on so that the other overload logs the warning and returns null.
  if (!texture) return Create(nullptr, Rect{});
  // Read before the pointer is moved away below. A texture with a zero side gives an empty rect,
  // which the other overload refuses.
  const Rect r{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return Create(std::move(texture), r);
}

}  // namespace eng
