// Transforms: axis conventions, Euler order, parenting and frame conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "support/EngineTest.h"

using namespace eng;

namespace {

// Checks transforms by worked geometry. A test creates scene objects through the fixture's
// runtime, sets a position, rotation or parent, and compares the axes and points read back with
// values worked out by hand. Free functions such as EulerToQuat, LookRotation and UprightLook are
// checked against glm, against each other or against the transform's own methods. Rotations are
// compared by the absolute dot product, because q and -q are the same turn. ExpectVec copies both
// arguments, so an expression is evaluated once, and allows 1e-4 on each component.
#define ExpectVec(a, b)                              \
  do {                                               \
    const glm::vec3 va = (a), vb = (b);              \
    EXPECT_NEAR(va.x, vb.x, 1e-4f);                  \
    EXPECT_NEAR(va.y, vb.y, 1e-4f);                  \
    EXPECT_NEAR(va.z, vb.z, 1e-4f);                  \
  } while (0)

class TransformTest : public EngineTest {};

// With no rotation, forward is +Z and right is +X. A yaw of 90 carries +Z to +X and +X to -Z.
// SetEulerAngles replaces the whole orientation, so each check starts afresh and not from the turn
// before it.
TEST_F(TransformTest, PositiveYawTurnsForwardTowardRight) {
  auto& o = runtime->CreateObject("o");
  ExpectVec(o.transform().forward(), glm::vec3(0, 0, 1));
  o.transform().SetEulerAngles({0, 90, 0});
  ExpectVec(o.transform().forward(), glm::vec3(1, 0, 0));
  ExpectVec(o.transform().right(), glm::vec3(0, 0, -1));
  o.transform().SetEulerAngles({90, 0, 0});
  ExpectVec(o.transform().forward(), glm::vec3(0, -1, 0));  // positive pitch looks down
  o.transform().SetEulerAngles({0, 0, 90});
  ExpectVec(o.transform().right(), glm::vec3(0, 1, 0));
}

TEST_F(TransformTest, EulerAnglesRoundTripInZxyOrder) {
  const glm::vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {30, 0, 0}, {0, 0, 200}};
  for (const auto& e : cases) {
    const glm::quat q = EulerToQuat(e);
    // The product applies its rightmost factor first: roll about Z, then pitch about X, then yaw
    // about Y. Another order would agree on the single-axis cases but not on {10, 20, 30}.
    const glm::quat expect = glm::angleAxis(glm::radians(e.y), glm::vec3(0, 1, 0)) *
                             glm::angleAxis(glm::radians(e.x), glm::vec3(1, 0, 0)) *
                             glm::angleAxis(glm::radians(e.z), glm::vec3(0, 0, 1));
    // For unit quaternions the dot product is the cosine of half the angle between the two turns,
    // so 1 or -1 means the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(q, expect)), 1.0f, 1e-5f);
    // The rotations are compared and not the angles, since different angle triples can describe
    // one rotation.
    const glm::quat back = EulerToQuat(QuatToEuler(q));
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
  const glm::vec3 e = QuatToEuler(EulerToQuat({0, -90, 0}));
  EXPECT_NEAR(e.y, 270.0f, 1e-3f) << "angles come back in [0, 360)";
}

TEST_F(TransformTest, WithoutEulerZKeepsPitchAndYawAndDropsRoll) {
  // Every quadrant of the roll, pitches up to the straight-up and straight-down limits, and yaws all round.
  const glm::vec3 cases[] = {{10, 20, 30},  {0, 270, 0},   {350, 45, 5},  {30, 0, 179.9f}, {0, 0, 180},
                             {45, 100, 200}, {300, 190, 270}, {89.5f, 10, 40}, {270.2f, 80, 300}, {90, 30, 60},
                             {270, 200, 10}, {5, 359, 359.5f}, {80, 180, 90}};
  for (const auto& e : cases) {
    for (float z : {-90.0f, 0.0f, 45.0f}) {
      const glm::quat q = EulerToQuat(e);
      // The expected pitch and yaw come from the converted quaternion, not from e. At a pitch of
      // 90 yaw and roll turn about the same line, so {90, 30, 60} fixes only their difference,
      // -30, and the conversion may split that in another way.
      const glm::vec3 old = QuatToEuler(q);
      const glm::quat expect = EulerToQuat({old.x, old.y, z});
      const glm::quat roll = EulerToQuat({0, 0, z});
      // Yaw * pitch * roll loses its last factor in WithoutEulerZ, so multiplying a new roll on
      // the right must equal building the rotation from the old pitch and yaw with that roll.
      EXPECT_NEAR(std::abs(glm::dot(WithoutEulerZ(q) * roll, expect)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
      // The result must be of unit length even for this input of length 2. The absolute value
      // hides a flipped sign, but a wrong length would move the dot product away from 1.
      EXPECT_NEAR(std::abs(glm::dot(WithoutEulerZ(-2.0f * q) * roll, expect)), 1.0f, 1e-5f) << "any scale or sign";
    }
  }
}

TEST_F(TransformTest, LookRotationIsLookAtsTurn) {
  auto& o = runtime->CreateObject("o");
  o.transform().SetPosition({1, 2, 3});
  const glm::vec3 targets[] = {{4, 2, 3}, {1, 5, 2}, {-7, -1, 0}, {1, 2, -9}};
  for (const auto& target : targets) {
    glm::quat q;
    // LookRotation takes a direction, while LookAt takes a point in the world, so the object's
    // position is subtracted first.
    ASSERT_TRUE(LookRotation(target - glm::vec3(1, 2, 3), {0, 1, 0}, q));
    o.transform().LookAt(target);
    EXPECT_NEAR(std::abs(glm::dot(q, o.transform().rotation())), 1.0f, 1e-6f);
    ExpectVec(q * glm::vec3(0, 0, 1), glm::normalize(target - glm::vec3(1, 2, 3)));
  }
  // glm's constructor takes w first, so this is the identity. A refused call must leave the output
  // as it was, which the exact comparison below checks.
  glm::quat untouched(1, 0, 0, 0);
  // A direction parallel to up leaves no unique right axis, as their cross product is zero.
  EXPECT_FALSE(LookRotation({0, 2, 0}, {0, 1, 0}, untouched)) << "along up";
  EXPECT_FALSE(LookRotation({0, 0, 0}, {0, 1, 0}, untouched)) << "no direction";
  EXPECT_EQ(untouched, glm::quat(1, 0, 0, 0));
}

// The turn about world up built from half angles: forward along the direction, right axis level and up above
// the ground, facing every quadrant, backwards, up and down, and level exactly; the directions it refuses.
TEST_F(TransformTest, UprightLookPointsForwardWithALevelRightAxis) {
  const glm::vec3 directions[] = {{0, 0, 1},   {0, 0, -1},     {1, 0, 0},    {-1, 0, 0},   {3, 0, 4},
                                  {-3, 0, -4}, {2, -1, 5},     {-2, 4, -5},  {0.5f, -3, 0}, {-6, 0.1f, 1e-3f},
                                  {1e-3f, 0, -2}, {-1e-3f, 0, -2}, {40, -2, -70}};
  for (const glm::vec3& d : directions) {
    glm::quat scaled;
    ASSERT_TRUE(UprightLook(d, scaled)) << d.x << "," << d.y << "," << d.z;
    // UprightLook may hand back a quaternion that is not of unit length, so the caller normalises
    // it before turning vectors with it.
    const glm::quat q = glm::normalize(scaled);
    // For example (3, 0, 4) has length 5, so forward must come out as (0.6, 0, 0.8).
    ExpectVec(q * glm::vec3(0, 0, 1), glm::normalize(d));
    // A right axis with no height means no roll, but an upside-down pose would pass that too, so
    // the next check also asks for up to point upward.
    EXPECT_NEAR((q * glm::vec3(1, 0, 0)).y, 0.0f, 1e-6f) << "no roll";
    EXPECT_GT((q * glm::vec3(0, 1, 0)).y, 0.0f) << "up stays above the ground";
    glm::quat unit;
    ASSERT_TRUE(LookRotation(d, {0, 1, 0}, unit));
    EXPECT_NEAR(std::abs(glm::dot(unit, q)), 1.0f, 1e-6f);
  }
  // Straight up or down, no direction, or a length whose scale would leave float's range.
  glm::quat untouched(1, 0, 0, 0);
  // The short (1e-5, 0, 0) is refused here but accepted by LookRotation below, so the two
  // functions can't be swapped without regard to the length of the direction.
  for (const glm::vec3& d : {glm::vec3(0, 2, 0), glm::vec3(1e-7f, -1, 0), glm::vec3(0), glm::vec3(1e-5f, 0, 0),
                             glm::vec3(1e9f, 0, 0)})
    EXPECT_FALSE(UprightLook(d, untouched)) << d.x << "," << d.y << "," << d.z;
  // The same variable goes through all five refused calls without being reset, so one comparison
  // after the loop covers them.
  EXPECT_EQ(untouched, glm::quat(1, 0, 0, 0));
  // LookRotation still turns toward a direction that is short or long but not vertical.
  for (const glm::vec3& d : {glm::vec3(1e-5f, 0, 0), glm::vec3(-1e9f, 0, 1e9f)}) {
    glm::quat q;
    ASSERT_TRUE(LookRotation(d, {0, 1, 0}, q));
    ExpectVec(q * glm::vec3(0, 0, 1), glm::normalize(glm::dvec3(d)));
  }
}

// forward() takes a short cut that must give glm's own bits, as the setters store glm's: the match's play
// depends on them (the same turn must put a player in the same place).
TEST_F(TransformTest, ForwardAndTheRotationSettersGiveGlmsOwnBits) {
  // Bytes are compared because == treats 0.0 and -0.0 as equal, which would hide a difference in
  // the sign of a zero.
  const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  // The hand-picked turns cover the identity with both signs, half turns about each axis, negative
  // zeros, and components so small that normalising barely changes them.
  std::vector<glm::quat> turns = {
      {1, 0, 0, 0},  {-1, 0, 0, 0},   {0, 0, 1, 0},  {-0.0f, -0.0f, 1, -0.0f},  {0, 1, 0, 0}, {0, 0, 0, 1},
      glm::angleAxis(0.3f, glm::vec3(0, 1, 0)), glm::angleAxis(-2.9f, glm::vec3(0, 1, 0)),
      glm::normalize(glm::quat(0.4f, -0.3f, 0.8f, 0.1f)), glm::quat(1.0f, 1e-8f, -1e-8f, 0.0f)};
  // Every third turn has no roll, and the angles run well past 360: the last pitch is 199 * 7.3 =
  // 1452.7 degrees.
  for (int i = 0; i < 200; ++i)  // unit rotations as products make them, a hair off unit length or exactly on it
    turns.push_back(EulerToQuat({i * 7.3f, i * 13.1f - 40.0f, i % 3 == 0 ? 0.0f : i * 3.7f}));
  auto& o = runtime->CreateObject("o");
  auto& child = runtime->CreateObject("child", &o.transform());
  for (const glm::quat& q : turns) {
    o.transform().SetLocalRotation(q);
    const glm::quat stored = o.transform().localRotation();
    EXPECT_TRUE(same(stored, glm::normalize(q))) << q.w << " " << q.x << " " << q.y << " " << q.z;
    // The expected value uses the stored rotation and not q, since the setter normalises and that
    // can change the last bits.
    EXPECT_TRUE(same(o.transform().forward(), stored * glm::vec3(0, 0, 1))) << q.w << " " << q.x << " " << q.y;
    // SetRotation takes a world rotation, so the child stores it relative to its parent. The
    // parent has just been given the same q, which leaves a local turn close to the identity. The
    // order of the steps counts for the bits: q is normalised before the product, and the product
    // again after it.
    child.transform().SetRotation(q);
    EXPECT_TRUE(same(child.transform().localRotation(),
                     glm::normalize(glm::inverse(stored) * glm::normalize(q))));
  }
}

TEST_F(TransformTest, ParentingKeepsWorldPoseAndConvertsFrames) {
  auto& parent = runtime->CreateObject("p");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  auto& child = runtime->CreateObject("c");
  child.transform().SetPosition({10, 0, 4});
  // The world pose is kept by default, so the local position is solved for: the offset (0, 0, 4)
  // turned back by 90 degrees is (-4, 0, 0), and divided by the scale of 2 it is (-2, 0, 0).
  child.transform().SetParent(&parent.transform());
  ExpectVec(child.transform().position(), glm::vec3(10, 0, 4));
  ExpectVec(child.transform().localPosition(), glm::vec3(-2, 0, 0));
  // A point takes scale, rotation and position: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then
  // (12, 0, 0). Below, a direction takes the rotation alone and a vector takes rotation and scale.
  ExpectVec(parent.transform().TransformPoint({0, 0, 1}), glm::vec3(12, 0, 0));
  ExpectVec(parent.transform().InverseTransformPoint({12, 0, 0}), glm::vec3(0, 0, 1));
  ExpectVec(parent.transform().TransformDirection({0, 0, 1}), glm::vec3(1, 0, 0));
  ExpectVec(parent.transform().InverseTransformDirection({1, 0, 0}), glm::vec3(0, 0, 1));
  ExpectVec(parent.transform().TransformVector({0, 0, 1}), glm::vec3(2, 0, 0));
  // Moving the parent leaves the child's local position alone, so the child moves in the world by
  // the same (-10, 0, 0).
  parent.transform().SetPosition({0, 0, 0});
  ExpectVec(child.transform().position(), glm::vec3(0, 0, 4));
  // Passing false keeps the local numbers instead of the world pose, so the old local position
  // becomes the world position and the child jumps.
  child.transform().SetParent(nullptr, false);
  ExpectVec(child.transform().position(), glm::vec3(-2, 0, 0));
}

TEST_F(TransformTest, LookAtRotateAndRotateAround) {
  auto& o = runtime->CreateObject("o");
  o.transform().SetPosition({1, 0, 1});
  o.transform().LookAt({1, 0, 5});
  ExpectVec(o.transform().forward(), glm::vec3(0, 0, 1));
  o.transform().LookAt({-3, 0, 1});
  ExpectVec(o.transform().forward(), glm::vec3(-1, 0, 0));
  ExpectVec(o.transform().up(), glm::vec3(0, 1, 0));
  o.transform().Rotate(glm::vec3(0, 1, 0), 90.0f);
  ExpectVec(o.transform().forward(), glm::vec3(0, 0, 1));
  // Back to the identity, so that the forward check after RotateAround shows that call's turn
  // alone.
  o.transform().SetRotation(glm::quat(1, 0, 0, 0));
  // Both the position and the orientation turn about the pivot: (1, 0, 1) swings to (1, 0, -1),
  // and forward goes from +Z to +X.
  o.transform().RotateAround({0, 0, 0}, {0, 1, 0}, 90.0f);
  ExpectVec(o.transform().position(), glm::vec3(1, 0, -1));
  ExpectVec(o.transform().forward(), glm::vec3(1, 0, 0));
  // Translate moves along the object's own axes. Forward is +X by now, so the 2 is added to x;
  // along world axes the result would be (1, 0, 1).
  o.transform().Translate({0, 0, 2});
  ExpectVec(o.transform().position(), glm::vec3(3, 0, -1));
}

}  // namespace
