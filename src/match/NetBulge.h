// The goal net's bulge around a ball inside the goal, shared by the match and mini-game goals.
// Rewrites the net's vertex array in place (no allocation once warm).
#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace eng {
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

}  // namespace NetBulge
