// Continuous collision: a ball shot at match speed meets thin posts, keepers and thin trigger boxes.
#include <gtest/gtest.h>

#include "platform/physics/PhysicsFixture.h"

using namespace eng;
using namespace physics_test;

namespace {

// Fires a gravity-free ball along x at one obstacle after another and checks, from the contact
// logs and the ball's final position, that none was skipped. Each case starts in its own runtime,
// so the counters begin at zero and no earlier obstacle is left in the path.
class PhysicsCcd : public PhysicsFixture {};

enum class Obstacle { Post, Keeper, ThinTrigger, ThinWall };

TEST_F(PhysicsCcd, FastBallDoesNotTunnel) {
  struct Case {
    Obstacle obstacle;
    float speed;
  };
  const Case cases[] = {{Obstacle::Post, 40}, {Obstacle::Keeper, 40}, {Obstacle::ThinTrigger, 40},
                        {Obstacle::ThinWall, 40}, {Obstacle::Post, 70}, {Obstacle::ThinTrigger, 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.obstacle) << " at " << c.speed);
    // Reset first, so the old runtime is gone before the new one is constructed; plain assignment
    // would have both alive for a moment.
    runtime.reset();
    runtime = std::make_unique<Runtime>();
    // Offsets chosen so the ball would skip the obstacle between two whole steps.
    Component* target = nullptr;
    switch (c.obstacle) {
      // At speed 40 a step covers 0.8: whole steps put the centre at 4.8 and then 5.6, clear of
      // the post on both sides (5.24 to 5.36, ball radius 0.22).
      case Obstacle::Post: target = &Capsule("Post", {5.3f, 1, 0}, 0.06f, 2.44f, false); break;
      case Obstacle::Keeper: target = &Capsule("Keeper", {5.3f, 1, 0}, 0.25f, 1.8f, true); break;
      case Obstacle::ThinTrigger: target = &Box("GoalLine", {5.3f, 1, 0}, {0.1f, 2, 4}, true); break;
      case Obstacle::ThinWall: target = &Box("Board", {5.3f, 1, 0}, {0.05f, 2, 4}, false); break;
    }
    ContactLog& targetLog = LogOn(*target);
    Ball ball = MakeBall({0, 1, 0}, PhysicMaterial{0.5f, 0.5f, 0.0f});
    ball.body->SetUseGravity(false);
    ball.body->SetVelocity({c.speed, 0, 0});
    Steps(25);
    const float x = ball.object->transform().position().x;
    if (c.obstacle == Obstacle::ThinTrigger) {
      EXPECT_EQ(targetLog.triggerEnter, 1);
      EXPECT_EQ(targetLog.triggerExit, 1);
      EXPECT_GT(x, 10.0f);
    } else {
      EXPECT_EQ(ball.log->collisionEnter, 1);
      EXPECT_EQ(targetLog.collisionEnter, 1);
      EXPECT_LT(x, 5.3f) << "the ball is still in front";
      EXPECT_LT(ball.body->velocity().x, -0.2f * c.speed) << "and bounced back";
    }
  }
}

}  // namespace
