// Rigid body components: settings and queued forces; the physics world owns the simulated state.
#include "platform/physics/RigidBody.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"

namespace eng {
namespace {
// Keeps a body's settings and sums up its forces, while the simulated pose and velocities come
// from PhysicsWorld. OnEnable registers the body there, and native_ decides the path from then on:
// when it is null, getters fall back to the component's own fields or the transform, and setters
// only store. When it is set, getters ask the world and most setters also notify it. Forces are
// not sent at once but wait in per-mode sums for the next fixed step.
constexpr float kMinMass = 1e-4f;
}

RigidBody::~RigidBody() {
  // Find with a null check, unlike Get elsewhere, lets teardown go on when no world is found.
  if (native_)
    if (auto* world = runtime().Find<PhysicsWorld>()) world->Unregister(*this, false);
}

void RigidBody::SetMass(float mass) {
  // Clamping comes before the comparison, so SetMass(0) stores 0.0001 and a following SetMass(-5)
  // returns early without notifying the world.
  mass = std::max(mass, kMinMass);
  if (mass == mass_) return;
  mass_ = mass;
  if (native_) runtime().Get<PhysicsWorld>().BodyChanged(*this);
}

void RigidBody::SetDrag(float drag) { drag_ = std::max(drag, 0.0f); }
void RigidBody::SetAngularDrag(float drag) { angularDrag_ = std::max(drag, 0.0f); }

glm::vec3 RigidBody::velocity() const {
  return native_ ? runtime().Get<PhysicsWorld>().BodyVelocity(*this) : velocity_;
}

void RigidBody::SetVelocity(glm::vec3 velocity) {
  // There is no early return for an equal value: velocity_ holds the last value set, which may
  // differ from the simulated one.
  velocity_ = velocity;
  if (native_) runtime().Get<PhysicsWorld>().PushVelocity(*this);
}

glm::vec3 RigidBody::angularVelocity() const {
  return native_ ? runtime().Get<PhysicsWorld>().BodyAngularVelocity(*this) : angularVelocity_;
}

void RigidBody::SetAngularVelocity(glm::vec3 velocity) {
  angularVelocity_ = velocity;
  if (native_) runtime().Get<PhysicsWorld>().PushVelocity(*this);
}

void RigidBody::SetUseGravity(bool use) {
  if (use == useGravity_) return;
  useGravity_ = use;
  if (native_) runtime().Get<PhysicsWorld>().BodyChanged(*this);
}

void RigidBody::SetKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  if (native_) runtime().Get<PhysicsWorld>().BodyChanged(*this);
}

void RigidBody::SetContinuous(bool continuous) {
  if (continuous == continuous_) return;
  continuous_ = continuous;
  if (native_) runtime().Get<PhysicsWorld>().BodyChanged(*this);
}

glm::vec3 RigidBody::position() const {
  if (!native_) return transform().position();
  glm::vec3 p;
  glm::quat q;
  runtime().Get<PhysicsWorld>().Pose(*this, p, q);
  return p;
}

glm::quat RigidBody::rotation() const {
  if (!native_) return transform().rotation();
  glm::vec3 p;
  glm::quat q;
  runtime().Get<PhysicsWorld>().Pose(*this, p, q);
  return q;
}

void RigidBody::SetPosition(glm::vec3 position) {
  transform().SetPosition(position);
  // rotation() reads the simulated orientation here, so the teleport keeps the body's own
  // rotation.
  if (native_) runtime().Get<PhysicsWorld>().Teleport(*this, position, rotation());
}

void RigidBody::SetRotation(glm::quat rotation) {
  rotation = glm::normalize(rotation);
  transform().SetRotation(rotation);
  if (native_) runtime().Get<PhysicsWorld>().Teleport(*this, position(), rotation);
}

void RigidBody::SetPose(glm::vec3 position, glm::quat rotation) {
  rotation = glm::normalize(rotation);
  transform().SetPosition(position);
  transform().SetRotation(rotation);
  if (native_) runtime().Get<PhysicsWorld>().Teleport(*this, position, rotation);
}

void RigidBody::AddForce(glm::vec3 force, ForceMode mode) {
  // Tested when the call is made; sums queued before a switch to kinematic are not cleared here.
  if (kinematic_) return;
  queued_ = true;
  switch (mode) {
    // Each mode has its own sum because mass and step length scale them differently. Forces of 10
    // and 5 add up to 15; with mass 2 and a 0.02 s step, dv is 0.15, while as impulses they give
    // 7.5.
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Acceleration: acceleration_ += force; break;
    case ForceMode::Impulse: impulse_ += force; break;
    case ForceMode::VelocityChange: velocityChange_ += force; break;
  }
}

void RigidBody::AddTorque(glm::vec3 torque, ForceMode mode) {
  if (kinematic_) return;
  queued_ = true;
  switch (mode) {
    case ForceMode::Force: torque_ += torque; break;
    case ForceMode::Acceleration: angularAcceleration_ += torque; break;
    case ForceMode::Impulse: angularImpulse_ += torque; break;
    case ForceMode::VelocityChange: angularVelocityChange_ += torque; break;
  }
}

void RigidBody::OnEnable() { runtime().Get<PhysicsWorld>().Register(*this); }

void RigidBody::OnDisable() {
  if (auto* world = runtime().Find<PhysicsWorld>()) world->Unregister(*this);
}

void RigidBody::OnDestroy() { OnDisable(); }

}  // namespace eng
