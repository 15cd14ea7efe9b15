// A UI text: a string drawn in its rect with a font size, an alignment and the graphic's colour.
// Layout and glyphs are the renderer's business; this is the state the game writes.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace eng {

/// Where the text sits in its rect.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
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
