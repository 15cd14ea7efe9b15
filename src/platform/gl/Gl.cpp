// Shader building and buffer helpers for the window frontends' renderers.
#include "platform/gl/Gl.h"

#include <stdexcept>
#include <string_view>
#include <utility>

namespace eng::gl {
namespace {

// Returns a shader the caller must delete. A shader that fails to compile is deleted here before
// the throw, and the message carries up to 2047 characters of the driver's log.
GLuint Compile(GLenum type, const char* desktopSource, const char* label) {
#ifdef __EMSCRIPTEN__
  // Kept in a local because source points into it until glShaderSource has copied the text.
  const std::string es = EsSource(desktopSource);
  const char* source = es.c_str();
#else
  const char* source = desktopSource;
#endif
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("shader ") + label + ": " + log);
  }
  return shader;
}

// Starts at zero and is changed only by CountDrawCall, so the count for one frame is the
// difference between two DrawCalls readings.
std::uint64_t drawCalls = 0;

}  // namespace

// The version line must be the very first bytes and end in a bare newline; with a leading space or
// a "\r\n" ending the text passes through unchanged. The float precision line is needed because
// GLSL ES gives fragment shaders no default one.
std::string EsSource(const char* source) {
  static constexpr std::string_view kCore = "#version 330 core\n";
  const std::string_view text(source);
  if (text.substr(0, kCore.size()) != kCore) return std::string(text);
  return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n" +
         std::string(text.substr(kCore.size()));
}

std::uint64_t DrawCalls() { return drawCalls; }
void CountDrawCall() { ++drawCalls; }

GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, const char* label) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, label);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, label);
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is merely marked by this call and goes away with the program, so the caller
  // has a single name to delete.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    glDeleteProgram(program);
    throw std::runtime_error(std::string("program ") + label + ": " + log);
  }
  return program;
}

GpuMesh::~GpuMesh() { Release(); }

// The member initialisers have already zeroed this mesh, so the Release inside the assignment
// finds nothing to delete.
GpuMesh::GpuMesh(GpuMesh&& o) noexcept { *this = std::move(o); }

// Frees its own buffers first and then swaps, so the source is left with zeros and its destructor
// deletes nothing. Without the self check a mesh assigned to itself would lose its buffers.
GpuMesh& GpuMesh::operator=(GpuMesh&& o) noexcept {
  if (this != &o) {
    Release();
    std::swap(vao_, o.vao_);
    std::swap(vbo_, o.vbo_);
    std::swap(ebo_, o.ebo_);
    std::swap(vertexCapacity_, o.vertexCapacity_);
    std::swap(indexCapacity_, o.indexCapacity_);
    std::swap(indexCount_, o.indexCount_);
  }
  return *this;
}

// Names and capacities must be zeroed together: Upload takes a zero vao_ as "not made yet", and a
// stale capacity would send it to glBufferSubData on a buffer that has no storage.
void GpuMesh::Release() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ebo_) glDeleteBuffers(1, &ebo_);
  vao_ = vbo_ = ebo_ = 0;
  vertexCapacity_ = indexCapacity_ = 0;
  indexCount_ = 0;
}

// Capacities count elements, not bytes, and do not shrink between uploads. After 100 vertices, an
// upload of 60 overwrites the front of the buffer and one of 120 allocates it anew; old data past
// the end stays there but no new index refers to it.
void GpuMesh::Upload(const Vertex* vertices, std::size_t vertexCount, const std::uint32_t* indices,
                     std::size_t indexCount, bool dynamic) {
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The element buffer binding is stored in the bound vertex array, so vao_ has to be bound
    // before this. The vertex buffer is instead captured by each glVertexAttribPointer call below.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  } else {
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  }
  const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  const auto vbytes = static_cast<GLsizeiptr>(vertexCount * sizeof(Vertex));
  const auto ibytes = static_cast<GLsizeiptr>(indexCount * sizeof(std::uint32_t));
  if (vertexCount > vertexCapacity_) {
    glBufferData(GL_ARRAY_BUFFER, vbytes, vertices, usage);
    vertexCapacity_ = vertexCount;
  } else if (vertexCount) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, vertices);
  }
  if (indexCount > indexCapacity_) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, ibytes, indices, usage);
    indexCapacity_ = indexCount;
  } else if (indexCount) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, indices);
  }
  indexCount_ = static_cast<GLsizei>(indexCount);
  // With no vertex array bound, a later element buffer binding cannot change this mesh by
  // accident.
  glBindVertexArray(0);
}

void GpuMesh::Draw() const {
  if (!indexCount_) return;
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
  CountDrawCall();
}

// Locations 0 to 2 were fixed by Upload; 3 to 7 are pointed again on every call because batches
// sharing one buffer start at different offsets. InstanceData is 20 floats (80 bytes), so c = 4,
// the colour, begins 64 bytes into each copy.
void GpuMesh::DrawInstanced(GLuint instances, std::size_t byteOffset, int count) const {
  if (!indexCount_ || count <= 0) return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instances);
  for (GLuint c = 0; c < 5; ++c) {
    const GLuint at = 3 + c;
    glEnableVertexAttribArray(at);
    glVertexAttribPointer(at, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(byteOffset + c * 4 * sizeof(float)));
    // A divisor of 1 steps the attribute once per copy instead of once per vertex.
    glVertexAttribDivisor(at, 1);
  }
  glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, count);
  CountDrawCall();
}

Texture::~Texture() {
  if (id_) glDeleteTextures(1, &id_);
}

Texture::Texture(Texture&& o) noexcept { *this = std::move(o); }

// Nothing is deleted here: the source takes over this texture's old name and frees it in its own
// destructor.
Texture& Texture::operator=(Texture&& o) noexcept {
  if (this != &o) {
    std::swap(id_, o.id_);
    std::swap(width_, o.width_);
    std::swap(height_, o.height_);
  }
  return *this;
}

void Texture::Upload(int w, int h, const std::uint8_t* pixels, bool singleChannel, bool mipmaps, bool repeat) {
  if (!id_) glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D, id_);
  // Rows are packed tightly; with GL's default alignment of 4, a one-channel image 5 pixels wide
  // would be read as 8 bytes per row and come out skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (singleChannel) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  }
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    // GL's default minifying filter expects mipmaps, so a texture with level 0 alone would be
    // incomplete without this line.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  width_ = w;
  height_ = h;
}

// Level 0 came from Upload, so level n reads index n - 1 of the arrays. The filter changes last,
// once the smaller levels exist.
void Texture::UploadMipLevels(int count, const int* widths, const int* heights, const std::uint8_t* const* pixels) {
  if (!id_) return;
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int level = 1; level <= count; ++level)
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, widths[level - 1], heights[level - 1], 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels[level - 1]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
}

void Texture::Bind(int unit) const {
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  glBindTexture(GL_TEXTURE_2D, id_);
}

}  // namespace eng::gl
