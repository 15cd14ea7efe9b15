// Procedural textures. The pitch is drawn by distance to its lines so any size stays crisp; the ball
// patches sit on the twelve vertices of an icosahedron, which reads like a classic stitched ball when it spins.
#include "platform/gl/Textures.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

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

namespace {

/// The distance to the markings, or with wholeArcs a lower bound of it that changes no faster than the point
/// moves: the arcs taken as whole circles. A tile whose centre is that far from every line holds no line pixel.
float Distance(const PitchMarkings& m, float x, float z, bool wholeArcs) {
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
    const float toSpot = glm::length(p - glm::vec2{0, goalZ + inward * m.penaltySpot});
    d = std::min(d, toSpot - 0.25f - m.lineWidth * 0.5f);
    // The arc about the spot, outside the penalty area only.
    const float edge = goalZ + inward * m.penaltyDepth;
    if (wholeArcs || (z - edge) * inward > 0) d = std::min(d, std::abs(toSpot - m.centreRadius));
  }
  // Corner arcs (radius 1) inside the field.
  for (float cx : {-hw, hw})
    for (float cz : {-hl, hl}) {
      const glm::vec2 q = p - glm::vec2(cx, cz);
      if (wholeArcs || (q.x * cx <= 0 && q.y * cz <= 0)) d = std::min(d, std::abs(glm::length(q) - 1.0f));
    }
  return d;
}

}  // namespace

float DistanceToMarkings(const PitchMarkings& m, float x, float z) { return Distance(m, x, z, false); }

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
  // The lines cover a few hundredths of the picture: the distance to them is measured only in the tiles a
  // line may reach. Elsewhere the cover is 0 and the grass is left exactly as it is.
  constexpr int kTile = 8;
  const int tilesX = (img.width + kTile - 1) / kTile;
  const int tilesZ = (img.height + kTile - 1) / kTile;
  const float reach = m.lineWidth * 0.5f + texel * 0.5f + 0.01f;
  // Rows of tiles are painted by a few threads at once: every pixel depends on its own place only, so the
  // picture is the same however they share the rows.
  const auto paintRows = [&](int firstTileRow, int tileRowStep) {
    std::vector<char> lined(static_cast<std::size_t>(tilesX));
    for (int tz = firstTileRow; tz < tilesZ; tz += tileRowStep) {
      const int j0 = tz * kTile, j1 = std::min(j0 + kTile, img.height);
      for (int t = 0; t < tilesX; ++t) {
        const int i0 = t * kTile, i1 = std::min(i0 + kTile, img.width);
        // Centre and half-diagonal over the pixel centres of the tile.
        const float cx = -extentX * 0.5f + (static_cast<float>(i0 + i1) * 0.5f) * texelX;
        const float cz = -extentZ * 0.5f + (static_cast<float>(j0 + j1) * 0.5f) * texelZ;
        const float radius = std::hypot(static_cast<float>(i1 - i0) * 0.5f * texelX,
                                        static_cast<float>(j1 - j0) * 0.5f * texelZ);
        lined[static_cast<std::size_t>(t)] = Distance(m, cx, cz, true) - radius < reach;
      }
      for (int j = j0; j < j1; ++j) {
        const float z = -extentZ * 0.5f + (static_cast<float>(j) + 0.5f) * texelZ;
        const bool inZ = std::abs(z) <= m.halfLength + 1.0f;
        const int band = static_cast<int>(std::floor((z + m.halfLength) / stripe));
        const glm::vec3 mown = (band & 1) ? dark : light;
        std::uint8_t* row = &img.rgba[static_cast<std::size_t>(j) * img.width * 4];
        // The grass of the whole row first (a loop with no branch the compiler cannot take out), then the
        // lines over it in the tiles they reach, from the same grass colour.
        const auto grassAt = [&](int i) {
          const float x = -extentX * 0.5f + (static_cast<float>(i) + 0.5f) * texelX;
          glm::vec3 c = inZ && std::abs(x) <= m.halfWidth + 1.0f ? mown : outside;
          return c * (0.94f + 0.06f * Noise(i, j));
        };
        for (int i = 0; i < img.width; ++i) {
          const glm::vec3 c = grassAt(i);
          std::uint8_t* px = row + static_cast<std::size_t>(i) * 4;
          px[0] = Byte(c.r);
          px[1] = Byte(c.g);
          px[2] = Byte(c.b);
          px[3] = 255;
        }
        for (int t = 0; t < tilesX; ++t) {
          if (!lined[static_cast<std::size_t>(t)]) continue;
          for (int i = t * kTile; i < std::min((t + 1) * kTile, img.width); ++i) {
            const float x = -extentX * 0.5f + (static_cast<float>(i) + 0.5f) * texelX;
            const float dist = DistanceToMarkings(m, x, z);
            const float cover = std::clamp(0.5f + (m.lineWidth * 0.5f - dist) / texel, 0.0f, 1.0f);
            const glm::vec3 c = glm::mix(grassAt(i), glm::vec3(0.95f, 0.97f, 0.95f), cover);
            std::uint8_t* px = row + static_cast<std::size_t>(i) * 4;
            px[0] = Byte(c.r);
            px[1] = Byte(c.g);
            px[2] = Byte(c.b);
          }
        }
      }
    }
  };
  // Small pictures are not worth a thread.
  constexpr std::size_t kPixelsPerThread = 256 * 1024;
  const std::size_t pixels = static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height);
#ifdef __EMSCRIPTEN__
  const int threads = 1;  // the browser build has no threads
#else
  const int threads = static_cast<int>(std::clamp<std::size_t>(
      std::min<std::size_t>(pixels / kPixelsPerThread, std::max(1u, std::thread::hardware_concurrency())), 1, 4));
#endif
  std::vector<std::thread> helpers;
  for (int k = 1; k < threads; ++k) {
    try {
      helpers.emplace_back(paintRows, k, threads);
    } catch (const std::system_error&) {
      paintRows(k, threads);  // no thread to be had: these rows here, then
    }
  }
  paintRows(0, threads);
  for (std::thread& h : helpers) h.join();
  return img;
}

std::vector<PixelImage> MipLevels(int w, int h, const std::uint8_t* rgba) {
  std::vector<PixelImage> levels;
  if (w <= 0 || h <= 0 || !rgba) return levels;
  levels.reserve(32);
  PixelImage base;  // level 0 is read in place
  base.width = w;
  base.height = h;
  const std::uint8_t* basePixels = rgba;
  const auto at = [&](const PixelImage& img, int x, int y) {
    const std::uint8_t* p = &img == &base ? basePixels : img.rgba.data();
    return p + (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4;
  };
  const PixelImage* src = &base;
  while (src->width > 1 || src->height > 1) {
    PixelImage dst;
    dst.width = std::max(1, src->width / 2);
    dst.height = std::max(1, src->height / 2);
    dst.rgba.resize(static_cast<std::size_t>(dst.width) * dst.height * 4);
    const float sx = static_cast<float>(src->width) / static_cast<float>(dst.width);
    const float sy = static_cast<float>(src->height) / static_cast<float>(dst.height);
    // Where each destination column samples: two source columns and the share of the second.
    struct Tap {
      int a, b;
      float t;
    };
    const auto taps = [](int count, float scale, int limit) {
      std::vector<Tap> out(static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i) {
        const float at = std::clamp((static_cast<float>(i) + 0.5f) * scale - 0.5f, 0.0f, static_cast<float>(limit - 1));
        const int a = static_cast<int>(at);
        out[static_cast<std::size_t>(i)] = {a, std::min(a + 1, limit - 1), at - static_cast<float>(a)};
      }
      return out;
    };
    const std::vector<Tap> cols = taps(dst.width, sx, src->width), rows = taps(dst.height, sy, src->height);
    std::uint8_t* out = dst.rgba.data();
    for (const Tap& r : rows)
      for (const Tap& c : cols) {
        const std::uint8_t *p00 = at(*src, c.a, r.a), *p10 = at(*src, c.b, r.a);
        const std::uint8_t *p01 = at(*src, c.a, r.b), *p11 = at(*src, c.b, r.b);
        for (int k = 0; k < 4; ++k, ++out) {
          const float low = static_cast<float>(p00[k]) + (static_cast<float>(p10[k]) - static_cast<float>(p00[k])) * c.t;
          const float high = static_cast<float>(p01[k]) + (static_cast<float>(p11[k]) - static_cast<float>(p01[k])) * c.t;
          *out = static_cast<std::uint8_t>(low + (high - low) * r.t + 0.5f);
        }
      }
    levels.push_back(std::move(dst));
    src = &levels.back();
  }
  return levels;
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
