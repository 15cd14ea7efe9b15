// Transforms: local values are the truth; world values are derived through the parent chain.
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"

namespace eng {
namespace {

using transform_detail::SafeDivide;

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

}  // namespace

glm::quat EulerToQuat(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

// Beyond this sine of the pitch the Z-X-Y decomposition treats the rotation as looking straight up or down.
constexpr float kGimbalSine = 0.9999f;

glm::vec3 QuatToEuler(const glm::quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto R = [&](int row, int col) { return m[col][row]; };
  const float sx = std::clamp(-R(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < kGimbalSine) {
    y = std::atan2(R(0, 2), R(2, 2));
    z = std::atan2(R(1, 0), R(1, 1));
  } else {
    z = 0.0f;
    y = std::atan2(-R(2, 0), R(0, 0));
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

bool LookRotation(const glm::vec3& direction, const glm::vec3& worldUp, glm::quat& out) {
  if (worldUp == glm::vec3(0.0f, 1.0f, 0.0f) && UprightLook(direction, out)) {
    out = glm::normalize(out);
    return true;
  }
  if (glm::dot(direction, direction) < 1e-12f) return false;
  const glm::vec3 f = glm::normalize(direction);
  glm::vec3 r = glm::cross(worldUp, f);
  if (glm::dot(r, r) < 1e-12f) return false;
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  out = glm::quat_cast(glm::mat3(r, u, f));
  return true;
}

glm::quat WithoutEulerZ(const glm::quat& q) {
  const glm::quat n = glm::normalize(q);
  // In the Z-X-Y order q = Ry * Rx * Rz(z), so q * Rz(-z) keeps x and y and drops z. The half angle of z comes
  // from the y components of the right and up axes, (cos x sin z, cos x cos z).
  const float xy = 2.0f * (n.x * n.y + n.w * n.z);         // R(1,0)
  const float yy = 1.0f - 2.0f * (n.x * n.x + n.z * n.z);  // R(1,1)
  const float zy = 2.0f * (n.y * n.z - n.w * n.x);         // R(1,2)
  if (std::abs(zy) >= kGimbalSine) {
    // Straight up or down the decomposition puts all of the turn into y; follow it exactly.
    const glm::vec3 e = QuatToEuler(n);
    return EulerToQuat({e.x, e.y, 0.0f});
  }
  const float h = std::sqrt(xy * xy + yy * yy);
  const float c = yy / h, s = xy / h;  // cos z, sin z
  // (cos z/2, sin z/2), from whichever form does not cancel.
  glm::vec2 half = c >= 0.0f ? glm::vec2(1.0f + c, s) : glm::vec2(s, 1.0f - c) * (s < 0.0f ? -1.0f : 1.0f);
  half = glm::normalize(half);
  return glm::normalize(n * glm::quat(half.x, 0.0f, 0.0f, -half.y));
}

glm::vec3 Transform::ParentToWorld(const glm::vec3& inParent) const { return parent_->TransformPoint(inParent); }
glm::vec3 Transform::WorldToParent(const glm::vec3& world) const { return parent_->InverseTransformPoint(world); }
glm::quat Transform::ParentRotation() const { return parent_->rotation(); }

glm::mat4 Transform::localToWorldMatrix() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.0f), localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// Points and rotations go through the parent chain as position, rotation and scale (no 4x4 matrices):
// the match asks for world poses thousands of times a frame (the most asked are inline in the header).

void Transform::SetRotation(const glm::quat& q) {
  const glm::quat n = glm::normalize(q);
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * n) : n;
  ++version_;
}

glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  localRotation_ = EulerToQuat(degrees);
  ++version_;
}

glm::vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}


void Transform::SetForward(const glm::vec3& direction) { LookAt(position() + direction); }

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 direction = target - position();
  glm::quat look;
  if (LookRotation(direction, worldUp, look)) {
    SetRotation(look);
    return;
  }
  if (glm::dot(direction, direction) < 1e-12f) return;
  // Looking straight along up: keep the current right axis.
  const glm::vec3 f = glm::normalize(direction);
  glm::vec3 r = right();
  r -= f * glm::dot(r, f);
  if (glm::dot(r, r) < 1e-12f) r = glm::vec3(1, 0, 0);
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
  const glm::quat q = EulerToQuat(eulerDegrees);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
  if (glm::dot(axis, axis) < 1e-12f) return;
  const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  if (glm::dot(axis, axis) < 1e-12f) return;
  const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::Translate(const glm::vec3& delta, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
  return glm::conjugate(rotation()) * world;
}

glm::vec3 Transform::TransformVector(const glm::vec3& local) const {
  const glm::vec3 inParent = localRotation_ * (localScale_ * local);
  return parent_ ? parent_->TransformVector(inParent) : inParent;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  const bool wasActive = owner_.activeInHierarchy();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  ++version_;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    localScale_ = worldScale / glm::max(glm::abs(ps), glm::vec3(1e-6f)) * glm::sign(ps);
    ++version_;
  }
  owner_.RefreshActiveInHierarchy();
  owner_.HierarchyActivityChanged(wasActive);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->owner_.name() == name) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at == this ? nullptr : const_cast<Transform*>(at);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* p = this; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

}  // namespace eng
