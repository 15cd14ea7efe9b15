// Colliders: sphere, capsule and box shapes of an object for contacts, triggers and ray casts.
// Sizes are in the object's local units and follow its lossy scale; a disabled collider leaves the world.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace eng {

class RigidBody;

namespace physics_detail {
struct ColliderNative;
}

/// Surface response. Two touching colliders use the average of their values.
struct PhysicMaterial {
  float bounciness = 0.0f;       ///< 0 no bounce .. 1 elastic
  float friction = 0.6f;
  float rollingFriction = 0.0f;  ///< resists rolling (a torque proportional to the normal force)
};

/// An axis-aligned box in world space.
struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 size{0.0f};

  glm::vec3 min() const { return center - size * 0.5f; }
  glm::vec3 max() const { return center + size * 0.5f; }
  glm::vec3 extents() const { return size * 0.5f; }
  /// True when the point is inside or on the box.
  bool Contains(glm::vec3 p) const {
    const glm::vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
  }
};

class Collider : public Component {
 public:
  enum class Kind { Sphere, Capsule, Box };

  ~Collider() override;

  Kind kind() const { return kind_; }

  /// Triggers report OnTriggerEnter/Stay/Exit instead of colliding.
  bool isTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);
  const PhysicMaterial& material() const { return material_; }
  void SetMaterial(PhysicMaterial material);

  /// The enabled body on this object or the nearest ancestor, or null (a static collider).
  RigidBody* attachedRigidbody() const;
  /// World-space box around the collider.
  Bounds bounds() const;
  /// Offset of the shape's centre in the object's local frame.
  glm::vec3 center() const { return center_; }
  void SetCenter(glm::vec3 center);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  explicit Collider(Kind kind) : kind_(kind) {}
  /// Tells the world the shape's dimensions changed.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  Kind kind_;
  bool trigger_ = false;
  PhysicMaterial material_;
  glm::vec3 center_{0.0f};
  physics_detail::ColliderNative* native_ = nullptr;
};

class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(Kind::Sphere) {}
  /// Local units; default 0.5. Scaled by the largest axis of the lossy scale.
  float radius() const { return radius_; }
  void SetRadius(float radius);

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() : Collider(Kind::Capsule) {}
  /// Local units; default 0.5. Scaled by the larger of the two axes across the capsule.
  float radius() const { return radius_; }
  void SetRadius(float radius);
  /// Total height including both caps; default 2. Below twice the radius the capsule is a sphere.
  float height() const { return height_; }
  void SetHeight(float height);
  /// Axis along the height: 0 x, 1 y (default), 2 z. Changeable while running.
  int direction() const { return direction_; }
  void SetDirection(int direction);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(Kind::Box) {}
  /// Full edge lengths in local units; default (1, 1, 1).
  glm::vec3 size() const { return size_; }
  void SetSize(glm::vec3 size);

 private:
  glm::vec3 size_{1.0f};
};

}  // namespace eng
