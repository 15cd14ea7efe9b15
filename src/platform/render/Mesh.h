// Triangle meshes the game builds and rewrites (the goal nets), the component that carries one,
// and a builder for flat grids.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace eng {

struct Mesh {
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> normals;    // one per vertex (may be empty until recalculated)
  std::vector<glm::vec2> uvs;        // one per vertex or empty
  std::vector<std::uint32_t> indices;  // triangles; the front is the side (b - a) x (c - a) points to
  /// Bumped by whoever rewrites the arrays so the renderer uploads them again.
  std::uint64_t version = 0;

  int vertexCount() const { return static_cast<int>(vertices.size()); }
  /// Sets every normal to the area-weighted average of the faces around the vertex and bumps version.
  void RecalculateNormals();
  /// Marks the arrays as rewritten.
  void MarkChanged() { ++version; }

  /// A flat grid of columns x rows vertices (each at least 2) spanning width (x) by depth (z), centred on the
  /// origin and facing +Y; row-major from -x,-z; uvs 0..1. Turn its object to stand it up (a goal's back net).
  static Mesh Grid(int columns, int rows, float width, float depth);
};

class MeshFilter : public Component {
 public:
  Mesh mesh;
};

}  // namespace eng
