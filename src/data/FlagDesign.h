// A national flag described as data (stripes or weighted bands, horizontal or vertical, and an optional disc),
// painted into a texture the first time the texture's pixels are read (a headless run never paints one).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"

namespace eng {
class Texture2D;
}

/// One stripe; weights are relative widths (equal weights make plain stripes).
struct FlagStripe {
  std::string color;  ///< "#RRGGBB"
  float weight = 1.0f;

  template <class V>
  void Fields(V& v) {
    v("color", color);
    v("weight", weight);
  }
};

/// A filled circle over the stripes; no disc when color is empty.
struct FlagDisc {
  std::string color;
  float x = 0.5f;       ///< centre, 0..1 of the width from the left
  float y = 0.5f;       ///< centre, 0..1 of the height from the bottom
  float radius = 0.25f; ///< fraction of the height

  template <class V>
  void Fields(V& v) {
    v("color", color);
    v("x", x);
    v("y", y);
    v("radius", radius);
  }
};

struct FlagDesign {
  std::string layout = "horizontal";  ///< "horizontal": stripes from top to bottom; "vertical": left to right
  std::vector<FlagStripe> stripes;
  FlagDisc disc;

  template <class V>
  void Fields(V& v) {
    v("layout", layout);
    v("stripes", stripes);
    v("disc", disc);
  }

  /// Empty when the design is sound, else what is wrong with it (for the loader's error line).
  std::string Problem() const;
  /// A new texture of w x h pixels that paints the flag when its pixels are first read; call only on a
  /// sound design. The texture keeps a copy of the design, so later edits of this one do not reach it.
  std::shared_ptr<eng::Texture2D> Paint(int w, int h) const;
};

/// Reads "#RRGGBB" or "#RRGGBBAA"; false (c untouched) for anything else.
bool ParseHexColor(std::string_view text, eng::Color& c);
