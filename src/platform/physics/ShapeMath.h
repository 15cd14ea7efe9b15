// Private to physics: the world-space form of a collider's shape (scale applied), shared by bounds and Bullet.
// No third-party types here.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Collider.h"

namespace eng::physics_detail {

/// A collider's shape with the object's lossy scale applied, posed in the world.
struct WorldShape {
  Collider::Kind kind = Collider::Kind::Sphere;
  glm::vec3 center{0.0f};      // world centre of the shape
  glm::quat rotation{1, 0, 0, 0};
  float radius = 0.0f;         // sphere and capsule
  float halfSegment = 0.0f;    // capsule: half the length of the straight part (0 for a sphere-like one)
  int axis = 1;                // capsule axis in the object's frame
  glm::vec3 halfExtents{0.0f}; // box
};

/// The shape of the collider with its transform's world pose and lossy scale.
WorldShape ComputeWorldShape(const Collider& collider);
/// World-space AABB of the shape.
Bounds ShapeBounds(const WorldShape& shape);

}  // namespace eng::physics_detail
