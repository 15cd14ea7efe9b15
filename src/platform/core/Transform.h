// Position, rotation and scale of a scene object, with parenting.
// Axes: +Y up, +Z forward, +X right; a positive turn about +Y turns forward toward right. Angles in degrees.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

class SceneObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& gameObject() const { return owner_; }

  // World frame.
  glm::vec3 position() const;
  void SetPosition(const glm::vec3& p);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& q);
  /// World Euler angles in degrees, applied Z, then X, then Y; each in [0, 360).
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  /// Scale of the world frame along the object's axes (product of the chain, ignoring shear).
  glm::vec3 lossyScale() const;

  // Parent frame.
  const glm::vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    ++version_;
  }
  const glm::quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    ++version_;
  }
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    ++version_;
  }
  /// Counts the writes of the local position, rotation and scale and the changes of parent: while it stays
  /// the same, so do they (the world pose may still change with an ancestor's).
  std::uint32_t version() const { return version_; }

  // Directions of the object's axes in the world.
  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  /// Turns the object so that its forward axis points along the direction (up stays world up).
  void SetForward(const glm::vec3& direction);

  /// Turns the object so that forward points at the target and its up is as close to worldUp as possible.
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
  /// Turns by Euler angles (degrees, Z then X then Y) about the object's own axes or the world's.
  void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  /// Turns by an angle (degrees) about an axis of the object's own frame or of the world.
  void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
  /// Turns the object about a world axis through a world point (degrees).
  void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
  /// Moves by a displacement expressed in the object's frame or the world's.
  void Translate(const glm::vec3& delta, Space space = Space::Self);

  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  /// Direction conversions ignore scale.
  glm::vec3 TransformDirection(const glm::vec3& local) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
  /// Vector conversions apply rotation and scale but not position.
  glm::vec3 TransformVector(const glm::vec3& local) const;

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;

  // Hierarchy.
  Transform* parent() const { return parent_; }
  /// Re-parents; with worldPositionStays the world pose is kept, otherwise the local values are.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
  /// Finds a descendant by a path of child names such as "IconMask/Icon" (active or not); null if absent.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;
  Transform* root();

 private:
  friend class SceneObject;
  SceneObject& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint32_t version_ = 0;

  // The parent's share of the world-pose queries, kept out of line: the inline queries then do not call
  // themselves, so the compiler inlines them whole where they are asked and an object at the root never calls.
  glm::vec3 ParentToWorld(const glm::vec3& inParent) const;
  glm::vec3 WorldToParent(const glm::vec3& world) const;
  glm::quat ParentRotation() const;
};

// The world-pose queries the match makes thousands of times a frame, inline.

namespace transform_detail {
/// v / scale per axis; an axis scaled to (nearly) nothing gives 0.
inline glm::vec3 SafeDivide(const glm::vec3& v, const glm::vec3& scale) {
  if (scale == glm::vec3(1.0f)) return v;  // the usual scale; dividing by 1 would give v exactly
  auto div = [](float a, float b) { return std::abs(b) < 1e-12f ? 0.0f : a / b; };
  return {div(v.x, scale.x), div(v.y, scale.y), div(v.z, scale.z)};
}
}  // namespace transform_detail

inline glm::vec3 Transform::position() const {
  return parent_ ? ParentToWorld(localPosition_) : localPosition_;
}

inline glm::quat Transform::rotation() const {
  return parent_ ? glm::normalize(ParentRotation() * localRotation_) : localRotation_;
}

inline void Transform::SetPosition(const glm::vec3& p) {
  localPosition_ = parent_ ? WorldToParent(p) : p;
  ++version_;
}

inline glm::vec3 Transform::forward() const {
  // rotation() * (0, 0, 1), glm's sum with its products by 0 and 1 left out. Those only ever add a zero to a
  // term or give a zero its sign, and the sum's last step (0 + ..., 1 + ...) takes that sign off again: the
  // same bits for any finite rotation, with a third of the work.
  const glm::quat q = rotation();
  return {0.0f + (q.y * q.w + q.z * q.x) * 2.0f, 0.0f + (q.z * q.y - q.x * q.w) * 2.0f,
          1.0f + (-(q.x * q.x) - q.y * q.y) * 2.0f};
}
inline glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
inline glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

inline glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  const glm::vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
  return parent_ ? ParentToWorld(inParent) : inParent;
}

inline glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  const glm::vec3 inParent = parent_ ? WorldToParent(world) : world;
  return transform_detail::SafeDivide(glm::conjugate(localRotation_) * (inParent - localPosition_), localScale_);
}

/// Quaternion of Euler angles in degrees, applied Z, then X, then Y.
glm::quat EulerToQuat(const glm::vec3& degrees);
/// Euler angles in degrees (each in [0, 360)) of a rotation, in the order Z, then X, then Y.
glm::vec3 QuatToEuler(const glm::quat& q);
/// The rotation whose forward axis points along direction and whose up is as close to worldUp as possible
/// (LookAt's); false, leaving out untouched, when direction is zero or runs along worldUp.
bool LookRotation(const glm::vec3& direction, const glm::vec3& worldUp, glm::quat& out);
/// LookRotation(direction, up) times a positive scale, which the rotation setters take off with their normalize:
/// the turn about world up that the match asks for every frame, without a normalize of its own. False, leaving
/// scaled untouched, when direction runs (nearly) along up, or is too short or too long for the scale to stay
/// well within float's range; LookRotation still has an answer for those that are not vertical.
inline bool UprightLook(const glm::vec3& d, glm::quat& scaled) {
  const float level2 = d.x * d.x + d.z * d.z;
  const float length2 = level2 + d.y * d.y;
  // Within these the scale (at most 16 length^4) stays a normal float.
  if (!(length2 >= 1e-8f && length2 <= 1e16f) || level2 < 1e-12f * length2) return false;
  // The yaw and the pitch from their half angles, each left at its own length: 2 level (level + |d.z|) and
  // 2 length (length + level) squared.
  const float level = std::sqrt(level2);
  const float length = d.y == 0.0f ? level : std::sqrt(length2);
  // (cos, sin) of half the yaw, from (1 + cos yaw, sin yaw) or, facing backwards, (sin yaw, 1 - cos yaw).
  const glm::vec2 yaw = d.z >= 0.0f ? glm::vec2(level + d.z, d.x) : glm::vec2(d.x, level - d.z);
  // Half the pitch (a positive pitch looks down): cos pitch = level / length, sin pitch = -d.y / length.
  const glm::vec2 pitch(length + level, -d.y);
  scaled = glm::quat(yaw.x * pitch.x, yaw.x * pitch.y, yaw.y * pitch.x, -yaw.y * pitch.y);  // yaw * pitch
  return true;
}

/// The rotation with the Euler x and y of q and an Euler z of 0: EulerToQuat({e.x, e.y, 0}) for
/// e = QuatToEuler(q), up to rounding and sign, mostly without trigonometry. Times EulerToQuat({0, 0, z})
/// it gives the Euler angles (e.x, e.y, z).
glm::quat WithoutEulerZ(const glm::quat& q);

}  // namespace eng
