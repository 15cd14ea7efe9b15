// A UI text: a string drawn in its rect with a font size, an alignment and the graphic's colour.
// Layout and glyphs are the renderer's business; this is the state the game writes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ui/Graphic.h"

namespace eng {

/// Where the text sits in its rect.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text final : public Graphic {
 public:
  const std::string& text() const { return text_; }
  /// Copies the text into the string the element keeps, so a text that fits its capacity costs no allocation.
  void SetText(std::string_view text) { text_.assign(text); }
  /// Makes room for texts of up to capacity characters (for texts rewritten during play).
  void Reserve(std::size_t capacity) { text_.reserve(capacity); }
  /// Pixels (before the element's scale); default 24.
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size; }
  /// Default MiddleCenter.
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }

 private:
  std::string text_;
  int fontSize_ = 24;
  TextAnchor alignment_ = TextAnchor::MiddleCenter;
};

}  // namespace eng
