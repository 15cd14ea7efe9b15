// A perspective camera looking along its object's +Z forward with +Y up, and conversions between
// world points, screen pixels (origin bottom-left) and pointer rays.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace eng {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;     // vertical, degrees
  float nearClipPlane = 0.3f;    // units in front of the camera
  float farClipPlane = 1000.0f;
  Color backgroundColor = Color::FromBytes(49, 77, 121);
  /// A sky instead of the flat background: backgroundColor at the horizon, skyZenith straight up.
  bool drawSky = false;
  Color skyZenith = Color::FromBytes(38, 92, 178);

  /// Screen width / height.
  float aspect() const;

  /// Pixels from the bottom-left of the screen in x, y; z is the distance along the view axis (positive in front).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  /// As WorldToScreenPoint with x, y in 0..1 of the screen.
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  /// The world point at screen pixel (x, y) and distance z along the view axis.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  /// The ray from the near plane through a screen pixel (origin bottom-left).
  Ray ScreenPointToRay(const glm::vec2& screen) const;

  /// World to eye space, OpenGL style (eye looks down -Z). The engine's world is left-handed and this
  /// matrix mirrors it into GL's right-handed eye space (determinant -1), so front faces flip winding.
  glm::mat4 view() const;
  /// OpenGL perspective projection (clip depth -1..1) from fieldOfView, aspect and the clip planes.
  glm::mat4 projection() const;

  /// The first active and enabled camera on an object tagged "MainCamera", else the first active camera; null if none.
  static Camera* main();
};

}  // namespace eng
