// Textures the window frontends' renderer makes at start-up: the mown pitch with its markings, the two-tone ball
// and the soft blob shadow. Pure pixel generation (rows from the bottom, RGBA8), testable without a context.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace eng::gl {

/// The lines of a pitch in the pitch plane's own units, centred on its middle: the length runs along z,
/// the width along x. The game's layout fills this in; the defaults are a small eleven-a-side pitch.
struct PitchMarkings {
  float halfLength = 40.0f;         // goal lines at z = +-halfLength
  float halfWidth = 26.0f;          // touchlines at x = +-halfWidth
  float penaltyDepth = 13.0f;       // penalty area from the goal line
  float penaltyHalfWidth = 16.0f;
  float goalAreaDepth = 4.5f;
  float goalAreaHalfWidth = 7.5f;
  float penaltySpot = 9.0f;         // distance of the spot from the goal line
  float centreRadius = 7.0f;        // centre circle, and the arc about each penalty spot
  float lineWidth = 0.15f;
  int stripes = 14;                 // mown stripes across the length of the field
};

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the bottom (v = 0) up
  /// The pixel at (x, y) from the lower-left; no bounds check.
  const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

/// Distance (in plane units) from a point of the plane to the nearest painted line; negative inside a spot.
float DistanceToMarkings(const PitchMarkings& m, float x, float z);

/// The grass (mown stripes around the given colour) and the white lines over a plane of extentX x extentZ
/// units (the plane may reach past the lines), at about pixelsPerUnit (the texture is at most maxSize on a side).
/// Pixel (0,0) is the plane's -x, -z corner.
PixelImage MakePitchImage(const PitchMarkings& m, float extentX, float extentZ, float pixelsPerUnit, int maxSize,
                          glm::vec3 grass = {0.33f, 0.58f, 0.23f});

/// The smaller levels of a mipmap chain over a picture, level 1 first, down to 1 x 1: each half the size of the
/// one before (rounded down), each pixel the bilinear mean about its centre, which is the mean of a 2 x 2
/// block wherever a size halves evenly, as a driver's own mipmap generation makes them. `rgba` is w x h
/// pixels laid out as PixelImage::rgba.
std::vector<PixelImage> MipLevels(int w, int h, const std::uint8_t* rgba);

/// A white ball with twelve dark patches, laid out for the unit sphere's longitude/latitude texture coordinates.
PixelImage MakeBallImage(int width, int height);

/// A round soft-edged dark spot (alpha falls to 0 at the rim) for blob shadows.
PixelImage MakeShadowImage(int size);

}  // namespace eng::gl
