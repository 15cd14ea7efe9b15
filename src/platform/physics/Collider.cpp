// Collider components: their settings, and registration with the physics world while enabled.
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"
#include "platform/physics/ShapeMath.h"

namespace eng {
namespace physics_detail {

// Sizes use the absolute scale, so a mirrored object still gets positive dimensions, while the
// centre goes through the full transform.
WorldShape ComputeWorldShape(const Collider& collider) {
  const Transform& t = collider.transform();
  const glm::vec3 s = glm::abs(t.lossyScale());
  WorldShape w;
  w.kind = collider.kind();
  w.rotation = t.rotation();
  w.center = t.TransformPoint(collider.center());
  switch (collider.kind()) {
    case Collider::Kind::Sphere: {
      const auto& c = static_cast<const SphereCollider&>(collider);
      w.radius = std::abs(c.radius()) * std::max({s.x, s.y, s.z});
      break;
    }
    case Collider::Kind::Capsule: {
      const auto& c = static_cast<const CapsuleCollider&>(collider);
      const int a = std::clamp(c.direction(), 0, 2);
      // The modulo picks the two axes across the capsule: for direction 1 these are 2 and 0.
      const float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
      w.axis = a;
      w.radius = std::abs(c.radius()) * across;
      const float height = std::abs(c.height()) * s[a];
      // Height includes the caps: height 2 with radius 0.5 leaves a half segment of 0.5, while
      // height 0.8 would give -0.1 and becomes 0, a sphere.
      w.halfSegment = std::max(0.0f, height * 0.5f - w.radius);
      break;
    }
    case Collider::Kind::Box: {
      const auto& c = static_cast<const BoxCollider&>(collider);
      w.halfExtents = glm::abs(c.size()) * s * 0.5f;
      break;
    }
  }
  return w;
}

Bounds ShapeBounds(const WorldShape& w) {
  glm::vec3 half(0.0f);
  switch (w.kind) {
    case Collider::Kind::Sphere:
      half = glm::vec3(w.radius);
      break;
    case Collider::Kind::Capsule: {
      glm::vec3 axis(0.0f);
      axis[w.axis] = 1.0f;
      // The box of the turned core segment, grown by the radius on every side.
      half = glm::abs(w.rotation * axis) * w.halfSegment + glm::vec3(w.radius);
      break;
    }
    case Collider::Kind::Box: {
      const glm::mat3 m = glm::mat3_cast(w.rotation);
      // The matrix columns are the box's own axes in world space; summing their absolute reach
      // gives the tight box. A unit cube turned 45 degrees about z reaches 0.354 + 0.354 = 0.707
      // along x.
      for (int i = 0; i < 3; ++i) half += glm::abs(m[i]) * w.halfExtents[i];
      break;
    }
  }
  return Bounds{w.center, half * 2.0f};
}

}  // namespace physics_detail

// Passes false so that no exit callback receives a half-destroyed component.
Collider::~Collider() {
  if (native_)
    if (auto* world = runtime().Find<PhysicsWorld>()) world->Unregister(*this, false);
}

void Collider::SetTrigger(bool trigger) {
  // A real change makes the world register the collider afresh, ending its current pairs, so
  // setting the same value must not get that far.
  if (trigger == trigger_) return;
  trigger_ = trigger;
  ShapeChanged();
}

void Collider::SetMaterial(PhysicMaterial material) {
  material_ = material;
  ShapeChanged();
}

void Collider::SetCenter(glm::vec3 center) {
  center_ = center;
  ShapeChanged();
}

// Searches this object first, then its ancestors, passing over disabled bodies.
RigidBody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* body = dynamic_cast<RigidBody*>(c.get()); body && body->enabled()) return body;
  return nullptr;
}

// Computed from the current transform on each call, so it also works while the collider is
// unregistered.
Bounds Collider::bounds() const { return physics_detail::ShapeBounds(physics_detail::ComputeWorldShape(*this)); }

void Collider::OnEnable() { runtime().Get<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
  if (auto* world = runtime().Find<PhysicsWorld>()) world->Unregister(*this);
}

// Harmless after an earlier OnDisable, since the world ignores a collider that has no native
// record.
void Collider::OnDestroy() { OnDisable(); }

// An unregistered collider needs no notice: registration reads its settings at that time.
void Collider::ShapeChanged() {
  if (native_)
    if (auto* world = runtime().Find<PhysicsWorld>()) world->ColliderChanged(*this);
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
  direction_ = std::clamp(direction, 0, 2);
  ShapeChanged();
}

void BoxCollider::SetSize(glm::vec3 size) {
  size_ = size;
  ShapeChanged();
}

}  // namespace eng
