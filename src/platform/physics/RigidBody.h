// A rigid body: mass, drag, velocities and forces of the object it sits on; colliders on the object and
// its children move with it. Kinematic bodies follow their transform; dynamic ones write it back each step.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"

namespace eng {

namespace physics_detail {
struct BodyNative;
}

/// How AddForce and AddTorque turn their argument into a change of velocity at the next fixed step.
enum class ForceMode {
  Force,           ///< continuous force over one step: dv = f * fixedDt / mass
  Impulse,         ///< dv = f / mass
  VelocityChange,  ///< dv = f
  Acceleration,    ///< dv = f * fixedDt
};

class RigidBody : public Component {
 public:
  RigidBody() = default;
  ~RigidBody() override;

  /// Kilograms; default 1. Values at or below 0 are clamped to a small positive mass.
  float mass() const { return mass_; }
  void SetMass(float mass);
  /// Linear drag per fixed step: v *= max(0, 1 - drag * dt). Default 0.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  /// The same rule for the angular velocity. Default 0.05.
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);

  /// Units per second; for a kinematic body, the velocity of its last transform-driven move.
  glm::vec3 velocity() const;
  void SetVelocity(glm::vec3 velocity);
  /// Radians per second about world axes.
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(glm::vec3 velocity);

  /// Gravity of the world (default (0, -9.81, 0)) acts on the body; default true.
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  /// Kinematic bodies are moved by their transform (read each fixed step) and push dynamic ones.
  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);

  /// World position of the body.
  glm::vec3 position() const;
  /// Teleports the body and its transform; the velocity is kept.
  void SetPosition(glm::vec3 position);
  glm::quat rotation() const;
  /// Teleports the body's orientation and its transform's.
  void SetRotation(glm::quat rotation);
  /// SetPosition and SetRotation in one teleport: the same pose, bounds and transform as the two calls.
  void SetPose(glm::vec3 position, glm::quat rotation);

  /// Queues a change of velocity for the next fixed step (ignored by kinematic bodies).
  void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
  /// Queues a change of angular velocity for the next fixed step (torque in world axes).
  void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);

  /// Continuous collision detection: a fast body is stepped finely enough not to pass through thin
  /// colliders or triggers. Default off; on for the ball.
  bool continuous() const { return continuous_; }
  void SetContinuous(bool continuous);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  glm::vec3 velocity_{0.0f};         // kept while the body is not in the world
  glm::vec3 angularVelocity_{0.0f};
  bool useGravity_ = true;
  bool kinematic_ = false;
  bool continuous_ = false;
  // Queued by AddForce/AddTorque, consumed by the next fixed step.
  glm::vec3 force_{0.0f}, acceleration_{0.0f}, impulse_{0.0f}, velocityChange_{0.0f};
  glm::vec3 torque_{0.0f}, angularAcceleration_{0.0f}, angularImpulse_{0.0f}, angularVelocityChange_{0.0f};
  bool queued_ = false;  // something is queued above: the step has sums to clear
  physics_detail::BodyNative* native_ = nullptr;
};

}  // namespace eng
