// The exact overlap tests behind triggers: hand-picked cases where bounds would lie, and random shapes checked
// against a brute-force distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "platform/physics/ShapeMath.h"

using namespace eng;
using eng::physics_detail::ShapesOverlap;
using eng::physics_detail::WorldShape;

namespace {

// Sets up bare shape values without a runtime and compares ShapesOverlap with an answer found
// another way. The first test uses pairs whose gap can be worked out by hand. The random tests
// sample a core or a surface densely, measure each sample with the point and segment formulas
// here, and skip pairs too close to touching for the sampling to decide. Counts at the end make
// sure that enough pairs were decided and enough of them overlap.
WorldShape Sphere(glm::vec3 at, float radius) {
  WorldShape w;
  w.kind = Collider::Kind::Sphere;
  w.center = at;
  w.radius = radius;
  return w;
}

// halfSegment is half the core line without the round ends, so the capsule reaches halfSegment +
// radius from its centre: 1 and 0.3 give 1.3. axis picks the local axis 0, 1 or 2 along which the
// core runs.
WorldShape Capsule(glm::vec3 at, glm::quat rotation, float radius, float halfSegment, int axis = 1) {
  WorldShape w;
  w.kind = Collider::Kind::Capsule;
  w.center = at;
  w.rotation = rotation;
  w.radius = radius;
  w.halfSegment = halfSegment;
  w.axis = axis;
  return w;
}

WorldShape Box(glm::vec3 at, glm::quat rotation, glm::vec3 half) {
  WorldShape w;
  w.kind = Collider::Kind::Box;
  w.center = at;
  w.rotation = rotation;
  w.halfExtents = half;
  return w;
}

glm::quat Turn(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

const glm::quat kNone{1, 0, 0, 0};

struct Case {
  const char* what;
  WorldShape a, b;
  bool overlap;
};

TEST(PhysicsOverlap, HandPickedPairs) {
  const WorldShape diamond = Box({0, 0, 0}, Turn(45, {0, 1, 0}), {1, 1, 1});  // corners at x, z = +-1.414
  // Many pairs sit just either side of touching. For the diamond the face normal is the x-z
  // diagonal: a sphere at 1.2, 1.2 is 1.697 along it, 0.697 off the face and beyond its radius
  // 0.3, while at 0.9, 0.9 it is only 0.273 off. For the tilted cubes each edge reaches sqrt(2)
  // from its centre, so they touch at 2 * sqrt(2) and the 0.02 decides.
  const Case cases[] = {
      {"spheres apart", Sphere({0, 0, 0}, 1), Sphere({2.01f, 0, 0}, 1), false},
      {"spheres overlapping", Sphere({0, 0, 0}, 1), Sphere({1.99f, 0, 0}, 1), true},
      {"crossed capsules just apart", Capsule({0, 0, 0}, kNone, 0.2f, 2, 0), Capsule({0, 0.41f, 0}, kNone, 0.2f, 2, 2),
       false},
      {"crossed capsules touching", Capsule({0, 0, 0}, kNone, 0.2f, 2, 0), Capsule({0, 0.39f, 0}, kNone, 0.2f, 2, 2),
       true},
      {"parallel capsules side by side", Capsule({0, 0, 0}, kNone, 0.3f, 1), Capsule({0.59f, 1.5f, 0}, kNone, 0.3f, 1),
       true},
      {"parallel capsules end to end", Capsule({0, 0, 0}, kNone, 0.3f, 1), Capsule({0, 2.61f, 0}, kNone, 0.3f, 1), false},
      {"sphere inside the bounds of a turned box but off its face", diamond, Sphere({1.2f, 0, 1.2f}, 0.3f), false},
      {"sphere touching that face", diamond, Sphere({0.9f, 0, 0.9f}, 0.3f), true},
      {"sphere just off a face", Box({0, 0, 0}, kNone, {1, 2, 3}), Sphere({0, 2.25f, 0}, 0.24f), false},
      {"sphere just into a face", Box({0, 0, 0}, kNone, {1, 2, 3}), Sphere({0, 2.25f, 0}, 0.26f), true},
      {"sphere inside a box", Box({0, 0, 0}, kNone, {10, 10, 10}), Sphere({1, 2, 3}, 0.1f), true},
      {"capsule deep inside a big trigger", Box({0, 6, 0}, kNone, {16, 6, 6.5f}), Capsule({3, 0.9f, 2}, kNone, 0.4f, 0.5f),
       true},
      // Long capsules across a box edge, their ends far outside: only the middle of the core comes near.
      {"capsule passing a box edge out of reach", Box({0, 0, 0}, kNone, {1, 1, 1}),
       Capsule({1.3f, 1.3f, 0}, Turn(45, {0, 0, 1}), 0.1f, 3, 1), false},
      {"capsule grazing a box edge", Box({0, 0, 0}, kNone, {1, 1, 1}),
       Capsule({1.05f, 1.05f, 0}, Turn(45, {0, 0, 1}), 0.1f, 3, 1), true},
      {"capsule lying above a box", Box({0, 0, 0}, kNone, {2, 0.5f, 2}), Capsule({0, 0.91f, 0}, kNone, 0.4f, 1.5f, 0),
       false},
      {"capsule lying on a box", Box({0, 0, 0}, kNone, {2, 0.5f, 2}), Capsule({0, 0.89f, 0}, kNone, 0.4f, 1.5f, 0), true},
      {"boxes apart along a face", Box({0, 0, 0}, kNone, {1, 1, 1}), Box({2.01f, 0, 0}, kNone, {1, 1, 1}), false},
      {"boxes overlapping", Box({0, 0, 0}, kNone, {1, 1, 1}), Box({1.99f, 0.5f, -0.5f}, kNone, {1, 1, 1}), true},
      {"boxes whose bounds overlap but a turned face separates them", diamond, Box({1.5f, 0, 1.5f}, kNone, {0.3f, 1, 0.3f}),
       false},
      {"crossed bars apart", Box({0, 0, 0}, Turn(45, {0, 1, 0}), {3, 0.1f, 0.1f}),
       Box({0, 0.21f, 0}, Turn(-45, {0, 1, 0}), {3, 0.1f, 0.1f}), false},
      {"crossed bars touching", Box({0, 0, 0}, Turn(45, {0, 1, 0}), {3, 0.1f, 0.1f}),
       Box({0, 0.19f, 0}, Turn(-45, {0, 1, 0}), {3, 0.1f, 0.1f}), true},
      // Cubes standing on edges crossed at right angles: only the cross product of the two edges separates them.
      {"edge over edge, tilted", Box({0, 0, 0}, Turn(45, {1, 0, 0}), {1, 1, 1}),
       Box({0, 2.0f * std::sqrt(2.0f) + 0.02f, 0}, Turn(45, {0, 0, 1}) * Turn(90, {0, 1, 0}), {1, 1, 1}), false},
      {"edge into edge, tilted", Box({0, 0, 0}, Turn(45, {1, 0, 0}), {1, 1, 1}),
       Box({0, 2.0f * std::sqrt(2.0f) - 0.02f, 0}, Turn(45, {0, 0, 1}) * Turn(90, {0, 1, 0}), {1, 1, 1}), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlap) << c.what;
    // The answer may not depend on which shape comes first, even when the two are of different
    // kinds.
    EXPECT_EQ(ShapesOverlap(c.b, c.a), c.overlap) << c.what << " (swapped)";
  }
}

// ---------------------------------------------------------------------------------------------- brute force

float PointBoxDistance(glm::vec3 p, const WorldShape& box) {
  const glm::vec3 local = glm::conjugate(box.rotation) * (p - box.center);
  // What sticks out past the half extents, per axis, with 0 for an axis within them, so a point
  // inside gets distance 0. Half extents of 1 and a local point 2, 0.5, -3 give 1, 0, 2 and a
  // length of 2.236.
  const glm::vec3 out = glm::max(glm::abs(local) - box.halfExtents, glm::vec3(0.0f));
  return glm::length(out);
}

/// Depth of a point inside a box (negative outside).
float PointBoxDepth(glm::vec3 p, const WorldShape& box) {
  const glm::vec3 local = glm::conjugate(box.rotation) * (p - box.center);
  const glm::vec3 room = box.halfExtents - glm::abs(local);
  // The nearest face sets the depth: half extents 1, 2, 3 and a local point 0.5, 0, 0 leave 0.5,
  // 2, 3, so 0.5. Outside the box the sign is right, but the amount is not the true distance.
  return std::min({room.x, room.y, room.z});
}

// Gives the two ends of a shape's core. For a sphere both are the centre, so callers can treat it
// as a capsule of length 0.
void Core(const WorldShape& w, glm::vec3& p, glm::vec3& q) {
  glm::vec3 axis(0.0f);
  axis[w.axis] = 1.0f;
  const glm::vec3 d = w.kind == Collider::Kind::Capsule ? (w.rotation * axis) * w.halfSegment : glm::vec3(0.0f);
  p = w.center - d;
  q = w.center + d;
}

/// Distance from the round shape's core to the box, sampled densely along the core.
float SampledCoreBoxDistance(const WorldShape& round, const WorldShape& box, int samples) {
  glm::vec3 p, q;
  Core(round, p, q);
  float best = std::numeric_limits<float>::infinity();
  for (int i = 0; i <= samples; ++i)
    best = std::min(best, PointBoxDistance(p + (q - p) * (static_cast<float>(i) / samples), box));
  return best;
}

// The seed is fixed and each test makes its own generator, so a test draws the same shapes
// whichever others ran. Another compiler may evaluate call arguments in a different order and draw
// others, so the counts at the end have to stay loose bounds.
struct Random {
  std::mt19937 engine{20240611};
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine); }
  glm::vec3 Point(float span) { return {Uniform(-span, span), Uniform(-span, span), Uniform(-span, span)}; }
  glm::quat Rotation() {
    return glm::normalize(glm::quat(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)));
  }
  glm::vec3 Half() { return {Uniform(0.05f, 2), Uniform(0.05f, 2), Uniform(0.05f, 2)}; }
};

TEST(PhysicsOverlap, RoundShapesAgainstBoxesMatchASampledDistance) {
  Random rnd;
  constexpr float band = 0.01f;  // cases closer than this to touching are left undecided
  int decided = 0, overlapping = 0;
  for (int i = 0; i < 600; ++i) {
    const WorldShape box = Box(rnd.Point(1), rnd.Rotation(), rnd.Half());
    const WorldShape round = i % 3 == 0 ? Sphere(rnd.Point(3), rnd.Uniform(0.05f, 1))
                                        : Capsule(rnd.Point(3), rnd.Rotation(), rnd.Uniform(0.05f, 1),
                                                  rnd.Uniform(0.1f, 2), i % 3);
    const float gap = SampledCoreBoxDistance(round, box, 4000) - round.radius;  // sampled: at most 0.001 high
    // The core is at most 4 long, so 4000 samples lie at most 0.001 apart and the error stays far
    // below the band.
    if (std::abs(gap) < band) continue;
    ++decided;
    overlapping += gap < 0;
    EXPECT_EQ(ShapesOverlap(round, box), gap < 0) << "case " << i << " gap " << gap;
    EXPECT_EQ(ShapesOverlap(box, round), gap < 0) << "case " << i << " gap " << gap;
  }
  EXPECT_GT(decided, 500);
  EXPECT_GT(overlapping, 100);
  EXPECT_LT(overlapping, decided - 100);
}

TEST(PhysicsOverlap, RoundShapesAgainstEachOtherMatchASampledDistance) {
  Random rnd;
  int decided = 0, overlapping = 0;
  for (int i = 0; i < 400; ++i) {
    const WorldShape a = Capsule(rnd.Point(1), rnd.Rotation(), rnd.Uniform(0.05f, 1), rnd.Uniform(0, 2), i % 3);
    const WorldShape b = i % 4 == 0 ? Sphere(rnd.Point(3), rnd.Uniform(0.05f, 1))
                                    : Capsule(rnd.Point(3), rnd.Rotation(), rnd.Uniform(0.05f, 1), rnd.Uniform(0, 2));
    glm::vec3 pa, qa, pb, qb;
    Core(a, pa, qa);
    Core(b, pb, qb);
    // Points along one core, each measured exactly to the other core.
    float best = std::numeric_limits<float>::infinity();
    const glm::vec3 db = qb - pb;
    for (int k = 0; k <= 4000; ++k) {
      const glm::vec3 x = pa + (qa - pa) * (k / 4000.0f);
      const float len2 = glm::dot(db, db);
      // Nearest point of the other core, held to its ends; a sphere has len2 0 and the guard
      // avoids 0 / 0. A core from 0 to 4 along x and a point 5, 3, 0 give 20 / 16 = 1.25, clamped
      // to 1.
      const float t = len2 > 0 ? std::clamp(glm::dot(x - pb, db) / len2, 0.0f, 1.0f) : 0.0f;
      best = std::min(best, glm::length(x - (pb + db * t)));
    }
    const float gap = best - a.radius - b.radius;  // sampled: at most 0.001 high
    if (std::abs(gap) < 0.01f) continue;
    ++decided;
    overlapping += gap < 0;
    EXPECT_EQ(ShapesOverlap(a, b), gap < 0) << "case " << i << " gap " << gap;
  }
  EXPECT_GT(decided, 300);
  EXPECT_GT(overlapping, 30);
}

TEST(PhysicsOverlap, BoxesMatchASampledSurface) {
  // Two convex solids meet when a point of one's surface lies in the other or one holds the other's centre.
  Random rnd;
  constexpr int n = 24;
  int decided = 0, overlapping = 0;
  for (int i = 0; i < 300; ++i) {
    const WorldShape a = Box(rnd.Point(1), rnd.Rotation(), rnd.Half());
    const WorldShape b = Box(rnd.Point(3), rnd.Rotation(), rnd.Half());
    float nearest = std::numeric_limits<float>::infinity(), deepest = -std::numeric_limits<float>::infinity();
    const glm::mat3 axes = glm::mat3_cast(b.rotation);
    for (int face = 0; face < 6; ++face) {
      // k is the axis the face looks along, u and v span it: face 3 gives k = 1, u = 2, v = 0 and
      // the positive side.
      const int k = face / 2, u = (k + 1) % 3, v = (k + 2) % 3;
      const float side = face % 2 ? 1.0f : -1.0f;
      for (int x = 0; x <= n; ++x)
        for (int y = 0; y <= n; ++y) {
          glm::vec3 local(0.0f);
          local[k] = side * b.halfExtents[k];
          // x from 0 to n runs from -1 to 1 times the half extent, so edges and corners are
          // sampled too.
          local[u] = b.halfExtents[u] * (2.0f * x / n - 1.0f);
          local[v] = b.halfExtents[v] * (2.0f * y / n - 1.0f);
          const glm::vec3 p = b.center + axes * local;
          nearest = std::min(nearest, PointBoxDistance(p, a));
          deepest = std::max(deepest, PointBoxDepth(p, a));
        }
    }
    // Widest grid step, 4 / 24 = 0.167 for a half extent of 2. Any surface point is nearer than
    // this to some sample, so samples that all lie further from a rule out contact with the
    // surface.
    const float spacing = 2.0f * std::max({b.halfExtents.x, b.halfExtents.y, b.halfExtents.z}) / n;
    // If a sits wholly inside b, no surface sample of b touches it; the centre test catches that
    // case.
    const bool holds = PointBoxDepth(b.center, a) > 0 || PointBoxDepth(a.center, b) > 0;
    bool overlap;
    if (deepest > 1e-3f || holds) overlap = true;
    else if (nearest > spacing) overlap = false;  // every point of the surface is further than a sample gap
    else continue;
    ++decided;
    overlapping += overlap;
    EXPECT_EQ(ShapesOverlap(a, b), overlap) << "case " << i;
    EXPECT_EQ(ShapesOverlap(b, a), overlap) << "case " << i;
  }
  EXPECT_GT(decided, 200);
  EXPECT_GT(overlapping, 40);
  EXPECT_LT(overlapping, decided - 40);
}

}  // namespace
