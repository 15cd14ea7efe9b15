// Unit meshes of the built-in shapes.
#include "platform/gl/Shapes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace eng::gl {
namespace {

// Builds the vertex and index lists of simple shapes from scratch and turns an engine Mesh into
// the same MeshData layout. The solids span one unit about the origin, so a scale in the model
// matrix is directly the drawn size. The functions keep no state; the flat-faced shapes go through
// one quad helper that gives each face its own four vertices, which keeps edges hard. Indices are
// relative to the vertices already in the list, so vertices must be appended before the triangles
// that use them are numbered.
void AddQuad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({a, n, {0, 0}});
  m.vertices.push_back({b, n, {1, 0}});
  m.vertices.push_back({c, n, {1, 1}});
  m.vertices.push_back({d, n, {0, 1}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

MeshData UnitBox() {
  MeshData m;
  const float h = 0.5f;
  AddQuad(m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});
  AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});
  AddQuad(m, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});
  AddQuad(m, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
  AddQuad(m, {-h, -h, h}, {-h, h, h}, {h, h, h}, {h, -h, h}, {0, 0, 1});
  AddQuad(m, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {-h, -h, -h}, {0, 0, -1});
  return m;
}

// Vertices form a grid of stacks + 1 rows by slices + 1 columns, from the south pole (v = 0) to
// the north (v = 1). Both counts must be at least 1, since they are divisors. UnitSphere(4, 2)
// gives 15 vertices and 48 indices.
MeshData UnitSphere(int slices, int stacks) {
  MeshData m;
  for (int j = 0; j <= stacks; ++j) {
    const float v = static_cast<float>(j) / static_cast<float>(stacks);
    const float lat = (v - 0.5f) * glm::pi<float>();
    // The last column repeats the positions of the first with u = 1 instead of 0; sharing them
    // would squeeze the whole texture backwards into the last slice.
    for (int i = 0; i <= slices; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(slices);
      const float lon = u * glm::two_pi<float>();
      const glm::vec3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
      m.vertices.push_back({n * 0.5f, n, {u, v}});
    }
  }
  const auto row = static_cast<std::uint32_t>(slices + 1);
  for (int j = 0; j < stacks; ++j)
    for (int i = 0; i < slices; ++i) {
      const auto a = static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
      m.indices.insert(m.indices.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
    }
  return m;
}

// The side is stored as bottom/top pairs, so pair i starts at index 2 * i. With 8 slices the side
// takes vertices 0 to 17, and the caps start at 18 and 28.
MeshData UnitCylinder(int slices) {
  MeshData m;
  for (int i = 0; i <= slices; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(slices);
    const float a = u * glm::two_pi<float>();
    const glm::vec3 n{std::cos(a), 0, std::sin(a)};
    m.vertices.push_back({n * 0.5f + glm::vec3(0, -0.5f, 0), n, {u, 0}});
    m.vertices.push_back({n * 0.5f + glm::vec3(0, 0.5f, 0), n, {u, 1}});
  }
  for (int i = 0; i < slices; ++i) {
    const auto a = static_cast<std::uint32_t>(i * 2);
    m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
  // The caps repeat the rim positions because their normals point along y while those of the side
  // point outwards; shared vertices would shade the edge as if it were rounded.
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap ? 0.5f : -0.5f;
    const glm::vec3 n{0, cap ? 1.0f : -1.0f, 0};
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int i = 0; i <= slices; ++i) {
      const float a = static_cast<float>(i) / static_cast<float>(slices) * glm::two_pi<float>();
      m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    for (int i = 0; i < slices; ++i) {
      const auto a = centre + 1 + static_cast<std::uint32_t>(i);
      m.indices.insert(m.indices.end(), {centre, a, a + 1});
    }
  }
  return m;
}

MeshData UnitPlane() {
  MeshData m;
  AddQuad(m, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
  return m;
}

// A fan around vertex 0. The rim holds slices + 1 points, so the last triangle can use a + 1
// without wrapping: with 8 slices it is (0, 8, 9), where 9 lies on 1.
MeshData UnitDisc(int slices) {
  MeshData m;
  m.vertices.push_back({{0, 0, 0}, {0, 1, 0}, {0.5f, 0.5f}});
  for (int i = 0; i <= slices; ++i) {
    const float a = static_cast<float>(i) / static_cast<float>(slices) * glm::two_pi<float>();
    const float x = 0.5f * std::cos(a), z = 0.5f * std::sin(a);
    m.vertices.push_back({{x, 0, z}, {0, 1, 0}, {x + 0.5f, z + 0.5f}});
  }
  for (int i = 0; i < slices; ++i) {
    const auto a = 1 + static_cast<std::uint32_t>(i);
    m.indices.insert(m.indices.end(), {0u, a, a + 1});
  }
  return m;
}

// Unlike the solids, the cloth stands on y = 0 and reaches y = 1, centred only in x. Texture v
// runs the other way, from 0 at the top edge to 1 at the bottom.
MeshData ClothGrid(int columns, int rows) {
  MeshData m;
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= columns; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(columns);
      const float v = static_cast<float>(j) / static_cast<float>(rows);
      m.vertices.push_back({{u - 0.5f, v, 0}, {0, 0, -1}, {u, 1.0f - v}});
    }
  const auto row = static_cast<std::uint32_t>(columns + 1);
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) {
      const auto a = static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
      m.indices.insert(m.indices.end(), {a, a + 1, a + row + 1, a, a + row + 1, a + row});
    }
  return m;
}

// Estimates, per vertex, how many string cells fit in one unit of u and of v by averaging the
// edges that meet there. Lengths are in the mesh's own units, and so is spacing. An edge 2 long
// that covers u from 0 to 1 gives 20 cells at spacing 0.1.
void NetCellScales(const Mesh& mesh, float spacing, std::vector<glm::vec2>& out) {
  const size_t n = mesh.vertices.size();
  // Filled before the early return, so out matches the vertex count in every case; a vertex
  // without a usable edge keeps the scale 1.
  out.assign(n, glm::vec2(1.0f));
  if (mesh.uvs.size() != n || spacing <= 0) return;
  std::vector<glm::vec4> sums(n, glm::vec4(0.0f));  // length per u, edges along u, length per v, edges along v
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    for (int e = 0; e < 3; ++e) {
      const std::uint32_t a = mesh.indices[i + e], b = mesh.indices[i + (e + 1) % 3];
      if (a >= n || b >= n) continue;
      const glm::vec2 duv = glm::abs(mesh.uvs[b] - mesh.uvs[a]);
      const float len = glm::length(mesh.vertices[b] - mesh.vertices[a]);
      // Only edges running along one texture axis say how long that axis is; diagonals are skipped.
      if (duv.x > 1e-6f && duv.y < 0.05f * duv.x) {
        // Dividing by the covered share of u makes short and long edges comparable: length 1 over
        // half of u counts as 2 per full unit, the same as length 2 over all of it.
        const glm::vec4 add{len / duv.x, 1, 0, 0};
        sums[a] += add;
        sums[b] += add;
      } else if (duv.y > 1e-6f && duv.x < 0.05f * duv.y) {
        const glm::vec4 add{0, 0, len / duv.y, 1};
        sums[a] += add;
        sums[b] += add;
      }
    }
  for (size_t i = 0; i < n; ++i) {
    const glm::vec4 s = sums[i];
    // Whole cells, so the strings meet the frame at the panel's edges.
    if (s.y > 0) out[i].x = std::max(1.0f, std::round(s.x / s.y / spacing));
    if (s.w > 0) out[i].y = std::max(1.0f, std::round(s.z / s.w / spacing));
  }
}

// Keeps vertex order and count, so per-vertex data such as the result of NetCellScales still lines
// up. Everything in out is overwritten, which lets a caller reuse one buffer.
void FromMesh(const Mesh& mesh, MeshData& out) {
  const std::size_t n = mesh.vertices.size();
  out.vertices.resize(n);
  // Normals are used only when there is one for each vertex; otherwise all start at zero and serve
  // as sums for the loop below. Texture coordinates may be fewer, and the rest become zero.
  const bool haveNormals = mesh.normals.size() == n;
  for (std::size_t i = 0; i < n; ++i) {
    out.vertices[i].position = mesh.vertices[i];
    out.vertices[i].normal = haveNormals ? mesh.normals[i] : glm::vec3(0.0f);
    out.vertices[i].uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f);
  }
  out.indices.clear();
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    // Must come before the cross product, which reads the vertices by these indices. The triangle
    // is dropped whole, so the remaining indices still form triples.
    if (a >= n || b >= n || c >= n) continue;
    out.indices.insert(out.indices.end(), {a, b, c});
    if (!haveNormals) {
      // Left unnormalised on purpose: its length is twice the triangle's area, so larger faces
      // pull the shared normal further towards their own.
      const glm::vec3 f = glm::cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
      out.vertices[a].normal += f;
      out.vertices[b].normal += f;
      out.vertices[c].normal += f;
    }
  }
  for (auto& v : out.vertices) {
    const float len = glm::length(v.normal);
    // Vertices in no triangle, or whose face normals cancel out, have no direction to normalise
    // and get straight up instead of a division by zero.
    v.normal = len > 1e-12f ? v.normal / len : glm::vec3(0, 1, 0);
  }
}

}  // namespace eng::gl
