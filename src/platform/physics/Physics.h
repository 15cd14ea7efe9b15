// The physics world service (Bullet underneath): steps bodies, delivers contacts and triggers, casts rays.
// Contact and trigger data live for the callback only; nobody keeps them.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/System.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace eng {

class SceneObject;

/// What a collision callback learns about the other side. Valid during the callback only.
struct Collision {
  Collider* collider = nullptr;      ///< the other collider
  SceneObject* gameObject = nullptr; ///< the other collider's object
  RigidBody* rigidbody = nullptr;    ///< the other body, or null when it is static
  glm::vec3 point{0.0f};             ///< world contact point (the deepest one)
  glm::vec3 normal{0.0f};            ///< unit normal pointing from the other collider toward this one
  glm::vec3 relativeVelocity{0.0f};  ///< the other's velocity minus this one's, at the start of the step

  /// The other body's transform, or the other collider's when it has no body.
  Transform& transform() const;
};

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;  ///< from the ray origin, in world units
};

class PhysicsWorld : public System {
 public:
  explicit PhysicsWorld(Runtime& runtime);
  ~PhysicsWorld() override;

  /// Steps the world once by dt seconds, then delivers contact and trigger callbacks.
  void FixedStep(float dt) override;

  /// Closest collider hit along the ray within maxDistance; triggers only when asked.
  bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance = 1e9f,
               bool hitTriggers = false);

  /// Units per second squared; default (0, -9.81, 0).
  glm::vec3 gravity() const { return gravity_; }
  void SetGravity(glm::vec3 gravity);

  /// Number of fixed steps taken so far.
  std::uint64_t steps() const { return steps_; }

  /// While on, the wall time spent inside Bullet's own step is summed into bulletSeconds(): benchmarks tell
  /// the cost of this layer from Bullet's with it. Off by default (two clock reads a sub-step).
  void SetTimingBullet(bool on) { timingBullet_ = on; }
  double bulletSeconds() const { return bulletSeconds_; }

  struct Impl;  // the Bullet side, private to physics

 private:
  // The components keep the world in step with their settings through these.
  friend class RigidBody;
  friend class Collider;
  void Register(RigidBody& body);
  /// deliverExits is false only from destructors, where nobody may be called with the component.
  void Unregister(RigidBody& body, bool deliverExits = true);
  void BodyChanged(RigidBody& body);
  void Register(Collider& collider);
  void Unregister(Collider& collider, bool deliverExits = true);
  void ColliderChanged(Collider& collider);
  glm::vec3 BodyVelocity(const RigidBody& body) const;
  glm::vec3 BodyAngularVelocity(const RigidBody& body) const;
  void PushVelocity(RigidBody& body);
  void Teleport(RigidBody& body, glm::vec3 position, glm::quat rotation);
  void Pose(const RigidBody& body, glm::vec3& position, glm::quat& rotation) const;

  std::unique_ptr<Impl> impl_;
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  std::uint64_t steps_ = 0;
  bool timingBullet_ = false;
  double bulletSeconds_ = 0;
};

namespace Physics {
/// Ray cast through the current runtime's world; direction need not be normalised.
bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance = 1e9f,
             bool hitTriggers = false);
glm::vec3 gravity();
void SetGravity(glm::vec3 gravity);
}  // namespace Physics

}  // namespace eng
