#include "match/NetBulge.h"

#include <algorithm>
#include <cstring>

#include <glm/glm.hpp>

#include "platform/core/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Mesh.h"

namespace {

/// Whether the ball gives the vertex way: w is its rest point in the world, p0 in the net's frame, b the ball in
/// the net's frame. Out sets v to where it goes.
inline bool Pushed(const glm::vec3& w, const glm::vec3& p0, const glm::vec3& normal, const glm::vec3& b,
                   const glm::vec3& ballWorld, glm::vec3& v) {
  // Only vertices the ball lies in front of (on their normal's side) and within reach of give way; the rest hang
  // at rest. The side is tested first: it needs no root, and a ball inside the goal is behind most of the net.
  if (!(glm::dot(b - p0, normal) > 0.0f)) return false;
  const float e = glm::distance(w, ballWorld);
  if (!(e < NetBulge::kReach)) return false;
  v = p0 + (b - p0) / (e + NetBulge::kSoftening);
  return true;
}

/// Whether the transform or an ancestor was written since the versions were taken; takes them afresh if so.
bool PoseChanged(const eng::Transform& t, std::vector<std::uint32_t>& versions) {
  std::size_t depth = 0;
  bool changed = false;
  for (const eng::Transform* a = &t; a; a = a->parent(), ++depth) {
    if (depth == versions.size()) {
      versions.push_back(a->version());
      changed = true;
    } else if (versions[depth] != a->version()) {
      versions[depth] = a->version();
      changed = true;
    }
  }
  if (depth != versions.size()) {  // a parent change bumps the child's version too; kept exact regardless
    versions.resize(depth);
    changed = true;
  }
  return changed;
}

}  // namespace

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
    glm::vec3 v = p0;
    if (hasNormals && Pushed(w, p0, mesh.normals[i], b, ballWorld, v)) pushed = true;
    mesh.vertices[i] = v;
  }
  mesh.MarkChanged();
  if (pushed && ball) ball->SetDrag(kNetDrag);
}

void NetBulge::Bender::RefreshWorldRest(const eng::MeshFilter& net, const std::vector<glm::vec3>& rest) {
  const bool changed = PoseChanged(net.transform(), poseVersions_);
  if (!changed && restData_ == rest.data() && restSize_ == rest.size() && worldRest_.size() == rest.size()) return;
  ++restStamp_;
  restData_ = rest.data();
  restSize_ = rest.size();
  const glm::mat4 toWorld = net.transform().localToWorldMatrix();
  worldRest_.resize(rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) worldRest_[i] = glm::vec3(toWorld * glm::vec4(rest[i], 1.0f));
}

void NetBulge::Bender::Step(eng::MeshFilter& net, const std::vector<glm::vec3>& rest, const glm::vec3& ballWorld,
                            eng::RigidBody* ball) {
  pending_ = true;
  pendingBall_ = ballWorld;
  // The drag is due at this step, as it acts on the next one; a ball that has it already needs no look.
  if (!ball || ball->drag() == kNetDrag) return;
  const eng::Mesh& mesh = net.mesh;
  const std::size_t n = std::min(mesh.vertices.size(), rest.size());
  if (mesh.normals.size() < n) return;
  RefreshWorldRest(net, rest);
  const glm::vec3 b = net.transform().InverseTransformPoint(ballWorld);
  glm::vec3 v;
  for (std::size_t i = 0; i < n; ++i) {
    if (Pushed(worldRest_[i], rest[i], mesh.normals[i], b, ballWorld, v)) {
      ball->SetDrag(kNetDrag);
      return;
    }
  }
}

void NetBulge::Bender::Flush(eng::MeshFilter& net, const std::vector<glm::vec3>& rest) {
  if (!pending_) return;
  pending_ = false;
  eng::Mesh& mesh = net.mesh;
  RefreshWorldRest(net, rest);
  // Bit for bit the same ball position on the same net gives the same vertices, already in the mesh.
  if (shown_ && restStamp_ == shownStamp_ && mesh.version == shownVersion_ &&
      std::memcmp(&pendingBall_, &shownBall_, sizeof(glm::vec3)) == 0)
    return;
  const std::size_t n = std::min(mesh.vertices.size(), rest.size());
  const bool hasNormals = mesh.normals.size() >= n;
  const glm::vec3 b = net.transform().InverseTransformPoint(pendingBall_);
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3& p0 = rest[i];
    glm::vec3 v = p0;
    if (hasNormals) Pushed(worldRest_[i], p0, mesh.normals[i], b, pendingBall_, v);
    mesh.vertices[i] = v;
  }
  mesh.MarkChanged();
  shown_ = true;
  shownBall_ = pendingBall_;
  shownStamp_ = restStamp_;
  shownVersion_ = mesh.version;
}
