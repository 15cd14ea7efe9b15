#include "match/NetBulge.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/glm.hpp>

#include "platform/core/Compare.h"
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

/// Whether the transform or an ancestor was written since the versions were taken (each version counts its own
/// transform's writes and changes of parent); takes them afresh if so.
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
  if (depth != versions.size()) {  // the chain got shorter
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

void NetBulge::Bender::BuildRuns(const eng::Mesh& mesh, const std::vector<glm::vec3>& rest, std::size_t n,
                                 bool hasNormals) {
  runs_.clear();
  for (std::size_t i = 0; i < n;) {
    Run run;
    run.begin = i;
    run.sided = hasNormals;
    if (hasNormals) {
      const glm::vec3 normal = mesh.normals[i];
      run.normal = normal;
      run.lowest = std::numeric_limits<double>::infinity();
      run.normalSize = std::max({std::abs(normal.x), std::abs(normal.y), std::abs(normal.z)});
      for (; i < n && eng::SameBits(mesh.normals[i], normal); ++i) {
        const glm::dvec3 p0(rest[i]);
        run.lowest = std::min(run.lowest, glm::dot(p0, glm::dvec3(normal)));
        run.reach = std::max(run.reach, std::abs(p0.x) + std::abs(p0.y) + std::abs(p0.z));
      }
    } else {
      i = n;
    }
    run.end = i;
    runs_.push_back(run);
  }
}

bool NetBulge::Bender::Behind(const Run& run, const glm::vec3& b) {
  if (!run.sided) return true;  // without normals no vertex gives way
  // For each vertex of the run, dot(b - p0, normal) is b.n - p0.n exactly, at most b.n - lowest; its float rounding
  // moves it by under a part in a million of (|b| + |p0|) |normal| (sums of magnitudes), which kSlack covers
  // ten times over. A negative bound means no vertex of the run lies with the ball on its normal's side.
  constexpr double kSlack = 1e-5;
  const glm::dvec3 bd(b);
  const double bound = glm::dot(bd, glm::dvec3(run.normal)) - run.lowest +
                       kSlack * (std::abs(bd.x) + std::abs(bd.y) + std::abs(bd.z) + run.reach) * run.normalSize;
  return bound + 1e-30 < 0.0;  // (a NaN is not behind)
}

void NetBulge::Bender::Prepare(const eng::MeshFilter& net, const std::vector<glm::vec3>& rest) {
  RefreshWorldRest(net, rest);
  const eng::Mesh& mesh = net.mesh;
  const std::size_t n = std::min(mesh.vertices.size(), rest.size());
  BuildRuns(mesh, rest, n, mesh.normals.size() >= n);  // made again by the first flush; only the room stays
}

void NetBulge::Bender::Flush(eng::MeshFilter& net, const std::vector<glm::vec3>& rest) {
  if (!pending_) return;
  pending_ = false;
  eng::Mesh& mesh = net.mesh;
  RefreshWorldRest(net, rest);
  // The mesh as the last flush left it (nobody rewrote it since, the rest and the net's pose are the same): its
  // vertices are that flush's bend, and the runs made from its normals still hold.
  const bool asLeft = shown_ && restStamp_ == shownStamp_ && mesh.version == shownVersion_;
  // Bit for bit the same ball position on the same net gives the same vertices, already in the mesh.
  if (asLeft && eng::SameBits(pendingBall_, shownBall_)) return;
  const std::size_t n = std::min(mesh.vertices.size(), rest.size());
  const bool hasNormals = mesh.normals.size() >= n;
  if (!asLeft) BuildRuns(mesh, rest, n, hasNormals);
  const glm::vec3 b = net.transform().InverseTransformPoint(pendingBall_);
  for (Run& run : runs_) {
    // A run wholly behind the ball hangs at rest: written only if it is not at rest already.
    if (asLeft && run.atRest && Behind(run, b)) continue;
    bool atRest = true;
    for (std::size_t i = run.begin; i < run.end; ++i) {
      const glm::vec3& p0 = rest[i];
      glm::vec3 v = p0;
      if (hasNormals && Pushed(worldRest_[i], p0, mesh.normals[i], b, pendingBall_, v)) atRest = false;
      mesh.vertices[i] = v;
    }
    run.atRest = atRest;
  }
  mesh.MarkChanged();
  shown_ = true;
  shownBall_ = pendingBall_;
  shownStamp_ = restStamp_;
  shownVersion_ = mesh.version;
}
