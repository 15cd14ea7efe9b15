// The goal net's bulge around a ball inside the goal, shared by the match and mini-game goals.
// Rewrites the net's vertex array in place (no allocation once warm).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace eng {
struct Mesh;
class MeshFilter;
class RigidBody;
}  // namespace eng

namespace NetBulge {

inline constexpr float kReach = 3.0f;      ///< vertices nearer than this to the ball may move
inline constexpr float kSoftening = 0.1f;  ///< added to the distance when pushing a vertex
inline constexpr float kNetDrag = 3.0f;    ///< drag of a ball pushing the net

/// Moves each vertex on the ball's side of its rest position toward (and past) the ball, the rest back to
/// rest; a ball that pushes any vertex gets the net drag. rest is in the net's local frame.
void Apply(eng::MeshFilter& net, const std::vector<glm::vec3>& rest, const glm::vec3& ballWorld, eng::RigidBody* ball);

/// One net bent by a ball that physics steps find inside the goal, with Apply's rule. A step only gives the ball
/// the net drag (at once, as Apply does) and notes where the ball is; the vertices are rewritten once per frame,
/// for the last noted position, and only when that position, the net's pose or its mesh changed since. So the
/// mesh the frame ends with is the one Apply at the frame's last step would have left (for a net that keeps its
/// pose through the frame, as a goal's does).
class Bender {
 public:
  /// A fixed step found the ball inside the goal (ballWorld: its world position then).
  void Step(eng::MeshFilter& net, const std::vector<glm::vec3>& rest, const glm::vec3& ballWorld, eng::RigidBody* ball);
  /// Brings the vertices up to the last noted ball position; call once per frame, after the physics steps.
  void Flush(eng::MeshFilter& net, const std::vector<glm::vec3>& rest);
  /// Makes the room bending this net needs, so that the first ball in the goal costs no allocation.
  void Prepare(const eng::MeshFilter& net, const std::vector<glm::vec3>& rest);

 private:
  /// Makes worldRest_ hold the rest vertices in world space for the net's current pose, recomputing them (and
  /// counting restStamp_ up) when the net, an ancestor or the rest array changed.
  void RefreshWorldRest(const eng::MeshFilter& net, const std::vector<glm::vec3>& rest);

  /// A stretch of vertices sharing one normal, with what Behind needs to clear all of them at once.
  struct Run {
    std::size_t begin = 0, end = 0;
    bool sided = false;       // the mesh has normals (without them no vertex ever gives way)
    glm::vec3 normal{0.0f};
    double lowest = 0.0;      // the smallest rest[i] . normal over the run
    double reach = 0.0;       // the largest |rest[i].x| + |rest[i].y| + |rest[i].z|
    double normalSize = 0.0;  // the largest |normal component|
    bool atRest = false;      // the mesh holds the run's rest vertices (as the last flush wrote them)
  };
  /// Splits the first n vertices into runs of equal normals, none known to be at rest.
  void BuildRuns(const eng::Mesh& mesh, const std::vector<glm::vec3>& rest, std::size_t n, bool hasNormals);
  /// Whether no vertex of the run can have the ball (b, in the net's frame) on its normal's side, so none gives way.
  static bool Behind(const Run& run, const glm::vec3& b);

  std::vector<Run> runs_;                    // made by the flush that found the mesh not as it left it
  std::vector<glm::vec3> worldRest_;         // rest[i] through the net's local-to-world matrix
  std::vector<std::uint32_t> poseVersions_;  // of the net's transform and each ancestor when worldRest_ was made
  const glm::vec3* restData_ = nullptr;      // the rest array worldRest_ was made from
  std::size_t restSize_ = 0;
  std::uint64_t restStamp_ = 0;              // counts the recomputations of worldRest_
  bool pending_ = false;                     // a step noted the ball since the last Flush
  glm::vec3 pendingBall_{0.0f};
  bool shown_ = false;                       // the vertices show the bend for shownBall_ ...
  glm::vec3 shownBall_{0.0f};
  std::uint64_t shownStamp_ = 0;             // ... made from this worldRest_ ...
  std::uint64_t shownVersion_ = 0;           // ... as long as the mesh is still at this version
};

}  // namespace NetBulge
