// Pixel statistics of a saved screenshot over screen rectangles, for the end-to-end tests that judge a window.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Rect.h"
#include "platform/ui/Texture.h"

namespace test {

/// Pixel statistics over screen rectangles (pixels from the bottom-left, like the UI's).
class Shot {
 public:
  explicit Shot(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    image_ = eng::Texture2D::LoadImage(bytes);
  }
  bool ok() const { return image_ != nullptr; }
  int width() const { return image_->width(); }
  int height() const { return image_->height(); }

  /// Pixels of the rect (clipped to the image) for which pred holds, skipping those inside any excluded rect.
  template <class Pred>
  int Count(eng::Rect r, Pred pred, const std::vector<eng::Rect>& excluded = {}) const {
    int n = 0;
    const int x0 = std::max(0, static_cast<int>(r.x)), y0 = std::max(0, static_cast<int>(r.y));
    const int x1 = std::min(width(), static_cast<int>(r.x + r.width));
    const int y1 = std::min(height(), static_cast<int>(r.y + r.height));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        bool skip = false;
        for (const eng::Rect& e : excluded) skip = skip || e.Contains({x + 0.5f, y + 0.5f});
        if (skip) continue;
        const eng::Color c = image_->GetPixel(x, y);
        if (pred(c.r * 255, c.g * 255, c.b * 255)) ++n;
      }
    return n;
  }
  float Share(eng::Rect r, auto pred) const {
    const int all = Count(r, [](float, float, float) { return true; });
    return all ? static_cast<float>(Count(r, pred)) / static_cast<float>(all) : 0.0f;
  }
  /// Pixels of the rect where pred holds in exactly one of the two shots (same size).
  template <class Pred>
  int Differ(const Shot& other, eng::Rect r, Pred pred) const {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(height(), static_cast<int>(r.y + r.height)); ++y)
      for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(width(), static_cast<int>(r.x + r.width)); ++x) {
        const eng::Color a = image_->GetPixel(x, y), b = other.image_->GetPixel(x, y);
        n += pred(a.r * 255, a.g * 255, a.b * 255) != pred(b.r * 255, b.g * 255, b.b * 255);
      }
    return n;
  }
  float Brightness(eng::Rect r) const {
    double sum = 0;
    int n = 0;
    Count(r, [&](float red, float green, float blue) {
      sum += (red + green + blue) / 3;
      ++n;
      return false;
    });
    return n ? static_cast<float>(sum / n) : 0.0f;
  }

 private:
  std::shared_ptr<eng::Texture2D> image_;
};

}  // namespace test
