// Triangles as the window frontends' renderer uploads them: interleaved position, normal and texture coordinate.
// Plain data with no GL types, so shape builders and their tests need no context.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace eng::gl {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
};

/// CPU-side triangles of a shape, before upload.
struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
};

}  // namespace eng::gl
