// Normals and the grid builder.
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace eng {

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), glm::vec3(0.0f));
  const std::size_t n = vertices.size();
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= n || b >= n || c >= n) continue;  // a stale index must not write out of bounds
    // The cross product's length is twice the triangle's area, which weights big faces more.
    const glm::vec3 face = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += face;
    normals[b] += face;
    normals[c] += face;
  }
  for (glm::vec3& nrm : normals) {
    const float len = glm::length(nrm);
    nrm = len > 1e-12f ? nrm / len : glm::vec3(0.0f, 1.0f, 0.0f);
  }
  ++version;
}

Mesh Mesh::Grid(int columns, int rows, float width, float depth) {
  columns = std::max(columns, 2);
  rows = std::max(rows, 2);
  Mesh m;
  m.vertices.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  m.uvs.reserve(m.vertices.capacity());
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(columns - 1);
      const float v = static_cast<float>(y) / static_cast<float>(rows - 1);
      m.vertices.push_back({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth});
      m.uvs.push_back({u, v});
    }
  }
  for (int y = 0; y + 1 < rows; ++y) {
    for (int x = 0; x + 1 < columns; ++x) {
      const auto i0 = static_cast<std::uint32_t>(y * columns + x);
      const auto i1 = i0 + 1;
      const auto i2 = i0 + static_cast<std::uint32_t>(columns);
      const auto i3 = i2 + 1;
      // Wound so that the face normal (b - a) x (c - a) points up.
      m.indices.insert(m.indices.end(), {i0, i2, i1, i1, i2, i3});
    }
  }
  m.RecalculateNormals();
  return m;
}

}  // namespace eng
