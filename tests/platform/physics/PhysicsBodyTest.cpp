// Rigid bodies: gravity and bounces, queued forces, per-step drag, kinematic and teleport moves, determinism.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Compare.h"
#include "platform/physics/PhysicsFixture.h"

using namespace eng;
using namespace physics_test;

namespace {

// Drives rigid bodies through fixed physics steps and checks the velocities, poses and contacts
// that result. A test builds its scene with the fixture's helpers, changes a body or its
// transform, calls Steps and reads the outcome from the body and from the object's transform,
// which have to agree. Much of the checking is about timing: forces wait for the next step, while
// poses written through the body show at once. The expected numbers are worked out from kStep, so
// they follow the step length, but the step counts and several fixed bounds do not.
class PhysicsBody : public PhysicsFixture {};

TEST_F(PhysicsBody, DroppedBallBouncesThenComesToRestOnTheGround) {
  Ground();
  Ball ball = MakeBall({0, 2, 0}, PhysicMaterial{0.8f, 0.6f, 0.0f});
  float lowest = 10, apexAfterBounce = 0;
  bool rising = false;
  int bounces = 0;
  float previousVy = 0;
  for (int i = 0; i < 400; ++i) {
    Steps(1);
    const float y = ball.object->transform().position().y;
    const float vy = ball.body->velocity().y;
    lowest = std::min(lowest, y);
    // A bounce is a flip from falling faster than 0.5 to rising faster than 0.5 between two steps,
    // so the small movements of a ball coming to rest are not counted.
    if (previousVy < -0.5f && vy > 0.5f) {
      ++bounces;
      rising = true;
    }
    // Recorded only between the first and the second bounce, which keeps the starting height of 2
    // out of the maximum.
    if (rising && bounces == 1) apexAfterBounce = std::max(apexAfterBounce, y);
    previousVy = vy;
  }
  EXPECT_GE(bounces, 2);
  // Average bounciness 0.4 with the ground: the first bounce rises to about 0.4^2 of the drop.
  EXPECT_GT(apexAfterBounce, kBallRadius + 0.15f);
  EXPECT_LT(apexAfterBounce, 1.5f);
  EXPECT_GT(lowest, kBallRadius - 0.05f) << "the ball sank into the ground";
  EXPECT_NEAR(ball.object->transform().position().y, kBallRadius, 0.02f);
  EXPECT_LT(glm::length(ball.body->velocity()), 0.05f);
  EXPECT_GE(ball.log->collisionEnter, 2);
}

// One force mode with its argument and the velocity change it must cause. Force is scaled by the
// step and divided by the mass, Impulse is only divided by the mass, Acceleration is only scaled
// by the step, and VelocityChange is taken as it is.
struct ForceCase {
  ForceMode mode;
  glm::vec3 argument;
  glm::vec3 expected;  // velocity change after one step
};

TEST_F(PhysicsBody, ForceModesChangeTheVelocityAtTheNextStepOnly) {
  const ForceCase cases[] = {
      {ForceMode::Force, {4000, 0, 0}, {4000 * kStep / kBallMass, 0, 0}},
      {ForceMode::Impulse, {0, 0, 2}, {0, 0, 2 / kBallMass}},
      {ForceMode::VelocityChange, {0, 3, 0}, {0, 3, 0}},
      {ForceMode::Acceleration, {50, 0, 0}, {50 * kStep, 0, 0}},
  };
  for (const ForceCase& c : cases) {
    Ball ball = MakeBall({0, 10, 0});
    ball.body->SetUseGravity(false);
    // A starting velocity that is not zero shows that the force adds to the motion instead of
    // replacing it.
    ball.body->SetVelocity({1, 0, 0});
    ball.body->AddForce(c.argument, c.mode);
    EXPECT_EQ(ball.body->velocity(), glm::vec3(1, 0, 0)) << "applied at the next step, not at once";
    Steps(1);
    const glm::vec3 v = ball.body->velocity() - glm::vec3(1, 0, 0);
    EXPECT_NEAR(v.x, c.expected.x, 1e-3f) << static_cast<int>(c.mode);
    EXPECT_NEAR(v.y, c.expected.y, 1e-3f) << static_cast<int>(c.mode);
    EXPECT_NEAR(v.z, c.expected.z, 1e-3f) << static_cast<int>(c.mode);
    const glm::vec3 after = ball.body->velocity();
    Steps(1);
    EXPECT_NEAR(glm::length(ball.body->velocity() - after), 0.0f, 1e-4f) << "a force lasts one step";
    // The next case puts its ball at the same place, so this one has to be gone first or the two
    // would overlap.
    runtime->Destroy(*ball.object);
    Steps(1);
  }
}

TEST_F(PhysicsBody, KinematicBodiesIgnoreForces) {
  Ball ball = MakeBall({0, 1, 0});
  ball.body->SetKinematic(true);
  ball.body->AddForce({4000, 0, 0});
  Steps(3);
  // Gravity was left on, so the exact comparison covers it as well as the force.
  EXPECT_EQ(ball.object->transform().position(), glm::vec3(0, 1, 0));
}

TEST_F(PhysicsBody, DragScalesTheVelocityEachStep) {
  // In the air, without gravity: exactly v *= 1 - drag * dt per step.
  Ball flying = MakeBall({0, 10, 0});
  flying.body->SetUseGravity(false);
  flying.body->SetDrag(2.0f);
  flying.body->SetVelocity({10, 0, 0});
  Steps(10);
  // With a step of 0.02 the factor is 1 - 2 * 0.02 = 0.96, and ten steps bring 10 down to about
  // 6.65.
  EXPECT_NEAR(flying.body->velocity().x, 10.0f * std::pow(1.0f - 2.0f * kStep, 10.0f), 1e-3f);

  // A drag of 1/dt or more stops the body in one step instead of reversing it.
  flying.body->SetDrag(100.0f);
  Steps(1);
  EXPECT_EQ(flying.body->velocity(), glm::vec3(0.0f));
}

TEST_F(PhysicsBody, DragSlowsARollingBallByTheFormula) {
  Ground();
  Ball ball = MakeBall({0, kBallRadius, 0});
  ball.body->SetDrag(0.5f);
  // Equal linear and angular drag shrink speed and spin by the same factor. The ball keeps rolling
  // without slipping, so ground friction has nothing to correct and the plain drag formula still
  // holds.
  ball.body->SetAngularDrag(0.5f);
  ball.body->SetVelocity({5, 0, 0});
  ball.body->SetAngularVelocity({0, 0, -5 / kBallRadius});  // rolling without slipping along +x
  Steps(50);
  const float expected = 5.0f * std::pow(1.0f - 0.5f * kStep, 50.0f);
  EXPECT_NEAR(ball.body->velocity().x, expected, expected * 0.02f);
  EXPECT_NEAR(ball.object->transform().position().y, kBallRadius, 0.01f);
  EXPECT_GT(ball.object->transform().position().x, 3.0f);
}

TEST_F(PhysicsBody, SlidingBallStartsRollingAndRollingFrictionStopsIt) {
  Ground(PhysicMaterial{0.0f, 0.6f, 0.0f});
  Ball free = MakeBall({0, kBallRadius, 0}, PhysicMaterial{0.0f, 0.6f, 0.0f});
  Ball braked = MakeBall({0, kBallRadius, 5}, PhysicMaterial{0.0f, 0.6f, 0.1f});
  for (Ball* b : {&free, &braked}) {
    // Angular drag would slow the spin, and through friction the ball, hiding the effect of
    // rolling friction that the two balls are compared for.
    b->body->SetAngularDrag(0);
    b->body->SetVelocity({5, 0, 0});
  }
  Steps(100);
  // A solid sphere launched without spin ends up rolling at 5/7 of its speed.
  const float v = free.body->velocity().x;
  // Friction that takes d from the speed adds 2.5 * d to the surface speed of a solid sphere. The
  // two meet when 5 - d = 2.5 * d, so d is about 1.43 and the ball rolls on at about 3.57.
  EXPECT_NEAR(v, 5.0f * 5.0f / 7.0f, 0.1f);
  EXPECT_NEAR(-free.body->angularVelocity().z * kBallRadius, v, 0.05f) << "rolling, not sliding";
  Steps(400);
  EXPECT_NEAR(free.body->velocity().x, v, 0.1f) << "without rolling friction or drag it keeps rolling";
  EXPECT_LT(glm::length(braked.body->velocity()), 0.05f);
  EXPECT_NEAR(braked.object->transform().position().y, kBallRadius, 0.01f);
}

TEST_F(PhysicsBody, DynamicBodyWritesItsPoseToTheTransform) {
  Ball ball = MakeBall({0, 10, 0});
  ball.body->SetUseGravity(false);
  ball.body->SetVelocity({1, 0, 0});
  // Any angular drag would leave the turn short of the 1 radian expected after 50 steps of 0.02 s.
  ball.body->SetAngularDrag(0);
  ball.body->SetAngularVelocity({0, 1, 0});
  Steps(50);
  EXPECT_NEAR(ball.object->transform().position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(glm::angle(ball.object->transform().rotation()), 1.0f, 1e-2f);
  EXPECT_NEAR(glm::length(ball.body->position() - ball.object->transform().position()), 0.0f, 1e-5f);
}

TEST_F(PhysicsBody, PositionWritesTeleportAndKeepTheVelocity) {
  Ball ball = MakeBall({0, 10, 0});
  ball.body->SetUseGravity(false);
  ball.body->SetVelocity({1, 0, 0});
  Steps(1);

  ball.body->SetPosition({5, 5, 5});
  EXPECT_EQ(ball.object->transform().position(), glm::vec3(5, 5, 5)) << "the transform moves too";
  EXPECT_EQ(ball.body->position(), glm::vec3(5, 5, 5));
  Steps(1);
  // The step after the teleport adds one step of the old velocity, 1 * 0.02, to the new place. The
  // jump itself must not count as motion.
  EXPECT_NEAR(ball.object->transform().position().x, 5.0f + kStep, 1e-4f);

  // Writing the transform of a dynamic body teleports it at the next step.
  ball.object->transform().SetPosition({-3, 2, 0});
  Steps(1);
  EXPECT_NEAR(ball.object->transform().position().x, -3.0f + kStep, 1e-4f);
  EXPECT_NEAR(ball.body->velocity().x, 1.0f, 1e-4f);

  const glm::quat turned = glm::angleAxis(1.0f, glm::vec3(0, 1, 0));
  ball.body->SetAngularVelocity({0, 0, 0});
  ball.body->SetRotation(turned);
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped.
  EXPECT_NEAR(std::abs(glm::dot(ball.object->transform().rotation(), turned)), 1.0f, 1e-5f);
  Steps(1);
  EXPECT_NEAR(std::abs(glm::dot(ball.body->rotation(), turned)), 1.0f, 1e-5f);
}

// SetPose is SetPosition and SetRotation in one teleport: whichever way the ball is moved, a ray cast right
// after finds it at the new place, and the body, its transform and the steps that follow agree bit for bit.
TEST_F(PhysicsBody, OnePoseTeleportIsTheSameAsAPositionAndARotationTeleport) {
  // What one run leaves behind, held as plain values because the next run destroys the runtime.
  // The ray point is taken before any step after the teleport, the other fields 20 steps later.
  struct Played {
    glm::vec3 rayPoint, position, transformPosition;
    glm::quat rotation, transformRotation;
  };
  const glm::vec3 to(4.0f, 1.0f, -2.0f);
  const glm::quat turn(0.9f, 0.3f, -0.2f, 0.1f);  // not of unit length: both ways normalize it
  // Plays the same scene in a fresh runtime, so two runs with the same kinematic flag differ only
  // in how the pose is written.
  auto play = [&](bool oneCall, bool kinematic) {
    runtime.reset();  // one runtime at a time
    runtime = std::make_unique<Runtime>(RuntimeConfig{});
    Ground();
    Ball ball = MakeBall({0, 3, 0});
    ball.body->SetKinematic(kinematic);
    ball.body->SetVelocity({1, 0, 0.5f});
    ball.body->SetAngularVelocity({0, 2, 1});
    // Steps before the teleport put the ball in motion, so there is an old pose that could show
    // through if the move were incomplete.
    Steps(3);
    if (oneCall) {
      ball.body->SetPose(to, turn);
    } else {
      ball.body->SetPosition(to);
      ball.body->SetRotation(turn);
    }
    Played p;
    RaycastHit hit;
    // No step runs between the teleport and this ray, so the query itself has to see the new pose.
    EXPECT_TRUE(Physics::Raycast(to + glm::vec3(0, 5, 0), {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, ball.collider) << "the ray meets the ball where it was just put";
    p.rayPoint = hit.point;
    Steps(20);
    p.position = ball.body->position();
    p.rotation = ball.body->rotation();
    p.transformPosition = ball.object->transform().position();
    p.transformRotation = ball.object->transform().rotation();
    return p;
  };
  for (const bool kinematic : {false, true}) {
    const Played one = play(true, kinematic), two = play(false, kinematic);
    EXPECT_TRUE(SameBits(one.rayPoint, two.rayPoint)) << kinematic;
    EXPECT_TRUE(SameBits(one.position, two.position)) << kinematic;
    EXPECT_TRUE(SameBits(one.rotation, two.rotation)) << kinematic;
    EXPECT_TRUE(SameBits(one.transformPosition, two.transformPosition)) << kinematic;
    EXPECT_TRUE(SameBits(one.transformRotation, two.transformRotation)) << kinematic;
    if (kinematic) {
      // Only the position is compared with its input; the rotation was normalized and no longer
      // has the bits of turn.
      EXPECT_TRUE(SameBits(one.position, to)) << "a kinematic ball stays where it was put";
    }
  }
}

TEST_F(PhysicsBody, KinematicBodyFollowsItsTransformAndPushesTheBall) {
  Ground();
  auto& keeper = Capsule("Keeper", {0, 1, 0}, 0.3f, 2.0f, true);
  RigidBody& body = *keeper.attachedRigidbody();
  Ball ball = MakeBall({1.2f, kBallRadius, 0});
  Steps(5);
  for (int i = 0; i < 40; ++i) {
    keeper.transform().Translate({0.05f, 0, 0}, Space::World);  // 2.5 units per second
    Steps(1);
  }
  EXPECT_NEAR(body.position().x, 2.0f, 1e-4f);
  // The velocity of a kinematic body comes from how far its transform moved in the step: 0.05 /
  // 0.02 = 2.5.
  EXPECT_NEAR(body.velocity().x, 0.05f / kStep, 1e-3f);
  EXPECT_GT(ball.object->transform().position().x, 2.0f + 0.3f) << "the ball was pushed ahead";
  EXPECT_GT(ball.body->velocity().x, 1.0f);
  EXPECT_GE(ball.log->collisionEnter, 1);

  // A jump of many units is a teleport: no velocity, so nothing is flung.
  keeper.transform().SetPosition({-40, 1, 0});
  // Taken as motion, these 42 units in one step would be 2100 units per second.
  Steps(1);
  EXPECT_EQ(body.velocity(), glm::vec3(0.0f));
}

TEST_F(PhysicsBody, SwitchingKinematicOffStartsFromRestAndTakesTheKick) {
  Ball ball = MakeBall({0, 1, 0});
  ball.body->SetUseGravity(false);
  ball.body->SetKinematic(true);
  for (int i = 0; i < 10; ++i) {
    ball.object->transform().Translate({0.1f, 0, 0}, Space::World);  // carried at 5 units per second
    Steps(1);
  }
  EXPECT_NEAR(ball.body->velocity().x, 5.0f, 1e-3f);
  // The carried velocity has to be dropped at the switch, so the next step shows only the kick:
  // nothing along x, and 400 * 0.02 / kBallMass along z.
  ball.body->SetKinematic(false);
  ball.body->AddForce({0, 0, 400});
  Steps(1);
  EXPECT_NEAR(ball.body->velocity().x, 0.0f, 1e-4f);
  EXPECT_NEAR(ball.body->velocity().z, 400 * kStep / kBallMass, 1e-2f);
  EXPECT_NEAR(ball.object->transform().position().x, 1.0f, 1e-4f);
}

TEST_F(PhysicsBody, BodyAddedOrRemovedLaterTakesOrReleasesTheColliders) {
  auto& o = runtime->CreateObject("Crate");
  o.transform().SetPosition({0, 5, 0});
  auto& box = o.AddComponent<BoxCollider>();
  Steps(10);
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
  EXPECT_EQ(o.transform().position().y, 5.0f) << "static without a body";

  auto& body = o.AddComponent<RigidBody>();
  // The collider changes hands as soon as the body is added, without waiting for a step.
  EXPECT_EQ(box.attachedRigidbody(), &body);
  Steps(10);
  const float fallen = o.transform().position().y;
  EXPECT_LT(fallen, 4.9f);

  // A child collider belongs to the parent's body.
  auto& child = runtime->CreateObject("Lid", &o.transform());
  auto& lid = child.AddComponent<SphereCollider>();
  EXPECT_EQ(lid.attachedRigidbody(), &body);

  body.SetEnabled(false);
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
  Steps(10);
  // Exact equality: a disabled body leaves the crate where it had fallen to, neither falling on
  // nor going back to its old height.
  EXPECT_EQ(o.transform().position().y, fallen);
  RaycastHit hit;
  // The test makes no ground, so only the crate's own colliders can stop this ray.
  EXPECT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit)) << "the colliders are back as static ones";
}

TEST_F(PhysicsBody, SameInputsGiveTheSameTrajectory) {
  // Builds the scene in the same order each time and moves the keeper by the step index, not by a
  // clock, so both runs get identical input. The ball's path is returned as copies and outlives
  // the runtime.
  auto run = [&] {
    runtime.reset();
    runtime = std::make_unique<Runtime>();
    Ground(PhysicMaterial{0.2f, 0.6f, 0.05f});
    Capsule("Post", {3, 1, 0.1f}, 0.06f, 2.0f, false);
    auto& keeper = Capsule("Keeper", {6, 0.9f, 0}, 0.3f, 1.8f, true);
    Ball ball = MakeBall({0, 0.5f, 0}, PhysicMaterial{0.6f, 0.5f, 0.02f});
    ball.body->AddForce({3000, 800, 150});
    std::vector<glm::vec3> path;
    for (int i = 0; i < 200; ++i) {
      keeper.transform().SetPosition({6, 0.9f, std::sin(i * 0.1f)});
      Steps(1);
      path.push_back(ball.object->transform().position());
    }
    return path;
  };
  const auto first = run();
  const auto second = run();
  ASSERT_EQ(first.size(), second.size());
  // Compared without a tolerance, since a tiny difference in one step can grow through later
  // contacts; the first step that differs ends the test.
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "step " << i;
}

}  // namespace
