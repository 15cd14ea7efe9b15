// The built-in shapes of eng::Renderer as unit meshes (centred on the origin, extent 1 on every axis), and
// the conversion of a game-made eng::Mesh into upload form.
#pragma once

#include "platform/render/Mesh.h"
#include "platform/gl/MeshData.h"

namespace eng::gl {

/// Cube from -0.5 to 0.5, flat normals, uvs 0..1 per face.
MeshData UnitBox();
/// Sphere of diameter 1; uv.x around +Y (longitude 0..1), uv.y from the south pole (0) to the north (1).
MeshData UnitSphere(int slices, int stacks);
/// Open tube of diameter 1 along Y from -0.5 to 0.5 with its two caps.
MeshData UnitCylinder(int slices);
/// Quad in the XZ plane from -0.5 to 0.5, facing +Y; uv (0,0) at -x,-z.
MeshData UnitPlane();
/// Disc of diameter 1 in the XZ plane, facing +Y; uv from -x,-z like the plane.
MeshData UnitDisc(int slices);
/// A grid of columns x rows quads in the XY plane (x -0.5..0.5, y 0..1) facing -Z: a cloth hanging from its left edge.
MeshData ClothGrid(int columns, int rows);

/// For each vertex, texture-coordinate units to string cells of about `spacing` world units: the length a unit of
/// u (and of v) spans on the mesh around that vertex, divided by the spacing. Each panel of a net gets its own
/// scale, so strings keep one spacing over a wide back and a narrow side alike. No uvs: every scale is 1.
void NetCellScales(const Mesh& mesh, float spacing, std::vector<glm::vec2>& out);

/// Copies a game mesh; missing normals are computed, missing uvs are zero, indices out of range are dropped.
void FromMesh(const Mesh& mesh, MeshData& out);

}  // namespace eng::gl
