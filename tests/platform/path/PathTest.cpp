// The bezier spline and the constant-speed path follower, driven frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/path/BezierSpline.h"
#include "platform/path/PathFollower.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "support/EngineTest.h"

namespace {

// Checks the spline's distance queries, then lets a follower travel along such a curve frame by
// frame and compares its movement with speed times frame time. Each curve takes its shape from the
// transforms of point objects, so moving one changes the curve. Followers are tested both on a
// plain object and on one with a physics body.
class PathTest : public EngineTest {
 protected:
  // Makes a new path object with one child per position, added to the spline in the order given.
  // The pointer is filled inside the callback and dereferenced after it, so Build has to run the
  // callback before returning.
  eng::BezierSpline& Spline(const std::vector<glm::vec3>& at) {
    eng::BezierSpline* spline = nullptr;
    runtime->Build([&] {
      eng::SceneObject& o = runtime->CreateObject("Path");
      spline = &o.AddComponent<eng::BezierSpline>();
      for (size_t i = 0; i < at.size(); ++i) {
        eng::SceneObject& p = runtime->CreateObject("Point" + std::to_string(i), &o.transform());
        p.transform().SetPosition(at[i]);
        spline->points.emplace_back(&p);
      }
    });
    return *spline;
  }
};

TEST_F(PathTest, TheCurvePassesThroughEveryPointAndAStraightOneMeasuresExactly) {
  eng::BezierSpline& line = Spline({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}});
  EXPECT_NEAR(line.length(), 10.0f, 1e-3f);
  EXPECT_NEAR(line.PointAtDistance(4.0f).z, 4.0f, 1e-3f);
  EXPECT_NEAR(glm::length(line.DirectionAtDistance(4.0f) - glm::vec3(0, 0, 1)), 0.0f, 1e-4f);

  eng::BezierSpline& bend = Spline({{0, 0, 0}, {6, 0, 10}, {0, 0, 20}});
  const float total = bend.length();
  // The ends are 20 apart in a straight line, so a curve that bends must be longer.
  EXPECT_GT(total, 20.0f);
  // The middle point lies on the curve: some distance reaches it.
  float nearest = 1e9f;
  // Samples lie 0.01 apart along the curve, so one falls within about 0.005 of the middle point,
  // well under the 0.02 allowed.
  for (float d = 0; d <= total; d += 0.01f) nearest = std::min(nearest, glm::length(bend.PointAtDistance(d) - glm::vec3(6, 0, 10)));
  EXPECT_LT(nearest, 0.02f);
  EXPECT_NEAR(glm::length(bend.PointAtDistance(total) - glm::vec3(0, 0, 20)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(bend.PointAtDistance(-3.0f)), 0.0f, 1e-5f) << "clamped to the start";

  // Moving a point object reshapes the curve at the next query.
  bend.points[1]->transform().SetPosition({0, 0, 10});
  // The three points now lie on one line, so the length drops to exactly 20; a length kept from
  // the bent shape would still be larger.
  EXPECT_NEAR(bend.length(), 20.0f, 1e-3f);
}

TEST_F(PathTest, TheFollowerMovesAtEvenSpeedFacesAlongThePathAndReportsTheEndOnce) {
  // A strongly bent curve: its parameter runs unevenly, arc length must not.
  eng::BezierSpline& spline = Spline({{0, 0, 0}, {8, 0, 3}, {0, 0, 20}, {-2, 0, 24}});
  eng::PathFollower* follower = nullptr;
  runtime->Build([&] {
    eng::SceneObject& o = runtime->CreateObject("Walker");
    follower = &o.AddComponent<eng::PathFollower>();
    follower->spline = &spline;
    follower->speed = 12.0f;
    // Kept off until the listener is attached, so the run starts with everything in place.
    follower->SetEnabled(false);
  });
  int completed = 0;
  follower->onPathCompleted.Add(*follower, [&] { ++completed; });
  follower->SetEnabled(true);
  const float dt = 1.0f / 60.0f;  // the game's step: one per frame
  glm::vec3 last = follower->transform().position();
  EXPECT_NEAR(glm::length(last), 0.0f, 1e-4f) << "a run starts at the curve's start";
  // One frame covers 12 / 60 = 0.2 units. A curve 32.5 long would give 162 - 1 = 161 steps, which
  // leaves at least one whole step before the end, so the completion count must still be 0 after
  // the loop.
  const int steps = static_cast<int>(spline.length() / (12.0f * dt)) - 1;
  for (int i = 0; i < steps; ++i) {
    Frames(1, dt);
    const glm::vec3 now = follower->transform().position();
    // This is the straight distance between two frames, slightly shorter than the arc on a bend;
    // the tolerance covers that.
    ASSERT_NEAR(glm::length(now - last), 12.0f * dt, 0.02f) << "frame " << i;
    const glm::vec3 heading = glm::normalize(now - last);
    // A dot product of 0.99 allows about 8 degrees between the facing and the last move.
    ASSERT_GT(glm::dot(follower->transform().forward(), heading), 0.99f) << "frame " << i;
    last = now;
  }
  EXPECT_EQ(completed, 0);
  Frames(10, dt);
  // Ten frames are more than the remainder needs, so a count of 1 also shows that frames spent at
  // the end do not report again.
  EXPECT_EQ(completed, 1);
  EXPECT_NEAR(glm::length(follower->transform().position() - glm::vec3(-2, 0, 24)), 0.0f, 1e-3f);

  // Enabling again starts a new run from the start.
  follower->SetEnabled(false);
  follower->SetEnabled(true);
  EXPECT_NEAR(glm::length(follower->transform().position()), 0.0f, 1e-4f);
  Frames(200, dt);
  // The second run has 200 * 0.2 = 40 units of travel, so the curve must stay shorter than that.
  EXPECT_EQ(completed, 2);
}

TEST_F(PathTest, APhysicsBodyTravelsWithThePathVelocityAndAStoppedOneFalls) {
  eng::BezierSpline& spline = Spline({{0, 5, 0}, {0, 5, 10}});
  eng::PathFollower* follower = nullptr;
  eng::RigidBody* body = nullptr;
  runtime->Build([&] {
    eng::SceneObject& o = runtime->CreateObject("Ball");
    body = &o.AddComponent<eng::RigidBody>();
    o.AddComponent<eng::SphereCollider>().SetRadius(0.2f);
    follower = &o.AddComponent<eng::PathFollower>();
    follower->spline = &spline;
    // At this speed the path of 10 units lasts 2 seconds, so the first 30 frames must end before
    // then for the checks below to see a moving body.
    follower->speed = 5.0f;
  });
  Frames(30);
  EXPECT_NEAR(body->position().y, 5.0f, 1e-3f) << "the curve holds it up against gravity";
  EXPECT_NEAR(body->velocity().z, 5.0f, 1e-3f);
  follower->SetEnabled(false);
  Frames(30);
  // With the follower off gravity takes over; falling half a unit takes about 0.32 seconds.
  EXPECT_LT(body->position().y, 4.5f);
}

}  // namespace
