// Procedural textures. The pitch is drawn by distance to its lines so any size stays crisp; the ball
// patches sit on the twelve vertices of an icosahedron, which reads like a classic stitched ball when it spins.
#include "platform/gl/Textures.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

namespace eng::gl {
namespace {

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-12f), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t));
}

/// Distance to the three painted sides of a box standing on the goal line (the goal line itself is drawn apart).
float BoxDistance(glm::vec2 p, float goalZ, float depth, float halfWidth) {
  const float sign = goalZ > 0 ? -1.0f : 1.0f;
  const float inner = goalZ + sign * depth;
  float d = SegmentDistance(p, {-halfWidth, goalZ}, {-halfWidth, inner});
  d = std::min(d, SegmentDistance(p, {halfWidth, goalZ}, {halfWidth, inner}));
  return std::min(d, SegmentDistance(p, {-halfWidth, inner}, {halfWidth, inner}));
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

/// Cheap hash noise in 0..1 so the grass is not a flat colour.
float Noise(int x, int y) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

}  // namespace

float DistanceToMarkings(const PitchMarkings& m, float x, float z) {
  const glm::vec2 p{x, z};
  const float hl = m.halfLength, hw = m.halfWidth;
  // Outline and halfway line.
  float d = SegmentDistance(p, {-hw, -hl}, {hw, -hl});
  d = std::min(d, SegmentDistance(p, {-hw, hl}, {hw, hl}));
  d = std::min(d, SegmentDistance(p, {-hw, -hl}, {-hw, hl}));
  d = std::min(d, SegmentDistance(p, {hw, -hl}, {hw, hl}));
  d = std::min(d, SegmentDistance(p, {-hw, 0}, {hw, 0}));
  // Centre circle and spot.
  const float r = glm::length(p);
  d = std::min(d, std::abs(r - m.centreRadius));
  d = std::min(d, r - 0.3f - m.lineWidth * 0.5f);
  for (float goalZ : {-hl, hl}) {
    d = std::min(d, BoxDistance(p, goalZ, m.penaltyDepth, m.penaltyHalfWidth));
    d = std::min(d, BoxDistance(p, goalZ, m.goalAreaDepth, m.goalAreaHalfWidth));
    const float inward = goalZ > 0 ? -1.0f : 1.0f;
    const glm::vec2 spot{0, goalZ + inward * m.penaltySpot};
    d = std::min(d, glm::length(p - spot) - 0.25f - m.lineWidth * 0.5f);
    // The arc about the spot, outside the penalty area only.
    const float edge = goalZ + inward * m.penaltyDepth;
    if ((z - edge) * inward > 0) d = std::min(d, std::abs(glm::length(p - spot) - m.centreRadius));
  }
  // Corner arcs (radius 1) inside the field.
  for (float cx : {-hw, hw})
    for (float cz : {-hl, hl}) {
      const glm::vec2 q = p - glm::vec2(cx, cz);
      if (q.x * cx <= 0 && q.y * cz <= 0) d = std::min(d, std::abs(glm::length(q) - 1.0f));
    }
  return d;
}

PixelImage MakePitchImage(const PitchMarkings& m, float extentX, float extentZ, float pixelsPerUnit, int maxSize,
                          glm::vec3 grass) {
  PixelImage img;
  extentX = std::max(extentX, 1e-3f);
  extentZ = std::max(extentZ, 1e-3f);
  const float scale = std::min({pixelsPerUnit, static_cast<float>(maxSize) / extentX, static_cast<float>(maxSize) / extentZ});
  img.width = std::max(1, static_cast<int>(std::lround(extentX * scale)));
  img.height = std::max(1, static_cast<int>(std::lround(extentZ * scale)));
  img.rgba.resize(static_cast<std::size_t>(img.width) * img.height * 4);
  const float texelX = extentX / static_cast<float>(img.width);
  const float texelZ = extentZ / static_cast<float>(img.height);
  const float texel = std::max(texelX, texelZ);
  const float stripe = 2.0f * m.halfLength / static_cast<float>(std::max(m.stripes, 1));
  const glm::vec3 light = grass * 1.08f, dark = grass * 0.92f, outside = grass * 0.82f;
  for (int j = 0; j < img.height; ++j) {
    const float z = -extentZ * 0.5f + (static_cast<float>(j) + 0.5f) * texelZ;
    for (int i = 0; i < img.width; ++i) {
      const float x = -extentX * 0.5f + (static_cast<float>(i) + 0.5f) * texelX;
      glm::vec3 c;
      if (std::abs(x) <= m.halfWidth + 1.0f && std::abs(z) <= m.halfLength + 1.0f) {
        const int band = static_cast<int>(std::floor((z + m.halfLength) / stripe));
        c = (band & 1) ? dark : light;
      } else {
        c = outside;
      }
      c *= 0.94f + 0.06f * Noise(i, j);
      const float dist = DistanceToMarkings(m, x, z);
      const float cover = std::clamp(0.5f + (m.lineWidth * 0.5f - dist) / texel, 0.0f, 1.0f);
      c = glm::mix(c, glm::vec3(0.95f, 0.97f, 0.95f), cover);
      std::uint8_t* px = &img.rgba[(static_cast<std::size_t>(j) * img.width + i) * 4];
      px[0] = Byte(c.r);
      px[1] = Byte(c.g);
      px[2] = Byte(c.b);
      px[3] = 255;
    }
  }
  return img;
}

PixelImage MakeBallImage(int width, int height) {
  PixelImage img;
  img.width = width;
  img.height = height;
  img.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  const float phi = (1.0f + std::sqrt(5.0f)) * 0.5f;
  glm::vec3 centres[12];
  int n = 0;
  for (float a : {-1.0f, 1.0f})
    for (float b : {-phi, phi}) {
      centres[n++] = glm::normalize(glm::vec3(0, a, b));
      centres[n++] = glm::normalize(glm::vec3(a, b, 0));
      centres[n++] = glm::normalize(glm::vec3(b, 0, a));
    }
  // Neighbouring vertices are ~63 degrees apart; patches of ~20 degrees leave white hexagon-ish panels between.
  const float patch = std::cos(glm::radians(20.0f));
  const float rim = std::cos(glm::radians(22.0f));
  for (int j = 0; j < height; ++j) {
    const float lat = ((static_cast<float>(j) + 0.5f) / static_cast<float>(height) - 0.5f) * glm::pi<float>();
    for (int i = 0; i < width; ++i) {
      const float lon = (static_cast<float>(i) + 0.5f) / static_cast<float>(width) * glm::two_pi<float>();
      const glm::vec3 dir{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
      float best = -1.0f;
      for (const glm::vec3& c : centres) best = std::max(best, glm::dot(dir, c));
      const float darkness = std::clamp((best - rim) / (patch - rim), 0.0f, 1.0f);
      const float v = glm::mix(0.97f, 0.08f, darkness);
      std::uint8_t* px = &img.rgba[(static_cast<std::size_t>(j) * width + i) * 4];
      px[0] = px[1] = px[2] = Byte(v);
      px[3] = 255;
    }
  }
  return img;
}

PixelImage MakeShadowImage(int size) {
  PixelImage img;
  img.width = img.height = size;
  img.rgba.resize(static_cast<std::size_t>(size) * size * 4);
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      const float dx = (static_cast<float>(i) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
      const float dy = (static_cast<float>(j) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
      std::uint8_t* px = &img.rgba[(static_cast<std::size_t>(j) * size + i) * 4];
      px[0] = px[1] = px[2] = 0;
      px[3] = Byte(std::sqrt(a) * 0.55f);
    }
  return img;
}

}  // namespace eng::gl
