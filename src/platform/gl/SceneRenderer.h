// Private to the window frontends (desktop and web): draws the 3D scene (every visible eng::Renderer) from Camera::main()
// with one directional light and ambient, plus blob shadows and an optional sky. Parts that share a mesh,
// a texture and a style are drawn as one instanced call. Needs a current GL 3.3 core context.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/render/Mesh.h"
#include "platform/gl/FigurePose.h"
#include "platform/gl/Gl.h"
#include "platform/gl/Textures.h"

namespace eng {

class Runtime;
class Renderer;
class Camera;
class Texture2D;
struct Material;

namespace gl {

/// Uploads eng::Texture2D pixels on first use and again whenever the texture's version changes.
class TextureCache {
 public:
  /// The GL texture of t (uploaded or refreshed now if needed).
  const Texture& Get(const std::shared_ptr<Texture2D>& t);
  /// True when t's pixels are on the GPU already (Get would not upload).
  bool Current(const std::shared_ptr<Texture2D>& t) const;
  /// Drops the GL copies of textures nobody holds any more.
  void Sweep();

 private:
  struct Entry {
    std::weak_ptr<Texture2D> source;
    std::uint64_t version = 0;
    Texture texture;
  };
  std::unordered_map<const Texture2D*, Entry> entries_;
};

class SceneRenderer {
 public:
  explicit SceneRenderer(TextureCache& textures);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// The lines painted on the pitch plane (see Textures.h).
  void SetPitchMarkings(const PitchMarkings& markings);
  /// Clears the viewport and draws the scene of the runtime from its main camera.
  void Draw(Runtime& runtime, int width, int height);

  /// Renderers drawn in the last frame (for the statistics line).
  int drawnLastFrame() const { return drawn_; }
  /// Instanced batches drawn in the last frame.
  int batchesLastFrame() const { return batchesDrawn_; }

 private:
  enum class Style : int { Lit = 0, Net = 1, Unlit = 2 };
  struct Translucent {
    Renderer* renderer;
    glm::mat4 model;
    float distance;
  };
  /// Parts waiting to be drawn with one call: same mesh, texture, style and cloth wave.
  struct Batch {
    const GpuMesh* mesh = nullptr;
    const Texture* texture = nullptr;
    Style style = Style::Lit;
    float wave = 0.0f;
    std::vector<InstanceData> instances;
  };
  struct MeshEntry {
    Ref<Component> owner;
    std::uint64_t version = ~0ull;
    GpuMesh gpu;
    std::vector<glm::vec2> cellScale;  // nets: texture coordinates to string cells, per vertex
    bool seen = false;
  };

  void DrawRenderer(Renderer& r, const glm::mat4& model, float seconds);
  void DrawFigure(Renderer& r, const glm::mat4& model, float seconds);
  void DrawMeshFilter(Renderer& r, const glm::mat4& model);
  void DrawShadows(Runtime& runtime, float groundY);
  void Part(const GpuMesh& mesh, const glm::mat4& model, const glm::vec4& color, const Texture* texture = nullptr);
  void SetStyle(Style s);
  /// Starts collecting parts; ordered keeps the order of the parts (translucent), otherwise parts join any
  /// batch with their key.
  void BeginBatches(bool ordered);
  /// Draws the collected batches and empties them.
  void FlushBatches();
  void DrawSky(const Camera& camera);
  const Texture* TextureOf(const Material& m);
  bool IsPitch(const Renderer& r) const;
  const Texture& PitchTexture(float extentX, float extentZ, const Color& grass);

  TextureCache& textures_;
  GLuint program_ = 0;
  GLint uViewProj_ = -1, uUseTex_ = -1, uStyle_ = -1;
  GLint uLightDir_ = -1, uCamPos_ = -1, uWave_ = -1, uTime_ = -1, uTex_ = -1;
  GLuint skyProgram_ = 0, skyVao_ = 0;
  GLint uSkyInvViewProj_ = -1, uSkyHorizon_ = -1, uSkyZenith_ = -1, uSkyGround_ = -1;
  GLuint instanceBuffer_ = 0;
  std::size_t instanceCapacity_ = 0;
  std::vector<Batch> batches_;
  std::size_t batchCount_ = 0;
  bool ordered_ = false;
  float wave_ = 0.0f;
  std::vector<InstanceData> staging_;
  int batchesDrawn_ = 0;
  GpuMesh box_, sphere_, cylinder_, plane_, disc_, cloth_;
  Texture ball_, shadow_, pitch_;
  glm::vec2 pitchExtent_{0.0f};
  Color pitchGrass_;
  PitchMarkings markings_;
  std::unordered_map<const Component*, MeshEntry> meshes_;
  MeshData scratch_;
  std::vector<Translucent> translucent_;
  glm::mat4 viewProj_{1.0f};
  glm::vec3 camPos_{0.0f};
  Style style_ = Style::Lit;    // of the parts being collected
  Style glStyle_ = Style::Lit;  // last sent to the program
  int drawn_ = 0;
  std::uint64_t frames_ = 0;
};

}  // namespace gl
}  // namespace eng
