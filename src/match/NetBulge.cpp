#include "match/NetBulge.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "platform/core/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Mesh.h"

void NetBulge::Apply(eng::MeshFilter& net, const std::vector<glm::vec3>& rest, const glm::vec3& ballWorld,
                     eng::RigidBody* ball) {
  eng::Mesh& mesh = net.mesh;
  const size_t n = std::min(mesh.vertices.size(), rest.size());
  const bool hasNormals = mesh.normals.size() >= n;
  const glm::mat4 toWorld = net.transform().localToWorldMatrix();
  const glm::vec3 b = net.transform().InverseTransformPoint(ballWorld);
  bool pushed = false;
  for (size_t i = 0; i < n; ++i) {
    const glm::vec3& p0 = rest[i];
    const glm::vec3 w = glm::vec3(toWorld * glm::vec4(p0, 1.0f));
    const float e = glm::distance(w, ballWorld);
    glm::vec3 v = p0;
    // Only vertices the ball lies in front of (on their normal's side) give way; the rest hang at rest.
    if (e < kReach && hasNormals && glm::dot(b - p0, mesh.normals[i]) > 0.0f) {
      v = p0 + (b - p0) / (e + kSoftening);
      pushed = true;
    }
    mesh.vertices[i] = v;
  }
  mesh.MarkChanged();
  if (pushed && ball) ball->SetDrag(kNetDrag);
}
