// Fill geometry: linear fills cut the rect at the fill amount; radial fills sweep from an edge midpoint about the centre.
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

void Quad(FillShape& s, glm::vec2 lo, glm::vec2 hi) {
  s.points[0] = {lo.x, lo.y};
  s.points[1] = {hi.x, lo.y};
  s.points[2] = {hi.x, hi.y};
  s.points[3] = {lo.x, hi.y};
  s.count = 4;
}

/// Where a ray from the centre at the angle (degrees) leaves the unit square.
glm::vec2 EdgePoint(float degrees) {
  const float r = degrees * kPi / 180.0f;
  const glm::vec2 d{std::cos(r), std::sin(r)};
  const float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
  return glm::vec2(0.5f) + d * t;
}

float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  return a < 0 ? a + 360.0f : a;
}

}  // namespace

void Image::SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }

FillShape Image::ComputeFill(FillMethod method, int origin, bool clockwise, float amount) {
  FillShape s;
  amount = Clamp01(amount);
  if (amount <= 0.0f) return s;
  if (amount >= 1.0f) {
    Quad(s, {0, 0}, {1, 1});
    return s;
  }
  switch (method) {
    case FillMethod::Horizontal:
      if (origin == 0)
        Quad(s, {0, 0}, {amount, 1});
      else
        Quad(s, {1 - amount, 0}, {1, 1});
      return s;
    case FillMethod::Vertical:
      if (origin == 0)
        Quad(s, {0, 0}, {1, amount});
      else
        Quad(s, {0, 1 - amount}, {1, 1});
      return s;
    case FillMethod::Radial360:
      break;
  }

  // Origins in sweep order round the rect: bottom, right, top, left (angles counter-clockwise from +x).
  static constexpr float kStart[4] = {270.0f, 0.0f, 90.0f, 180.0f};
  static constexpr float kCornerAngle[4] = {45.0f, 135.0f, 225.0f, 315.0f};
  static constexpr glm::vec2 kCorner[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
  const float start = kStart[((origin % 4) + 4) % 4];
  const float sweep = 360.0f * amount;
  const float dir = clockwise ? -1.0f : 1.0f;

  s.points[0] = {0.5f, 0.5f};
  s.points[1] = EdgePoint(start);
  s.count = 2;
  // Corners passed by the sweep, in the order it reaches them.
  float offsets[4];
  int order[4];
  int n = 0;
  for (int i = 0; i < 4; ++i) {
    const float off = Wrap360(dir * (kCornerAngle[i] - start));
    if (off > 0.0f && off < sweep) {
      int k = n++;
      while (k > 0 && offsets[k - 1] > off) {
        offsets[k] = offsets[k - 1];
        order[k] = order[k - 1];
        --k;
      }
      offsets[k] = off;
      order[k] = i;
    }
  }
  for (int k = 0; k < n; ++k) s.points[static_cast<size_t>(s.count++)] = kCorner[order[k]];
  s.points[static_cast<size_t>(s.count++)] = EdgePoint(start + dir * sweep);
  return s;
}

}  // namespace eng
