// An axis-aligned rectangle in pixels: the screen rectangles of UI elements and the pixel areas of sprites.
// Origin bottom-left, y up; plain data.
#pragma once

#include <glm/glm.hpp>

namespace eng {

struct Rect {
  float x = 0.0f, y = 0.0f;           // lower-left corner
  float width = 0.0f, height = 0.0f;

  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  glm::vec2 size() const { return {width, height}; }
  /// Inclusive of the lower-left edges, exclusive of the upper-right ones; an empty rect contains nothing.
  bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace eng
