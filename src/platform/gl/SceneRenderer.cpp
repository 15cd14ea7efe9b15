// The 3D pass. Everything is drawn two-sided: the engine's view matrix mirrors its left-handed world into GL's
// eye space, so winding-based culling would be fragile, and the nets must show from both sides anyway.
#include "platform/gl/SceneRenderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/anim/Animator.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/gl/Shapes.h"
#include "platform/ui/Texture.h"

namespace eng::gl {
namespace {

// Locations 3 to 7 must match GpuMesh::DrawInstanced. The wave bends the mesh before the model
// matrix applies: k is 0 at x = -0.5, where DrawRenderer puts the flag's pole, and 1 at x = 0.5,
// so the cloth stays fixed at the pole and swings more the farther out it is.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
uniform float uWave;
uniform float uTime;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
out vec4 vColor;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec3 p = aPos;
  if (uWave > 0.0) {
    float k = p.x + 0.5;
    p.z += uWave * k * sin(k * 9.0 - uTime * 7.0);
  }
  vec4 w = model * vec4(p, 1.0);
  vWorld = w.xyz;
  // The cofactor matrix turns normals like the inverse transpose (up to a scale normalised away later) and
  // stays finite for flat shapes scaled to zero along an axis.
  mat3 m = mat3(model);
  vNormal = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * aNormal;
  vUv = aUv;
  vColor = iColor;
  gl_Position = uViewProj * w;
}
)";

// A full-screen triangle on the far plane; each pixel's view ray picks its colour between the horizon and the
// zenith.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 nearP = uInvViewProj * vec4(corner, -1.0, 1.0);
  vec4 farP = uInvViewProj * vec4(corner, 1.0, 1.0);
  vRay = farP.xyz / farP.w - nearP.xyz / nearP.w;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// up is the vertical part of the unit view ray. The power of 0.6 makes the colour change fastest
// near the horizon: at up = 0.1 the mix is already 0.25 of the way to the zenith. Below the
// horizon the ground colour is fully reached at up = -1/6.
const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
  float up = normalize(vRay).y;
  vec3 c = up >= 0.0 ? mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.6)) : mix(uHorizon, uGround, clamp(-up * 6.0, 0.0, 1.0));
  fragColor = vec4(c, 1.0);
}
)";

// uStyle is the number of the Style value: 0 is lit, 1 cuts a net out of the surface, 2 returns
// the plain colour. For the net, d is the distance to the nearest whole uv value, so a string runs
// along each of them, 0.14 of a cell wide, with an edge softened by about a pixel. The normal is
// flipped towards the camera because both sides of a surface are drawn.
const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uUseTex;
uniform int uStyle;
uniform vec3 uLightDir;
uniform vec3 uCamPos;
out vec4 fragColor;
void main() {
  vec4 base = vColor;
  if (uUseTex == 1) base *= texture(uTex, vUv);
  if (uStyle == 1) {
    vec2 cell = vUv;
    vec2 d = abs(fract(cell + 0.5) - 0.5);
    vec2 aa = fwidth(cell) * 0.75 + 1e-4;
    vec2 c = 1.0 - smoothstep(vec2(0.07) - aa, vec2(0.07) + aa, d);
    float cover = max(c.x, c.y);
    if (cover < 0.03) discard;
    base.a *= cover;
  }
  if (uStyle == 2) {
    fragColor = base;
    return;
  }
  vec3 n = normalize(vNormal);
  vec3 toCam = uCamPos - vWorld;
  if (dot(n, toCam) < 0.0) n = -n;
  float ndl = max(dot(n, uLightDir), 0.0);
  float sky = 0.5 + 0.5 * n.y;
  vec3 lit = base.rgb * (0.36 + 0.16 * sky + 0.58 * ndl);
  vec3 h = normalize(uLightDir + normalize(toCam));
  lit += vec3(0.07) * pow(max(dot(n, h), 0.0), 24.0);
  fragColor = vec4(lit, base.a);
}
)";

// Points from the surface towards the light. Its y part is 0.862, so a surface facing straight up
// is lit by 0.36 + 0.16 + 0.58 * 0.862 = 1.02 and keeps almost exactly its own colour.
const glm::vec3 kLightDir = glm::normalize(glm::vec3(0.3f, 0.85f, -0.4f));
constexpr glm::vec4 kSkin{0.87f, 0.68f, 0.53f, 1.0f};
constexpr glm::vec4 kHair{0.20f, 0.13f, 0.08f, 1.0f};
constexpr glm::vec4 kBoot{0.08f, 0.08f, 0.09f, 1.0f};

glm::vec4 ToVec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Matches inside longer words too, so "Playground" contains "ground", and an empty needle is found
// in any text. The casts to unsigned char are needed because std::tolower is undefined for
// negative values.
bool ContainsNoCase(std::string_view hay, std::string_view needle) {
  if (needle.size() > hay.size()) return false;
  for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() &&
           std::tolower(static_cast<unsigned char>(hay[i + k])) == std::tolower(static_cast<unsigned char>(needle[k])))
      ++k;
    if (k == needle.size()) return true;
  }
  return false;
}

// The centre is in m's units and the size affects just the returned matrix. Child joints must
// therefore be built from m, not from this result, or they would inherit the stretch.
glm::mat4 Scaled(const glm::mat4& m, glm::vec3 centre, glm::vec3 size) {
  return glm::scale(glm::translate(m, centre), size);
}

glm::mat4 RotX(const glm::mat4& m, float degrees) { return glm::rotate(m, glm::radians(degrees), {1, 0, 0}); }
glm::mat4 RotZ(const glm::mat4& m, float degrees) { return glm::rotate(m, glm::radians(degrees), {0, 0, 1}); }

constexpr float kNetSpacing = 0.2f;  // units between the strings of a net

/// RGBA pixels and their mipmaps, which are made here: a software driver's own mipmap generation takes longer
/// for the pitch alone than building the whole match scene.
void UploadMipmapped(Texture& texture, int w, int h, const std::uint8_t* rgba) {
  // Sends level 0 with plain linear filtering; UploadMipLevels then adds the smaller levels and
  // switches the filter. The pointers collected below point into levels, which has to live until
  // that call.
  texture.Upload(w, h, rgba, false, false, false);
  const std::vector<PixelImage> levels = MipLevels(w, h, rgba);
  std::vector<int> widths, heights;
  std::vector<const std::uint8_t*> pixels;
  for (const PixelImage& l : levels) {
    widths.push_back(l.width);
    heights.push_back(l.height);
    pixels.push_back(l.rgba.data());
  }
  texture.UploadMipLevels(static_cast<int>(levels.size()), widths.data(), heights.data(), pixels.data());
}

}  // namespace

// Entries are keyed by raw address, and the weak source tells whether that address still means the
// same texture. A new entry has an empty source, so its first use uploads. t must not be null, as
// its version is read.
const Texture& TextureCache::Get(const std::shared_ptr<Texture2D>& t) {
  Entry& e = entries_[t.get()];
  if (e.source.lock() != t || e.version != t->version()) {
    // An address reused by a new texture, or new pixels: upload again.
    e.source = t;
    e.version = t->version();
    // Mipmapped: the crowd and the flags are seen small and far, and sample faster and cleaner from a mip.
    UploadMipmapped(e.texture, t->width(), t->height(), t->rgba().data());
  }
  return e.texture;
}

// The same test as in Get, but through find, so asking neither creates an entry nor uploads
// anything.
bool TextureCache::Current(const std::shared_ptr<Texture2D>& t) const {
  const auto it = entries_.find(t.get());
  return it != entries_.end() && it->second.source.lock() == t && it->second.version == t->version();
}

// Erasing an entry deletes its GL texture, so the context must be current. The iterator advances
// inside the loop because erase already returns the next one.
void TextureCache::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source.expired()) it = entries_.erase(it);
    else ++it;
  }
}

SceneRenderer::SceneRenderer(TextureCache& textures) : textures_(textures) {
  program_ = BuildProgram(kVertex, kFragment, "scene");
  uViewProj_ = glGetUniformLocation(program_, "uViewProj");
  uUseTex_ = glGetUniformLocation(program_, "uUseTex");
  uStyle_ = glGetUniformLocation(program_, "uStyle");
  uLightDir_ = glGetUniformLocation(program_, "uLightDir");
  uCamPos_ = glGetUniformLocation(program_, "uCamPos");
  uWave_ = glGetUniformLocation(program_, "uWave");
  uTime_ = glGetUniformLocation(program_, "uTime");
  uTex_ = glGetUniformLocation(program_, "uTex");
  skyProgram_ = BuildProgram(kSkyVertex, kSkyFragment, "sky");
  uSkyInvViewProj_ = glGetUniformLocation(skyProgram_, "uInvViewProj");
  uSkyHorizon_ = glGetUniformLocation(skyProgram_, "uHorizon");
  uSkyZenith_ = glGetUniformLocation(skyProgram_, "uZenith");
  uSkyGround_ = glGetUniformLocation(skyProgram_, "uGround");
  // The sky shader makes its corners from gl_VertexID and reads no attributes, but a core profile
  // still refuses to draw without a vertex array, so this one stays empty.
  glGenVertexArrays(1, &skyVao_);
  glGenBuffers(1, &instanceBuffer_);
  box_.Upload(UnitBox());
  sphere_.Upload(UnitSphere(24, 16));
  cylinder_.Upload(UnitCylinder(16));
  plane_.Upload(UnitPlane());
  disc_.Upload(UnitDisc(32));
  cloth_.Upload(ClothGrid(12, 6));
  const PixelImage ball = MakeBallImage(256, 128);
  // The ball image repeats, so filtering carries across its left and right edges; the shadow image
  // is clamped, so nothing bleeds in from its opposite edge.
  ball_.Upload(ball.width, ball.height, ball.rgba.data(), false, true, true);
  const PixelImage shadow = MakeShadowImage(64);
  shadow_.Upload(shadow.width, shadow.height, shadow.rgba.data(), false, false, false);
}

SceneRenderer::~SceneRenderer() {
  if (program_) glDeleteProgram(program_);
  if (skyProgram_) glDeleteProgram(skyProgram_);
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

void SceneRenderer::SetPitchMarkings(const PitchMarkings& markings) {
  markings_ = markings;
  pitchExtent_ = glm::vec2(0.0f);  // made again on next use
}

// Remakes the image when a side changes by more than 0.001 units or the grass colour differs at
// all. SetPitchMarkings forces this by setting the stored extent to zero, which a pitch of real
// size does not match.
const Texture& SceneRenderer::PitchTexture(float extentX, float extentZ, const Color& grass) {
  if (std::abs(pitchExtent_.x - extentX) > 1e-3f || std::abs(pitchExtent_.y - extentZ) > 1e-3f || !(pitchGrass_ == grass)) {
    const PixelImage img = MakePitchImage(markings_, extentX, extentZ, 16.0f, 2048, {grass.r, grass.g, grass.b});
    UploadMipmapped(pitch_, img.width, img.height, img.rgba.data());
    pitchExtent_ = {extentX, extentZ};
    pitchGrass_ = grass;
  }
  return pitch_;
}

// A plane with its own texture never counts as a pitch; otherwise the material's or the renderer's
// name decides. Draw uses the answer to find the ground height for shadows, and DrawRenderer to
// choose the marked texture.
bool SceneRenderer::IsPitch(const Renderer& r) const {
  if (r.shape != Shape::Plane || r.material.texture) return false;
  for (std::string_view word : {"pitch", "grass", "field", "ground"})
    if (ContainsNoCase(r.material.name, word) || ContainsNoCase(r.name(), word)) return true;
  return false;
}

// Only affects the Parts queued after it. The uniform itself is set in FlushBatches, when a batch
// with that style is drawn.
void SceneRenderer::SetStyle(Style s) { style_ = s; }

// Queues one copy and draws nothing yet. The current style_ and wave_ are part of the batch key,
// so they must be set before the call. Mesh and texture are held as pointers, so both must stay
// alive and in place until FlushBatches.
void SceneRenderer::Part(const GpuMesh& mesh, const glm::mat4& model, const glm::vec4& color, const Texture* texture) {
  // Join the batch with the same key: any of them, or only the last one when the order matters.
  Batch* batch = nullptr;
  // For copies A, B, A in ordered mode the second A may not join the first, as it would then be
  // drawn before B, so it opens a third batch. Unordered, the search starts at 0 and two batches
  // are enough.
  const std::size_t first = ordered_ && batchCount_ > 0 ? batchCount_ - 1 : 0;
  for (std::size_t i = first; i < batchCount_; ++i) {
    Batch& b = batches_[i];
    if (b.mesh == &mesh && b.texture == texture && b.style == style_ && b.wave == wave_) {
      batch = &b;
      break;
    }
  }
  if (!batch) {
    // Batches beyond batchCount_ are left over from earlier passes. Reusing them keeps the memory
    // of their instance vectors, which is why the old copies are cleared below.
    if (batchCount_ == batches_.size()) batches_.emplace_back();
    batch = &batches_[batchCount_++];
    batch->mesh = &mesh;
    batch->texture = texture;
    batch->style = style_;
    batch->wave = wave_;
    batch->instances.clear();
  }
  InstanceData& d = batch->instances.emplace_back();
  std::memcpy(d.model, glm::value_ptr(model), sizeof d.model);
  std::memcpy(d.color, glm::value_ptr(color), sizeof d.color);
}

// Forgets anything still queued, so the previous pass must have been flushed before this is
// called.
void SceneRenderer::BeginBatches(bool ordered) {
  batchCount_ = 0;
  ordered_ = ordered;
}

// Packs the copies of all batches into one buffer, batch after batch, and issues one instanced
// draw per batch. program_ must be in use, since the uniforms set here belong to it.
void SceneRenderer::FlushBatches() {
  std::size_t total = 0;
  for (std::size_t i = 0; i < batchCount_; ++i) total += batches_[i].instances.size();
  if (total == 0) {
    batchCount_ = 0;
    return;
  }
  staging_.clear();
  for (std::size_t i = 0; i < batchCount_; ++i)
    staging_.insert(staging_.end(), batches_[i].instances.begin(), batches_[i].instances.end());
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const auto bytes = static_cast<GLsizeiptr>(total * sizeof(InstanceData));
  // Grows to at least double, so a slowly rising count rarely reallocates: from 100 copies, a need
  // of 130 allocates 200 and a need of 250 allocates 250. The null pointer only reserves space;
  // the data follows in glBufferSubData.
  if (total > instanceCapacity_) {
    instanceCapacity_ = std::max(total, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(InstanceData)), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, staging_.data());
  std::size_t offset = 0;
  for (std::size_t i = 0; i < batchCount_; ++i) {
    const Batch& b = batches_[i];
    // glStyle_ mirrors what the uniform holds, which saves setting it again. Draw resets both
    // together at the start of a frame; changing one without the other would leave batches in the
    // wrong style.
    if (b.style != glStyle_) {
      glStyle_ = b.style;
      glUniform1i(uStyle_, static_cast<int>(b.style));
    }
    glUniform1f(uWave_, b.wave);
    if (b.texture) b.texture->Bind(0);
    glUniform1i(uUseTex_, b.texture ? 1 : 0);
    // offset counts copies, not bytes: batches of 3 and 5 copies start at copies 0 and 3, matching
    // the order in which staging_ was filled.
    b.mesh->DrawInstanced(instanceBuffer_, offset * sizeof(InstanceData), static_cast<int>(b.instances.size()));
    offset += b.instances.size();
    ++batchesDrawn_;
  }
  glUniform1f(uWave_, 0.0f);
  batchCount_ = 0;
}

// Needs viewProj_ of the current frame to turn screen corners back into view rays. It leaves the
// sky program in use, so the caller has to select program_ again before setting its uniforms.
void SceneRenderer::DrawSky(const Camera& camera) {
  const Color h = camera.backgroundColor, z = camera.skyZenith;
  glDepthMask(GL_FALSE);
  glUseProgram(skyProgram_);
  const glm::mat4 inv = glm::inverse(viewProj_);
  glUniformMatrix4fv(uSkyInvViewProj_, 1, GL_FALSE, glm::value_ptr(inv));
  glUniform3f(uSkyHorizon_, h.r, h.g, h.b);
  glUniform3f(uSkyZenith_, z.r, z.g, z.b);
  glUniform3f(uSkyGround_, h.r * 0.45f, h.g * 0.5f, h.b * 0.45f);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  CountDrawCall();
  glDepthMask(GL_TRUE);
}

// Null means the part is drawn in plain colour. This may upload pixels and so change the bound
// texture, which does no harm while parts are being queued because FlushBatches binds each batch's
// texture itself.
const Texture* SceneRenderer::TextureOf(const Material& m) {
  return m.texture ? &textures_.Get(m.texture) : nullptr;
}

// The order of the passes matters: opaque shapes, sky, shadows, then translucent shapes from far
// to near. Blended surfaces mix with the colours already in the target and are hidden by opaque
// depth, so both must be there first. Without a main camera the frame is just cleared.
void SceneRenderer::Draw(Runtime& runtime, int width, int height) {
  ++frames_;
  drawn_ = 0;
  batchesDrawn_ = 0;
  glViewport(0, 0, width, height);
  Camera* camera = Camera::main();
  const Color bg = camera ? camera->backgroundColor : Color::FromBytes(20, 24, 32);
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  // Clearing depth obeys the depth mask, so each pass that turns the mask off has to turn it on
  // again for the next frame.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!camera) return;

  viewProj_ = camera->projection() * camera->view();
  camPos_ = camera->transform().position();
  const float seconds = static_cast<float>(runtime.time().time);

  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  // The sky lies at depth exactly 1, the same as the cleared buffer. GL's default GL_LESS would
  // reject it everywhere.
  glDepthFunc(GL_LEQUAL);
  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj_));
  glUniform3fv(uLightDir_, 1, glm::value_ptr(kLightDir));
  glUniform3fv(uCamPos_, 1, glm::value_ptr(camPos_));
  glUniform1i(uTex_, 0);
  glUniform1f(uWave_, 0.0f);
  glUniform1f(uTime_, seconds);
  style_ = glStyle_ = Style::Lit;
  glUniform1i(uStyle_, 0);

  for (auto& [key, entry] : meshes_) entry.seen = false;
  translucent_.clear();
  float groundY = 0.0f;
  wave_ = 0.0f;
  BeginBatches(false);

  // Opaque pass; translucent renderers wait for the second pass, drawn back to front.
  for (const auto& object : runtime.objects()) {
    if (object->destroyPending() || !object->activeInHierarchy()) continue;
    for (const auto& component : object->components()) {
      auto* r = dynamic_cast<Renderer*>(component.get());
      if (!r || !r->enabled() || r->shape == Shape::None) continue;
      const glm::mat4 model = object->transform().localToWorldMatrix();
      // If several pitches are active the last one found sets the height; without one, shadows lie
      // at y = 0.
      if (IsPitch(*r)) groundY = object->transform().position().y;
      const bool net = r->shape == Shape::Mesh &&
                       (ContainsNoCase(r->material.name, "net") || ContainsNoCase(object->name(), "net"));
      // A net joins the translucent pass even at full alpha, because the soft edges of its strings
      // need blending.
      if (r->material.color.a < 0.999f || net) {
        // The distance is measured to the object's origin, the translation column of its matrix,
        // not to its nearest surface.
        translucent_.push_back({r, model, glm::length(glm::vec3(model[3]) - camPos_)});
        continue;
      }
      // Shifts the clock by 0 to 96 * 0.37 = 35.52 seconds depending on the object, so figures in
      // the same pose do not move in step.
      DrawRenderer(*r, model, seconds + static_cast<float>(object->serial() % 97) * 0.37f);
    }
  }

  FlushBatches();
  // The sky goes in after the opaque scene, at the far plane: only the pixels nothing covers are shaded.
  if (camera->drawSky) {
    DrawSky(*camera);
    glUseProgram(program_);
  }
  DrawShadows(runtime, groundY);

  std::sort(translucent_.begin(), translucent_.end(),
            [](const Translucent& a, const Translucent& b) { return a.distance > b.distance; });
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Depth is still tested but no longer written, so one translucent surface cannot cut holes into
  // another. Ordered batches then keep the sorted sequence.
  glDepthMask(GL_FALSE);
  BeginBatches(true);
  for (const Translucent& t : translucent_) DrawRenderer(*t.renderer, t.model, seconds);
  FlushBatches();
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  SetStyle(Style::Lit);

  // Meshes of destroyed filters go with them.
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // A filter that is merely hidden keeps its buffers, as its owner still exists. This runs after
    // the last flush because queued batches point at these meshes.
    if (!it->second.seen && !it->second.owner) it = meshes_.erase(it);
    else ++it;
  }
  if (frames_ % 120 == 0) textures_.Sweep();
}

void SceneRenderer::DrawRenderer(Renderer& r, const glm::mat4& model, float seconds) {
  ++drawn_;
  const glm::vec4 color = ToVec(r.material.color);
  switch (r.shape) {
    case Shape::None:
      break;
    case Shape::Box:
      Part(box_, glm::scale(model, r.size), color, TextureOf(r.material));
      break;
    case Shape::Sphere: {
      const Texture* tex = TextureOf(r.material);
      if (!tex && (r.gameObject().CompareTag("Ball") || ContainsNoCase(r.material.name, "ball"))) tex = &ball_;
      Part(sphere_, glm::scale(model, r.size), color, tex);
      break;
    }
    case Shape::Capsule: {
      // A tube with round ends: the radius from x/z, the full height from y.
      const float radius = 0.5f * std::max(r.size.x, r.size.z);
      // A size of 0.6 x 1.8 x 0.6 gives a radius of 0.3 and a tube of 1.2, with spheres centred at
      // -0.6 and 0.6, so the ends reach 0.9 either way. When the height is below the diameter the
      // tube is 0 and both spheres share one centre.
      const float tube = std::max(r.size.y - 2.0f * radius, 0.0f);
      const Texture* tex = TextureOf(r.material);
      Part(cylinder_, glm::scale(model, {r.size.x, tube, r.size.z}), color, tex);
      for (float s : {-1.0f, 1.0f})
        Part(sphere_, Scaled(model, {0, s * tube * 0.5f, 0}, {r.size.x, 2 * radius, r.size.z}), color, tex);
      break;
    }
    case Shape::Cylinder:
      Part(cylinder_, glm::scale(model, r.size), color, TextureOf(r.material));
      break;
    case Shape::Plane: {
      const Texture* tex = TextureOf(r.material);
      if (!tex && IsPitch(r)) {
        // The pitch texture is made in the grass colour of the material (an untouched white material gets
        // the usual green), so it is drawn untinted.
        const Color grass = r.material.color == Color::White() ? Color{0.33f, 0.58f, 0.23f, 1} : r.material.color;
        // The lengths of the matrix's first and third columns are its x and z scale, whatever the
        // rotation. A 10 x 10 plane under a scale of 2 therefore asks for markings over 20 x 20
        // units.
        const glm::vec3 world = glm::vec3(glm::length(glm::vec3(model[0])), 1.0f, glm::length(glm::vec3(model[2]))) * r.size;
        Part(plane_, glm::scale(model, r.size), {1, 1, 1, color.a}, &PitchTexture(world.x, world.z, grass));
        break;
      }
      Part(plane_, glm::scale(model, r.size), color, tex);
      break;
    }
    case Shape::Disc:
      Part(disc_, glm::scale(model, r.size), color, TextureOf(r.material));
      break;
    case Shape::Mesh:
      DrawMeshFilter(r, model);
      break;
    case Shape::Figure:
      DrawFigure(r, model, seconds);
      break;
    case Shape::Flag: {
      // A pole at the cloth's left edge; the cloth waves in the vertex shader.
      const glm::vec3 s = r.size;
      const float clothH = s.x * 0.62f;
      Part(cylinder_, Scaled(model, {-0.5f * s.x, 0, 0}, {0.05f, s.y, 0.05f}), {0.85f, 0.85f, 0.85f, 1});
      // Only the cloth may ripple, so the wave is set between the two Parts and reset right after.
      // As part of the batch key it also keeps the cloth out of still batches.
      wave_ = 0.06f;
      Part(cloth_, Scaled(model, {0, 0.5f * s.y - clothH, 0}, {s.x, clothH, 1.0f}), color, TextureOf(r.material));
      wave_ = 0.0f;
      break;
    }
  }
}

void SceneRenderer::DrawMeshFilter(Renderer& r, const glm::mat4& model) {
  auto* filter = r.gameObject().GetComponent<MeshFilter>();
  if (!filter) return;
  MeshEntry& e = meshes_[filter];
  e.seen = true;
  // A new filter can get the address of a destroyed one and so find its entry. Taking ownership
  // again and setting a version that a mesh is not expected to have forces a fresh upload.
  if (!e.owner || e.owner.get() != filter) {
    e.owner = Ref<Component>(filter);
    e.version = ~0ull;
  }
  const Mesh& mesh = filter->mesh;
  const bool net = ContainsNoCase(r.material.name, "net") || ContainsNoCase(r.name(), "net");
  if (e.version != mesh.version) {
    // The game rewrites the net every step; the buffers keep their size, so this is a sub-data upload.
    FromMesh(mesh, scratch_);
    if (net) {
      // String spacing comes from the mesh as first seen (at rest), so the mesh stays put on the cloth
      // while it bulges.
      if (e.cellScale.size() != mesh.vertices.size()) NetCellScales(mesh, kNetSpacing, e.cellScale);
      // Turns uv into a count of net cells, because the net style draws a string at each whole uv
      // value.
      for (size_t i = 0; i < scratch_.vertices.size(); ++i) scratch_.vertices[i].uv *= e.cellScale[i];
    }
    e.gpu.Upload(scratch_.vertices.data(), scratch_.vertices.size(), scratch_.indices.data(), scratch_.indices.size(), true);
    e.version = mesh.version;
  }
  if (net) SetStyle(Style::Net);
  Part(e.gpu, glm::scale(model, r.size), ToVec(r.material.color), TextureOf(r.material));
  if (net) SetStyle(Style::Lit);
}

// Builds the body from boxes and spheres in units of its own height. Each joint's matrix starts
// from its parent's (pelvis, hip, knee and pelvis, shoulder, elbow), so a lean or a hip swing
// carries everything below it. Without a playing animator the figure stands.
void SceneRenderer::DrawFigure(Renderer& r, const glm::mat4& model, float seconds) {
  // Parts: 0 shirt, 1 shorts, 2 socks, 3 skin, 4 hair; a figure without parts wears its material everywhere.
  auto part = [&](int i, glm::vec4 fallback) {
    if (r.materials.empty()) return i == 3 ? kSkin : i == 4 ? kHair : ToVec(r.material.color);
    if (static_cast<size_t>(i) < r.materials.size()) return ToVec(r.materials[static_cast<size_t>(i)].color);
    return fallback;
  };
  const glm::vec4 shirt = part(0, ToVec(r.material.color));
  const glm::vec4 shorts = part(1, shirt);
  const glm::vec4 socks = part(2, shirt);
  const glm::vec4 skin = part(3, kSkin);
  const glm::vec4 hair = part(4, kHair);

  PoseKind kind = PoseKind::Stand;
  float t = 0.0f;
  if (auto* animator = r.gameObject().GetComponent<Animator>(); animator && animator->isPlaying()) {
    kind = ClassifyPose(animator->currentStateName());
    t = animator->normalizedTime();
  }
  const FigurePose p = PoseFor(kind, t, seconds);

  // A figure keeps human proportions: its height is size.y and it stands on the object's origin (the feet),
  // as characters do, so the game places players on the ground at y = 0.
  const float h = r.size.y;
  // From here on one unit is the figure's height. The hair is centred at 0.5 - 0.03 + 0.465 =
  // 0.935 in an upright pose, about 1.68 units up on a figure of 1.8.
  glm::mat4 root = glm::scale(model, glm::vec3(h));
  root = glm::translate(root, {p.side, 0.5f + p.bob, 0});
  // Moving down, rolling and moving back up makes the body turn about a point 0.05 of its height
  // below its middle.
  root = glm::translate(root, {0, -0.05f, 0});
  root = RotZ(root, -p.roll);
  root = glm::translate(root, {0, 0.05f, 0});
  const glm::mat4 pelvis = RotX(glm::translate(root, {0, -0.03f, 0}), p.lean);

  Part(box_, Scaled(pelvis, {0, -0.01f, 0}, {0.25f, 0.08f, 0.15f}), shorts);
  Part(box_, Scaled(pelvis, {0, 0.17f, 0}, {0.27f, 0.30f, 0.15f}), shirt);
  Part(box_, Scaled(pelvis, {0, 0.34f, 0}, {0.06f, 0.05f, 0.06f}), skin);
  Part(sphere_, Scaled(pelvis, {0, 0.43f, 0.005f}, {0.13f, 0.15f, 0.14f}), skin);
  Part(sphere_, Scaled(pelvis, {0, 0.465f, -0.012f}, {0.145f, 0.10f, 0.15f}), hair);

  for (int side = 0; side < 2; ++side) {
    const float sx = side ? 1.0f : -1.0f;
    // Legs swing forward for positive hip angles; the knee folds the shin back.
    const glm::mat4 hip = RotX(glm::translate(pelvis, {sx * 0.065f, -0.03f, 0}), -p.hip[side]);
    Part(box_, Scaled(hip, {0, -0.05f, 0}, {0.095f, 0.11f, 0.10f}), shorts);
    Part(box_, Scaled(hip, {0, -0.165f, 0}, {0.078f, 0.13f, 0.085f}), skin);
    // The bare thigh ends at -0.165 - 0.065 = -0.23, exactly where the knee turns, so the leg
    // stays joined at any bend.
    const glm::mat4 knee = RotX(glm::translate(hip, {0, -0.23f, 0}), p.knee[side]);
    Part(box_, Scaled(knee, {0, -0.10f, 0}, {0.072f, 0.20f, 0.078f}), socks);
    Part(box_, Scaled(knee, {0, -0.215f, 0.03f}, {0.08f, 0.045f, 0.15f}), kBoot);
    // Arms: raised sideways, then swung forward; the elbow folds the forearm forward.
    glm::mat4 shoulder = glm::translate(pelvis, {sx * 0.16f, 0.30f, 0});
    // sx mirrors the raise so that both arms leave the body: at 90 degrees the one at positive x
    // points to (1, 0, 0) and the other to (-1, 0, 0).
    shoulder = RotX(RotZ(shoulder, sx * p.armRaise[side]), -p.shoulder[side]);
    Part(box_, Scaled(shoulder, {0, -0.065f, 0}, {0.075f, 0.14f, 0.075f}), shirt);
    const glm::mat4 elbow = RotX(glm::translate(shoulder, {0, -0.14f, 0}), -p.elbow[side]);
    Part(box_, Scaled(elbow, {0, -0.065f, 0}, {0.058f, 0.13f, 0.058f}), skin);
    Part(sphere_, Scaled(elbow, {0, -0.145f, 0}, glm::vec3(0.065f)), skin);
  }
}

// Lays one blended blob on the ground under each visible figure that casts a shadow. It runs after
// the opaque pass so the blobs darken a finished pitch and stay hidden behind whatever stands in
// front of them.
void SceneRenderer::DrawShadows(Runtime& runtime, float groundY) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pulls the blobs slightly towards the camera in depth. Together with the 0.01 lift below, this
  // stops them flickering against the ground they lie on.
  glPolygonOffset(-1.0f, -4.0f);
  SetStyle(Style::Unlit);
  BeginBatches(false);
  for (const auto& object : runtime.objects()) {
    if (object->destroyPending() || !object->activeInHierarchy()) continue;
    for (const auto& component : object->components()) {
      auto* r = dynamic_cast<Renderer*>(component.get());
      if (!r || !r->enabled() || !r->castShadow) continue;
      // Balls carry their own shadow decal in the scenes; figures get a blob at their feet.
      if (r->shape != Shape::Figure) continue;
      const glm::vec3 pos = object->transform().position();
      const glm::vec3 scale = object->transform().lossyScale();
      float diameter;
      float bottom;  // height of the shape's lowest point above the ground
      if (r->shape == Shape::Figure) {
        diameter = r->size.y * scale.y * 0.42f;
        bottom = pos.y - groundY;
      } else {
        diameter = std::max(r->size.x * scale.x, r->size.z * scale.z) * 1.25f;
        bottom = pos.y - 0.5f * r->size.y * scale.y - groundY;
      }
      const float lift = std::max(bottom, 0.0f);
      // The higher the feet, the fainter and wider the blob. A figure 1.8 tall has one 0.756
      // across on the ground; 2 units up, the opacity is 1 / 1.7 = 0.59 and the width 0.756 * 1.2
      // = 0.91. Clamping lift at 0 keeps the opacity from passing 1 when the feet are below
      // ground.
      const float fade = 1.0f / (1.0f + 0.35f * lift);
      // Starts from the identity, not from the object's matrix, so the blob stays flat however the
      // figure is turned.
      glm::mat4 m = glm::translate(glm::mat4(1.0f), {pos.x, groundY + 0.01f, pos.z});
      m = glm::scale(m, glm::vec3(diameter * (1.0f + 0.1f * lift), 1.0f, diameter * (1.0f + 0.1f * lift)));
      Part(plane_, m, {1, 1, 1, fade}, &shadow_);
    }
  }
  FlushBatches();
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  SetStyle(Style::Lit);
}

}  // namespace eng::gl
