// A smooth curve through a list of point objects: cubic bezier segments whose handles are set
// automatically from the neighbouring points, measured by arc length so it can be walked at even speed.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {

class SceneObject;

/// The curve's shape between its points. The spline passes through every point either way.
enum class BezierHandleMode {
  /// Handles along the line from the previous to the next point, a sixth of that line long (a Catmull-Rom
  /// curve): no overshoot on even spacing, smooth through every point.
  Auto,
  /// Handles on the points themselves: straight segments (a polyline).
  Broken,
};

/// The pure curve maths, on plain points (world positions).
struct BezierCurve {
  /// The point at parameter t (0..1) of the cubic bezier p0, c0, c1, p1.
  static glm::vec3 Cubic(const glm::vec3& p0, const glm::vec3& c0, const glm::vec3& c1, const glm::vec3& p1, float t);
  /// The derivative (not normalised) at t of the same cubic.
  static glm::vec3 CubicTangent(const glm::vec3& p0, const glm::vec3& c0, const glm::vec3& c1, const glm::vec3& p1,
                                float t);
  /// The two handles of segment i (from points[i] to points[i + 1]) of a curve through the points.
  static void Handles(const std::vector<glm::vec3>& points, BezierHandleMode mode, int segment, glm::vec3& c0,
                      glm::vec3& c1);
  /// The point at parameter t (0..1) of segment i of a curve through the points.
  static glm::vec3 Through(const std::vector<glm::vec3>& points, BezierHandleMode mode, int segment, float t);
};

class BezierSpline : public Component {
 public:
  /// The objects the curve passes through, in order; their world positions are read on every query, so moving
  /// a point object reshapes the curve. Points that are gone are skipped.
  std::vector<Ref<SceneObject>> points;
  BezierHandleMode handleMode = BezierHandleMode::Auto;
  /// Samples per segment for the arc-length table; more is finer and slower to rebuild (default 48).
  int samplesPerSegment = 48;

  /// Length of the whole curve in world units (0 with fewer than two points).
  float length();
  /// The point at a distance along the curve (clamped to 0..length).
  glm::vec3 PointAtDistance(float distance);
  /// The unit direction of travel at a distance along the curve ((0, 0, 1) when the curve has no length).
  glm::vec3 DirectionAtDistance(float distance);
  /// The world positions of the live points, in order.
  std::vector<glm::vec3> PointPositions() const;

 private:
  struct Sample {
    float distance;  // along the curve from its start
    int segment;
    float t;
  };
  /// Rebuilds the arc-length table when a point moved or the list changed.
  void Refresh();
  /// The live points are where the table was built for.
  bool Unchanged() const;
  void Handles(int segment, glm::vec3& c0, glm::vec3& c1) const;
  glm::vec3 At(int segment, float t) const;
  glm::vec3 TangentAt(int segment, float t) const;
  /// The segment and parameter at a distance along the curve.
  void Locate(float distance, int& segment, float& t);

  std::vector<glm::vec3> cached_;  // point positions the table was built for
  std::vector<Sample> table_;
  BezierHandleMode cachedMode_ = BezierHandleMode::Auto;
  int cachedSamples_ = 0;
};

}  // namespace eng
