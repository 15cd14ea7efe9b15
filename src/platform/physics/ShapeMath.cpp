// Exact overlap tests between the collider shapes, used for triggers: they only need a yes or a no, which is
// far cheaper to answer directly than through a penetration solve.
#include "platform/physics/ShapeMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::physics_detail {
namespace {

constexpr float kTiny = 1e-4f;  // the simulation's smallest radius and half extent

/// The straight core of a round shape (a point for a sphere), in world space.
void Core(const WorldShape& w, glm::vec3& p, glm::vec3& q) {
  if (w.kind == Collider::Kind::Capsule && w.halfSegment > kTiny) {
    glm::vec3 axis(0.0f);
    axis[w.axis] = 1.0f;
    const glm::vec3 d = (w.rotation * axis) * w.halfSegment;
    p = w.center - d;
    q = w.center + d;
  } else {
    p = q = w.center;
  }
}

float Radius(const WorldShape& w) { return std::max(w.radius, kTiny); }
glm::vec3 Half(const WorldShape& w) { return glm::max(w.halfExtents, glm::vec3(kTiny)); }

bool RoundsOverlap(const WorldShape& a, const WorldShape& b) {
  glm::vec3 pa, qa, pb, qb;
  Core(a, pa, qa);
  Core(b, pb, qb);
  const float r = Radius(a) + Radius(b);
  return SegmentSegmentDistance2(pa, qa, pb, qb) < r * r;
}

bool RoundBoxOverlap(const WorldShape& round, const WorldShape& box) {
  glm::vec3 p, q;
  Core(round, p, q);
  const glm::quat inv = glm::conjugate(box.rotation);
  const glm::vec3 lp = inv * (p - box.center), lq = inv * (q - box.center), h = Half(box);
  // The usual case of a player standing well inside a volume needs no search along the core.
  if (glm::all(glm::lessThanEqual(glm::abs(lp), h)) || glm::all(glm::lessThanEqual(glm::abs(lq), h))) return true;
  const float r = Radius(round);
  return SegmentBoxDistance2(lp, lq, h) < r * r;
}

/// Separating axes: the three faces of each box and the nine edge-edge cross products.
bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
  constexpr float eps = 1e-6f;  // keeps near-parallel edge axes from separating boxes that touch
  const glm::mat3 ua = glm::mat3_cast(a.rotation), ub = glm::mat3_cast(b.rotation);
  const glm::vec3 ea = Half(a), eb = Half(b);
  float r[3][3], ar[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(ua[i], ub[j]);
      ar[i][j] = std::abs(r[i][j]) + eps;
    }
  const glm::vec3 tw = b.center - a.center;
  const glm::vec3 t(glm::dot(tw, ua[0]), glm::dot(tw, ua[1]), glm::dot(tw, ua[2]));
  for (int i = 0; i < 3; ++i) {
    const float rb = eb[0] * ar[i][0] + eb[1] * ar[i][1] + eb[2] * ar[i][2];
    if (std::abs(t[i]) >= ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * ar[0][j] + ea[1] * ar[1][j] + ea[2] * ar[2][j];
    if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) >= ra + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = ea[i1] * ar[i2][j] + ea[i2] * ar[i1][j];
      const float rb = eb[j1] * ar[i][j2] + eb[j2] * ar[i][j1];
      if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) >= ra + rb) return false;
    }
  }
  return true;
}

}  // namespace

float SegmentSegmentDistance2(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2) {
  constexpr float eps = 1e-12f;
  const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.0f, t = 0.0f;
  if (a <= eps && e <= eps) return glm::dot(r, r);
  if (a <= eps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= eps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      // Parallel segments: any point of the first will do before the clamps below.
      s = denom > 1e-7f * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  const glm::vec3 gap = (p1 + d1 * s) - (p2 + d2 * t);
  return glm::dot(gap, gap);
}

float SegmentBoxDistance2(glm::vec3 p, glm::vec3 q, glm::vec3 h) {
  // Along the segment the squared distance is a convex quadratic between the parameters where the segment
  // crosses a face plane; the smallest of the pieces' minima is the answer.
  const glm::vec3 d = q - p;
  float ts[8] = {0.0f, 1.0f};
  int n = 2;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.0f) continue;
    for (const float plane : {-h[i], h[i]}) {
      const float t = (plane - p[i]) / d[i];
      if (t > 0.0f && t < 1.0f) ts[n++] = t;
    }
  }
  std::sort(ts, ts + n);
  const auto distance2 = [&](float t) {
    const glm::vec3 x = p + d * t;
    const glm::vec3 out = glm::max(glm::abs(x) - h, glm::vec3(0.0f));
    return glm::dot(out, out);
  };
  float best = std::numeric_limits<float>::infinity();
  for (int k = 0; k + 1 < n; ++k) {
    const float t0 = ts[k], t1 = ts[k + 1];
    const float mid = 0.5f * (t0 + t1);
    float a = 0.0f, b = 0.0f;  // the piece's quadratic a t^2 + b t + c; only its vertex matters
    for (int i = 0; i < 3; ++i) {
      const float x = p[i] + d[i] * mid;
      float face;
      if (x > h[i]) face = h[i];
      else if (x < -h[i]) face = -h[i];
      else continue;
      a += d[i] * d[i];
      b += 2.0f * (p[i] - face) * d[i];
    }
    const float t = a > 0.0f ? std::clamp(-b / (2.0f * a), t0, t1) : t0;
    best = std::min(best, distance2(t));
  }
  return std::min({best, distance2(0.0f), distance2(1.0f)});
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
  const bool boxA = a.kind == Collider::Kind::Box, boxB = b.kind == Collider::Kind::Box;
  if (boxA && boxB) return BoxesOverlap(a, b);
  if (boxA) return RoundBoxOverlap(b, a);
  if (boxB) return RoundBoxOverlap(a, b);
  return RoundsOverlap(a, b);
}

}  // namespace eng::physics_detail
