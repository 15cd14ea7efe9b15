// Camera matrices and screen conversions. Camera space has x right, y up and z forward like the world;
// view() flips z into OpenGL's eye space, where the camera looks down -Z.
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Runtime.h"
#include "platform/device/Screen.h"

namespace eng {
namespace {

constexpr float kMinFov = 1e-3f;
constexpr float kMaxFov = 179.0f;

float TanHalfFov(float fovDegrees) {
  return std::tan(glm::radians(std::clamp(fovDegrees, kMinFov, kMaxFov)) * 0.5f);
}

}  // namespace

float Camera::aspect() const {
  return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

glm::mat4 Camera::view() const {
  // The camera's own frame without scale: a scaled camera object must not distort the view.
  const glm::mat3 rot = glm::mat3_cast(transform().rotation());
  const glm::mat3 toCamera = glm::transpose(rot);
  const glm::vec3 pos = transform().position();
  glm::mat4 m(1.0f);
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) m[c][r] = toCamera[c][r] * (r == 2 ? -1.0f : 1.0f);
  const glm::vec3 t = -(toCamera * pos);
  m[3] = glm::vec4(t.x, t.y, -t.z, 1.0f);
  return m;
}

glm::mat4 Camera::projection() const {
  const float nearPlane = std::max(nearClipPlane, 1e-4f);
  const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
  return glm::perspective(glm::radians(std::clamp(fieldOfView, kMinFov, kMaxFov)), aspect(), nearPlane, farPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec3 local = glm::transpose(glm::mat3_cast(transform().rotation())) * (world - transform().position());
  const float tanHalf = TanHalfFov(fieldOfView);
  // Points on the camera plane have no projection; keep them finite, far off to the side they lie on.
  float depth = local.z;
  if (std::abs(depth) < 1e-6f) depth = depth < 0 ? -1e-6f : 1e-6f;
  const float ndcX = local.x / (depth * tanHalf * aspect());
  const float ndcY = local.y / (depth * tanHalf);
  return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, local.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  const float tanHalf = TanHalfFov(fieldOfView);
  const float ndcX = screen.x / static_cast<float>(Screen::width()) * 2.0f - 1.0f;
  const float ndcY = screen.y / static_cast<float>(Screen::height()) * 2.0f - 1.0f;
  const glm::vec3 local{ndcX * tanHalf * aspect() * screen.z, ndcY * tanHalf * screen.z, screen.z};
  return transform().position() + transform().rotation() * local;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  const float nearPlane = std::max(nearClipPlane, 1e-4f);
  const glm::vec3 origin = ScreenToWorldPoint({screen.x, screen.y, nearPlane});
  const glm::vec3 far = ScreenToWorldPoint({screen.x, screen.y, 1.0f + nearPlane});
  return {origin, glm::normalize(far - origin)};
}

Camera* Camera::main() {
  if (!Runtime::HasCurrent()) return nullptr;
  Runtime& rt = Runtime::Current();
  for (SceneObject* o : rt.FindGameObjectsWithTag("MainCamera"))
    for (Camera* c : o->GetComponents<Camera>())
      if (c->isActiveAndEnabled()) return c;
  for (Camera* c : rt.FindObjectsOfType<Camera>())
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

}  // namespace eng
