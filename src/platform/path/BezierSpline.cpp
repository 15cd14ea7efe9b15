/*
 * Evaluates a smooth curve through a list of scene objects and lets callers travel along it by
 * distance rather than by curve parameter. The distance queries first call Refresh, which copies
 * the live point positions and samples the curve into a table of running lengths. Locate searches
 * that table to turn a distance into a segment and t, which At and TangentAt then evaluate. Those
 * two and Handles read the cached positions without checking them, so a Refresh must come first
 * and the segment must have a point at both ends.
 */
#include "platform/path/BezierSpline.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

namespace eng {

// The four weights add up to 1, so the result is p0 at t = 0 and p1 at t = 1; at t = 0.5 they are
// 1/8, 3/8, 3/8 and 1/8.
glm::vec3 BezierCurve::Cubic(const glm::vec3& p0, const glm::vec3& c0, const glm::vec3& c1, const glm::vec3& p1,
                             float t) {
  const float u = 1.0f - t;
  return u * u * u * p0 + 3.0f * u * u * t * c0 + 3.0f * u * t * t * c1 + t * t * t * p1;
}

// The derivative of Cubic by t. Its length is the speed along the curve, not 1, so
// DirectionAtDistance normalises it.
glm::vec3 BezierCurve::CubicTangent(const glm::vec3& p0, const glm::vec3& c0, const glm::vec3& c1,
                                    const glm::vec3& p1, float t) {
  const float u = 1.0f - t;
  return 3.0f * u * u * (c0 - p0) + 6.0f * u * t * (c1 - c0) + 3.0f * t * t * (p1 - c1);
}

// Points whose object is gone are skipped and the curve joins their neighbours. Segment numbers
// therefore count live points, not entries of the list.
std::vector<glm::vec3> BezierSpline::PointPositions() const {
  std::vector<glm::vec3> out;
  out.reserve(points.size());
  for (const Ref<SceneObject>& p : points)
    if (SceneObject* o = p.get()) out.push_back(o->transform().position());
  return out;
}

// Needs at least two points and a segment from 0 to n - 2.
void BezierCurve::Handles(const std::vector<glm::vec3>& p, BezierHandleMode mode, int segment, glm::vec3& c0,
                          glm::vec3& c1) {
  const int n = static_cast<int>(p.size());
  const glm::vec3& a = p[static_cast<size_t>(segment)];
  const glm::vec3& b = p[static_cast<size_t>(segment + 1)];
  if (mode == BezierHandleMode::Broken) {
    // Handles lying on their points make the segment a straight line, with t easing in and out: t
    // = 0.25 is only about 16% of the way.
    c0 = a;
    c1 = b;
    return;
  }
  // A missing neighbour is replaced by mirroring the segment outwards. With just two points this
  // puts the handles at one and two thirds, a straight line at even speed.
  const glm::vec3 before = segment > 0 ? p[static_cast<size_t>(segment - 1)] : a - (b - a);
  const glm::vec3 after = segment + 2 < n ? p[static_cast<size_t>(segment + 2)] : b + (b - a);
  // The handle after a point and the one before it lie opposite each other at equal distance, both
  // along the line between its neighbours, so the curve passes the point without a kink.
  c0 = a + (b - before) / 6.0f;
  c1 = b - (after - a) / 6.0f;
  // The end points have no outer neighbour: their handle points halfway to the inner handle, so the curve
  // leaves its start and reaches its end heading into the bend rather than straight at the next point.
  if (segment == 0 && n > 2) c0 = a + (c1 - a) / 2.0f;
  // Only outer handles are changed, so inner joints stay smooth. With points (0,0), (6,0), (6,6),
  // segment 0 has c1 = (5,-1), which moves c0 to (2.5,-0.5).
  if (segment + 2 == n && n > 2) c1 = b + (c0 - b) / 2.0f;
}

// Works straight from the given points, without the cache or the table; segment has the same range
// as in Handles.
glm::vec3 BezierCurve::Through(const std::vector<glm::vec3>& points, BezierHandleMode mode, int segment, float t) {
  glm::vec3 c0, c1;
  Handles(points, mode, segment, c0, c1);
  return Cubic(points[static_cast<size_t>(segment)], c0, c1, points[static_cast<size_t>(segment + 1)], t);
}

void BezierSpline::Handles(int segment, glm::vec3& c0, glm::vec3& c1) const {
  BezierCurve::Handles(cached_, cachedMode_, segment, c0, c1);
}

glm::vec3 BezierSpline::At(int segment, float t) const {
  glm::vec3 c0, c1;
  Handles(segment, c0, c1);
  return BezierCurve::Cubic(cached_[static_cast<size_t>(segment)], c0, c1, cached_[static_cast<size_t>(segment + 1)], t);
}

glm::vec3 BezierSpline::TangentAt(int segment, float t) const {
  glm::vec3 c0, c1;
  Handles(segment, c0, c1);
  const glm::vec3& a = cached_[static_cast<size_t>(segment)];
  const glm::vec3& b = cached_[static_cast<size_t>(segment + 1)];
  glm::vec3 d = BezierCurve::CubicTangent(a, c0, c1, b, t);
  // In Broken mode this happens at both ends of each segment, and the chord is the right direction
  // there.
  if (glm::dot(d, d) < 1e-12f) d = b - a;  // a handle on its point gives no tangent at that end
  return d;
}

// Compares live positions in order, exactly, so the smallest move forces a rebuild. The final
// count catches points that vanished from the end.
bool BezierSpline::Unchanged() const {
  size_t live = 0;
  for (const Ref<SceneObject>& p : points) {
    const SceneObject* o = p.get();
    if (!o) continue;
    if (live >= cached_.size() || cached_[live] != o->transform().position()) return false;
    ++live;
  }
  return live == cached_.size();
}

void BezierSpline::Refresh() {
  // The lower bound of 1 also protects the division by samples below.
  const int samples = std::clamp(samplesPerSegment, 1, 4096);
  // Queried several times a frame while a ball flies: the common case compares in place and allocates nothing.
  if (!table_.empty() && handleMode == cachedMode_ && samples == cachedSamples_ && Unchanged()) return;
  std::vector<glm::vec3> now = PointPositions();
  // The positions and the mode must be stored before the sampling loop, because At reads both.
  cached_ = std::move(now);
  cachedMode_ = handleMode;
  cachedSamples_ = samples;
  table_.clear();
  const int segments = static_cast<int>(cached_.size()) - 1;
  if (segments < 1) {
    // Without a segment the table still gets one row, so length and Locate can use back() and
    // report 0.
    table_.push_back({0.0f, 0, 0.0f});
    return;
  }
  table_.reserve(static_cast<size_t>(segments * samples + 1));
  float distance = 0.0f;
  glm::vec3 last = cached_.front();
  table_.push_back({0.0f, 0, 0.0f});
  for (int s = 0; s < segments; ++s) {
    // Starts at 1 because a segment's start is the previous segment's last row: 3 segments of 10
    // samples give 31 rows, with distances that never decrease.
    for (int i = 1; i <= samples; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(samples);
      const glm::vec3 p = At(s, t);
      distance += glm::length(p - last);
      last = p;
      table_.push_back({distance, s, t});
    }
  }
}

float BezierSpline::length() {
  Refresh();
  return table_.back().distance;
}

// Finds the first row at or beyond the distance and interpolates t from the row before it.
// Distances outside the curve are clamped to its ends.
void BezierSpline::Locate(float distance, int& segment, float& t) {
  Refresh();
  const float total = table_.back().distance;
  distance = std::clamp(distance, 0.0f, total);
  auto it = std::lower_bound(table_.begin(), table_.end(), distance,
                             [](const Sample& s, float d) { return s.distance < d; });
  if (it == table_.begin()) {
    segment = 0;
    t = 0.0f;
    return;
  }
  if (it == table_.end()) it = std::prev(table_.end());
  const Sample& hi = *it;
  // If this row closes the previous segment, its t = 1 is the same spot as t = 0 of hi's segment.
  // Between rows (10, segment 0, t 1) and (12, segment 1, t 0.25), distance 11 gives segment 1, t
  // 0.125.
  const Sample& lo = *std::prev(it);
  const float span = hi.distance - lo.distance;
  const float f = span > 0.0f ? (distance - lo.distance) / span : 0.0f;
  // Within one sample step the parameter runs nearly evenly with distance.
  const float loT = lo.segment == hi.segment ? lo.t : 0.0f;
  segment = hi.segment;
  t = loT + (hi.t - loT) * f;
}

glm::vec3 BezierSpline::PointAtDistance(float distance) {
  Refresh();
  // These two returns keep At from reading a second point that does not exist: no points gives
  // this object's own position, one point gives that point.
  if (cached_.empty()) return transform().position();
  if (cached_.size() == 1) return cached_.front();
  int segment = 0;
  float t = 0.0f;
  Locate(distance, segment, t);
  return At(segment, t);
}

glm::vec3 BezierSpline::DirectionAtDistance(float distance) {
  Refresh();
  if (cached_.size() < 2) return {0.0f, 0.0f, 1.0f};
  int segment = 0;
  float t = 0.0f;
  Locate(distance, segment, t);
  const glm::vec3 d = TangentAt(segment, t);
  const float len = glm::length(d);
  // Points lying on top of each other leave even the chord without length, so the result falls
  // back to +z instead of dividing by zero.
  return len > 1e-6f ? d / len : glm::vec3{0.0f, 0.0f, 1.0f};
}

}  // namespace eng
