// A UI image: a sprite (or a plain colour block) tinted by the graphic's colour, optionally filled in part.
// The fill amount shows a share of the image, cut horizontally, vertically or radially; the renderer draws FillShape.
#pragma once

#include <array>
#include <memory>

#include <glm/glm.hpp>

#include "platform/ui/Graphic.h"
#include "platform/ui/Texture.h"

namespace eng {

/// How a fill amount below 1 cuts the image.
enum class FillMethod {
  Horizontal,  // origin 0: from the left edge, 1: from the right edge
  Vertical,    // origin 0: from the bottom, 1: from the top
  Radial360,   // a sweep about the centre; origin 0 bottom, 1 right, 2 top, 3 left
};

/// The visible part of a filled image as a convex polygon (a triangle fan from points[0]), in coordinates 0..1 of
/// the image's rect; the same coordinates are the texture coordinates within the sprite. Empty when nothing shows.
struct FillShape {
  std::array<glm::vec2, 8> points{};
  int count = 0;
};

class Image final : public Graphic {
 public:
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  /// Null draws a plain block of the colour.
  void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }

  /// Share of the image shown, 0..1 (default 1: all of it).
  float fillAmount() const { return fillAmount_; }
  /// Clamped to 0..1 (a NaN reads as 0).
  void SetFillAmount(float amount);
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin; }
  /// Direction of the radial sweep on the screen; default clockwise.
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }

  /// The visible part of this image.
  FillShape ComputeFill() const { return ComputeFill(fillMethod_, fillOrigin_, fillClockwise_, fillAmount_); }
  /// The visible part for any fill settings (amount clamped to 0..1).
  static FillShape ComputeFill(FillMethod method, int origin, bool clockwise, float amount);

 private:
  std::shared_ptr<Sprite> sprite_;
  float fillAmount_ = 1.0f;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
};

}  // namespace eng
