// Meshes the game rewrites: the grid builder, normals and the change counter.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/render/Mesh.h"

namespace {

using eng::Mesh;

TEST(MeshTest, GridHasRowsOfVerticesAndTwoTrianglesPerCell) {
  const Mesh m = Mesh::Grid(5, 4, 8.0f, 3.0f);
  ASSERT_EQ(m.vertexCount(), 20);
  EXPECT_EQ(m.indices.size(), 4u * 3u * 6u);
  EXPECT_EQ(m.uvs.size(), 20u);
  EXPECT_EQ(m.vertices.front(), glm::vec3(-4, 0, -1.5f));
  EXPECT_EQ(m.vertices.back(), glm::vec3(4, 0, 1.5f));
  EXPECT_EQ(m.vertices[1], glm::vec3(-2, 0, -1.5f)) << "row-major along x";
  for (std::uint32_t i : m.indices) EXPECT_LT(i, 20u);
}

TEST(MeshTest, RecalculateNormalsOnAFlatGridPointsUpAndBumpsTheVersion) {
  Mesh m = Mesh::Grid(6, 6, 5.0f, 5.0f);
  m.normals.clear();
  const auto before = m.version;
  m.RecalculateNormals();
  EXPECT_EQ(m.version, before + 1);
  ASSERT_EQ(m.normals.size(), m.vertices.size());
  for (const glm::vec3& n : m.normals) {
    EXPECT_NEAR(n.x, 0, 1e-6f);
    EXPECT_NEAR(n.y, 1, 1e-6f);
    EXPECT_NEAR(n.z, 0, 1e-6f);
  }

  // Pushing the middle vertex out (the ball in the net) tilts the normals around it, not the far ones.
  m.vertices[14].y = 1.0f;
  m.MarkChanged();
  m.RecalculateNormals();
  EXPECT_LT(m.normals[15].y, 0.99f);
  EXPECT_GT(m.normals[15].x, 0.1f);
  EXPECT_NEAR(m.normals[0].y, 1, 1e-6f);
  EXPECT_EQ(m.version, before + 3);

  // A stale index (the game shrank the vertex array) is skipped instead of writing out of bounds.
  m.indices.push_back(1000);
  m.indices.push_back(0);
  m.indices.push_back(1);
  m.RecalculateNormals();
  EXPECT_EQ(m.normals.size(), m.vertices.size());
}

}  // namespace
