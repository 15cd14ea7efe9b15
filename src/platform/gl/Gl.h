// Private to the window frontends: the OpenGL entry points (libepoxy on the desktop, WebGL 2 through OpenGL ES 3.0
// in the browser) and small helpers for shader programs and vertex buffers. Only platform/desktop and platform/web
// sources include this.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gl/MeshData.h"

namespace eng::gl {

/// Draw calls issued since the counter was last reset (every draw helper of the desktop frontend counts).
std::uint64_t DrawCalls();
/// Counts one draw call; called by the helpers next to each glDraw*.
void CountDrawCall();

/// Compiles and links a program from GLSL 330 core sources (given to OpenGL ES as GLSL 300 es with high float
/// precision, see EsSource); throws std::runtime_error with the log on failure.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, const char* label);

/// The same shader source for an OpenGL ES 3.0 context: its "#version 330 core" line becomes "#version 300 es"
/// followed by high default precisions. Sources without that first line come back as they are.
std::string EsSource(const char* source);

/// One copy of a mesh in an instanced draw.
struct InstanceData {
  float model[16];
  float color[4];
};

/// A mesh on the GPU: vertex array, vertex and index buffers.
class GpuMesh {
 public:
  GpuMesh() = default;
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;
  GpuMesh(GpuMesh&& other) noexcept;
  GpuMesh& operator=(GpuMesh&& other) noexcept;

  /// Uploads (or re-uploads in place) the triangles; dynamic meshes keep their buffers and grow them.
  void Upload(const Vertex* vertices, std::size_t vertexCount, const std::uint32_t* indices,
              std::size_t indexCount, bool dynamic);
  void Upload(const MeshData& data) { Upload(data.vertices.data(), data.vertices.size(), data.indices.data(), data.indices.size(), false); }
  void Draw() const;
  /// Draws `count` copies; per-copy attributes (locations 3..7: model matrix columns, colour) are read from
  /// `instances` starting at byteOffset, one InstanceData each.
  void DrawInstanced(GLuint instances, std::size_t byteOffset, int count) const;
  bool empty() const { return indexCount_ == 0; }

 private:
  void Release();
  GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
  std::size_t vertexCapacity_ = 0, indexCapacity_ = 0;
  GLsizei indexCount_ = 0;
};

/// An RGBA8 texture (or R8 for glyph coverage).
class Texture {
 public:
  Texture() = default;
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  Texture(Texture&& other) noexcept;
  Texture& operator=(Texture&& other) noexcept;

  /// Uploads w x h pixels (rows from v = 0, the bottom, up; 4 bytes per pixel, or 1 when singleChannel).
  void Upload(int w, int h, const std::uint8_t* pixels, bool singleChannel, bool mipmaps, bool repeat);
  /// After an Upload without mipmaps: the RGBA8 levels 1, 2, ... down to 1 x 1, made by the caller, and
  /// sampling through them.
  void UploadMipLevels(int count, const int* widths, const int* heights, const std::uint8_t* const* pixels);
  void Bind(int unit) const;
  GLuint id() const { return id_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  GLuint id_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace eng::gl
