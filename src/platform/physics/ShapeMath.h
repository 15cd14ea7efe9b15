// Private to physics: the world-space form of a collider's shape (scale applied), shared by bounds, Bullet and
// the trigger overlap tests. No third-party types here.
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

/// True when the two boxes share interior (touching faces do not count).
inline bool BoundsOverlap(const Bounds& a, const Bounds& b) {
  const glm::vec3 d = glm::abs(a.center - b.center);
  const glm::vec3 reach = (a.size + b.size) * 0.5f;
  return d.x < reach.x && d.y < reach.y && d.z < reach.z;
}

/// True when the two shapes interpenetrate: exact for every pair of sphere, capsule and oriented box.
/// Sizes below the simulation's smallest (1e-4 units) count as that size, as they do for contacts.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

/// Squared distance between the segments p1-q1 and p2-q2.
float SegmentSegmentDistance2(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2);
/// Squared distance from the segment p-q to the axis-aligned box of half extents h centred on the origin.
float SegmentBoxDistance2(glm::vec3 p, glm::vec3 q, glm::vec3 h);

}  // namespace eng::physics_detail
