// Contacts and triggers: enter/stay/exit rules, the data a callback sees, and colliders leaving mid-contact.
#include <gtest/gtest.h>

#include <utility>

#include "platform/physics/PhysicsFixture.h"

using namespace eng;
using namespace physics_test;

namespace {

// Builds small scenes, advances them by whole fixed steps and compares the callback counts that
// each side's log has gathered. A log is added to the collider's object before the steps it is to
// witness, since it counts only what is delivered to it afterwards. Balls in the trigger tests
// have gravity switched off, so they stay or glide where the numbers put them. Some counts are
// checked with no step in between, which pins down that switching a collider off delivers its
// exits at once.
class PhysicsContacts : public PhysicsFixture {};

TEST_F(PhysicsContacts, StayArrivesEveryFixedStepWhileTouchingAndNeverWhilePaused) {
  auto& ground = Ground();
  ContactLog& groundLog = LogOn(ground);
  Ball ball = MakeBall({0, kBallRadius, 0});
  Steps(5);
  EXPECT_EQ(ball.log->collisionEnter, 1);
  // Only the frame list is emptied; the stay counter runs on, so its old value is kept for the
  // difference.
  ball.log->stayFrames.clear();
  const int staysBefore = ball.log->collisionStay;

  Steps(30);
  EXPECT_EQ(ball.log->collisionStay - staysBefore, 30);
  ASSERT_EQ(ball.log->stayFrames.size(), 30u);
  // One fixed step per frame means neighbouring entries differ by exactly 1. The count of 30 alone
  // would also accept two stays in one frame and none in another.
  for (size_t i = 1; i < ball.log->stayFrames.size(); ++i)
    EXPECT_EQ(ball.log->stayFrames[i], ball.log->stayFrames[i - 1] + 1);
  EXPECT_EQ(ball.log->collisionEnter, 1);
  EXPECT_EQ(ball.log->collisionExit, 0);
  EXPECT_EQ(groundLog.collisionStay, ball.log->collisionStay) << "both sides hear about it";

  const int total = ball.log->total();
  Time::SetTimeScale(0);
  Steps(20);
  EXPECT_EQ(ball.log->total(), total);
  Time::SetTimeScale(1);
  Steps(1);
  // Plus 1 is a single stay. An exit and a fresh enter after the pause would add at least 2.
  EXPECT_EQ(ball.log->total(), total + 1);

  // Several steps in one long frame give one stay each.
  runtime->Frame(0.1f);
  // 0.1 s holds five steps of 0.02 s: those five stays and the one just before make 6.
  EXPECT_EQ(ball.log->total(), total + 6);
}

TEST_F(PhysicsContacts, CollisionDataDescribesTheOtherSide) {
  auto& ground = Ground();
  ContactLog& groundLog = LogOn(ground);
  Ball ball = MakeBall({0, 1, 0});
  // Stops at the first enter, before later steps can change what was recorded; the limit of 100
  // steps ends the loop if no contact comes.
  for (int i = 0; i < 100 && ball.log->collisionEnter == 0; ++i) Steps(1);
  ASSERT_EQ(ball.log->collisionEnter, 1);

  const Collision& seenByBall = ball.log->enter;
  EXPECT_EQ(seenByBall.collider, &ground);
  EXPECT_EQ(seenByBall.gameObject, &ground.gameObject());
  EXPECT_EQ(seenByBall.rigidbody, nullptr);
  EXPECT_EQ(&seenByBall.transform(), &ground.transform());
  EXPECT_NEAR(seenByBall.normal.y, 1.0f, 1e-3f) << "points from the ground toward the ball";
  EXPECT_NEAR(seenByBall.point.y, 0.0f, 0.05f);
  // The fall is 1 - 0.22 = 0.78, which under a gravity of 9.81 ends near 3.9, so 3 leaves some
  // room.
  EXPECT_GT(seenByBall.relativeVelocity.y, 3.0f) << "the ground approaches the falling ball from below";

  const Collision& seenByGround = groundLog.enter;
  EXPECT_EQ(seenByGround.collider, ball.collider);
  EXPECT_EQ(seenByGround.rigidbody, ball.body);
  EXPECT_EQ(&seenByGround.transform(), &ball.object->transform());
  EXPECT_NEAR(seenByGround.normal.y, -1.0f, 1e-3f);
  EXPECT_LT(seenByGround.relativeVelocity.y, -3.0f);
}

TEST_F(PhysicsContacts, KinematicAndStaticCollidersNeverCollide) {
  auto& ground = Ground();
  ContactLog& groundLog = LogOn(ground);
  auto& keeper = Capsule("Keeper", {0, 0.8f, 0}, 0.3f, 2.0f, true);  // sunk into the ground
  auto& other = Capsule("Other", {0.3f, 0.8f, 0}, 0.3f, 2.0f, true);
  ContactLog& keeperLog = LogOn(keeper);
  LogOn(other);
  Steps(10);
  EXPECT_EQ(groundLog.total(), 0);
  EXPECT_EQ(keeperLog.total(), 0);
}

TEST_F(PhysicsContacts, BallPassingThroughATriggerEntersAndExitsOnce) {
  auto& goal = Box("GoalLine", {3, 1, 0}, {1, 2, 2}, true);
  ContactLog& goalLog = LogOn(goal);
  Ball ball = MakeBall({0, 1, 0});
  ball.body->SetUseGravity(false);
  ball.body->SetVelocity({5, 0, 0});
  Steps(100);
  EXPECT_EQ(goalLog.triggerEnter, 1);
  EXPECT_EQ(goalLog.triggerExit, 1);
  // The ball overlaps the box while its centre is between 2.28 and 3.72. At 0.1 per step that is
  // about 14 steps, well above 5.
  EXPECT_GE(goalLog.triggerStay, 5);
  EXPECT_EQ(goalLog.lastTrigger, ball.collider);
  EXPECT_EQ(ball.log->triggerEnter, 1);
  EXPECT_EQ(ball.log->triggerExit, 1);
  EXPECT_EQ(ball.log->lastTrigger, &goal);
  EXPECT_EQ(ball.log->collisionEnter, 0) << "a trigger does not collide";
  EXPECT_GT(ball.object->transform().position().x, 5.0f) << "and does not stop the ball";
}

TEST_F(PhysicsContacts, KinematicBodyMovedThroughATriggerByItsTransformEntersAndExitsOnce) {
  auto& zone = Box("Penalty", {0, 1, 0}, {2, 2, 2}, true);
  ContactLog& zoneLog = LogOn(zone);
  auto& player = Capsule("Player", {-3, 1, 0}, 0.3f, 1.8f, true);
  ContactLog& playerLog = LogOn(player);
  for (int i = 0; i < 60; ++i) {
    // The transform is moved, not the body, with a step after each move so that physics runs at
    // every position. The centre goes from -3 to 3 and overlaps the zone between -1.3 and 1.3.
    player.transform().Translate({0.1f, 0, 0}, Space::World);
    Steps(1);
  }
  EXPECT_EQ(zoneLog.triggerEnter, 1);
  EXPECT_EQ(zoneLog.triggerExit, 1);
  EXPECT_EQ(playerLog.triggerEnter, 1);
  EXPECT_EQ(playerLog.triggerExit, 1);
  EXPECT_EQ(playerLog.lastTrigger, &zone);
}

TEST_F(PhysicsContacts, StaticColliderInsideAStaticTriggerGivesNothing) {
  auto& zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
  ContactLog& zoneLog = LogOn(zone);
  // Post and inner box both overlap the zone, but none of the three has a rigid body, so overlap
  // alone must not produce a callback.
  auto& post = Capsule("Post", {0, 0, 0}, 0.06f, 2.0f, false);
  ContactLog& postLog = LogOn(post);
  auto& inner = Box("Inner", {0.5f, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
  ContactLog& innerLog = LogOn(inner);
  Steps(5);
  EXPECT_EQ(zoneLog.total() + postLog.total() + innerLog.total(), 0);
}

enum class Removal { DisableCollider, DeactivateObject, DestroyObject, DestroyCollider };

TEST_F(PhysicsContacts, ColliderLeavingWhileTouchingGivesExitToTheSurvivor) {
  const Removal cases[] = {Removal::DisableCollider, Removal::DeactivateObject, Removal::DestroyObject,
                           Removal::DestroyCollider};
  for (Removal removal : cases) {
    SCOPED_TRACE(static_cast<int>(removal));
    auto& zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
    ContactLog& zoneLog = LogOn(zone);
    Ball ball = MakeBall({0, 1, 0});
    ball.body->SetUseGravity(false);
    Steps(3);
    ASSERT_EQ(zoneLog.triggerEnter, 1);
    switch (removal) {
      case Removal::DisableCollider: ball.collider->SetEnabled(false); break;
      case Removal::DeactivateObject: ball.object->SetActive(false); break;
      case Removal::DestroyObject: runtime->Destroy(*ball.object); break;
      case Removal::DestroyCollider: runtime->Destroy(*ball.collider); break;
    }
    Steps(3);
    EXPECT_EQ(zoneLog.triggerExit, 1);
    const int total = zoneLog.total();
    Steps(3);
    EXPECT_EQ(zoneLog.total(), total) << "nothing more once it is gone";
    runtime->Destroy(zone.gameObject());
    // DestroyObject has already destroyed the ball, so it must not be destroyed twice. The other
    // cases have to clear it away before the next round puts a new ball in the same place.
    if (removal != Removal::DestroyObject) runtime->Destroy(*ball.object);
    Steps(1);
  }
}

TEST_F(PhysicsContacts, ReEnabledColliderEntersAgain) {
  auto& zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
  ContactLog& zoneLog = LogOn(zone);
  Ball ball = MakeBall({0, 1, 0});
  ball.body->SetUseGravity(false);
  Steps(2);
  zone.SetEnabled(false);
  // No step runs in between: the exit has to arrive from within SetEnabled.
  EXPECT_EQ(ball.log->triggerExit, 1) << "the ball hears that the zone went away";
  Steps(2);
  zone.SetEnabled(true);
  Steps(2);
  EXPECT_EQ(zoneLog.triggerEnter, 2);
  EXPECT_EQ(ball.log->triggerEnter, 2);
}

TEST_F(PhysicsContacts, CapsuleSwitchedOffAndOnAgainAndAgainTouchesAsAtFirst) {
  // A player's capsule switched off for a turn and back on, many times, with the ball resting against it.
  auto& capsule = Capsule("Player", {0, 1, 0}, 0.4f, 2.0f, true);
  ContactLog& capsuleLog = LogOn(capsule);
  // The centre is at 0.615 while the radii add up to 0.62, so the ball starts 0.005 deep in the
  // capsule.
  Ball ball = MakeBall({0.4f + kBallRadius - 0.005f, 1.0f, 0});
  ball.body->SetUseGravity(false);
  Steps(2);
  ASSERT_EQ(capsuleLog.collisionEnter, 1);
  // Each round adds one exit and one enter to the first enter: round 1 ends with 2 enters and 1
  // exit, round 5 with 6 and 5.
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE(round);
    // Earlier steps may have pushed the ball out, so it is put back at the same depth and at rest;
    // otherwise the next enter might not come.
    ball.body->SetPosition({0.4f + kBallRadius - 0.005f, 1.0f, 0});
    ball.body->SetVelocity(glm::vec3(0.0f));
    capsule.SetEnabled(false);
    EXPECT_EQ(capsuleLog.collisionExit, round);
    Steps(2);
    EXPECT_EQ(capsuleLog.collisionEnter, round) << "nothing while it is off";
    RaycastHit hit;
    // The hit is read only if the ray struck something, and only a hit on the capsule itself
    // counts as a failure.
    EXPECT_FALSE(world().Raycast({0, 1, -5}, {0, 0, 1}, hit, 10.0f) && hit.collider == &capsule);
    ball.body->SetPosition({0.4f + kBallRadius - 0.005f, 1.0f, 0});
    ball.body->SetVelocity(glm::vec3(0.0f));
    capsule.SetEnabled(true);
    Steps(2);
    EXPECT_EQ(capsuleLog.collisionEnter, round + 1);
    ASSERT_TRUE(world().Raycast({0, 1, -5}, {0, 0, 1}, hit, 10.0f));
    EXPECT_EQ(hit.collider, &capsule);
  }
}

TEST_F(PhysicsContacts, ColliderRegisteredAfterAnotherLeftIsWhatItSaysItIs) {
  // The record a trigger left behind serves a solid box registered next, and the other way round.
  auto& zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
  Steps(1);
  runtime->Destroy(zone.gameObject());
  Steps(1);
  auto& wall = Box("Wall", {0, 1, 3}, {4, 4, 0.4f});
  Ball ball = MakeBall({0, 1, 0});
  ball.body->SetUseGravity(false);
  ball.body->SetVelocity({0, 0, 6});
  for (int i = 0; i < 60 && ball.log->collisionEnter == 0; ++i) Steps(1);
  EXPECT_EQ(ball.log->collisionEnter, 1);
  EXPECT_EQ(ball.log->enter.collider, &wall);
  EXPECT_EQ(ball.log->triggerEnter, 0);
  EXPECT_LT(ball.object->transform().position().z, 3.0f) << "the wall stops the ball";

  wall.SetEnabled(false);
  auto& zone2 = Box("Zone2", ball.object->transform().position(), {1, 1, 1}, true);
  ContactLog& zoneLog = LogOn(zone2);
  Steps(2);
  EXPECT_EQ(zoneLog.triggerEnter, 1);
  EXPECT_EQ(ball.log->collisionEnter, 1) << "a trigger, not a solid";
}

TEST_F(PhysicsContacts, ExitCallbackSwitchingOffAnotherColliderGivesBothExits) {
  auto& a = Box("A", {0, 1, 0}, {2, 2, 2}, true);
  auto& b = Box("B", {0.5f, 1, 0}, {2, 2, 2}, true);
  ContactLog& aLog = LogOn(a);
  ContactLog& bLog = LogOn(b);
  Ball ball = MakeBall({0.2f, 1, 0});
  ball.body->SetUseGravity(false);
  Steps(2);
  ASSERT_EQ(aLog.triggerEnter, 1);
  ASSERT_EQ(bLog.triggerEnter, 1);
  struct OnExit : Component {
    Collider* target = nullptr;
    void OnTriggerExit(Collider&) override {
      // Clears target before the call, because SetEnabled delivers b's exit to this same method
      // while it is still running; the nested call then finds null and does nothing.
      if (target) std::exchange(target, nullptr)->SetEnabled(false);
    }
  };
  ball.object->AddComponent<OnExit>().target = &b;
  a.SetEnabled(false);
  EXPECT_EQ(aLog.triggerExit, 1);
  EXPECT_EQ(bLog.triggerExit, 1);
  EXPECT_EQ(ball.log->triggerExit, 2);
  Steps(2);
  EXPECT_EQ(ball.log->triggerEnter, 2) << "nothing new while both are off";
  // The target has been null since the first exit, so nothing switches b off this time.
  a.SetEnabled(true);
  b.SetEnabled(true);
  Steps(2);
  EXPECT_EQ(aLog.triggerEnter, 2);
  EXPECT_EQ(bLog.triggerEnter, 2);
}

TEST_F(PhysicsContacts, CallbacksMayDisableOrDestroyWhatTheyTouch) {
  // The goal trigger switches the ball and the net off from its enter callback. The net's enter was not
  // delivered yet, so it hears nothing at all; the goal hears the exit.
  auto& goal = Box("Goal", {0, 1, 0}, {2, 2, 2}, true);
  auto& net = Box("Net", {0.5f, 1, 0}, {2, 2, 2}, true);
  ContactLog& goalLog = LogOn(goal);
  ContactLog& netLog = LogOn(net);
  Ball ball = MakeBall({0.2f, 1, 0});
  ball.body->SetUseGravity(false);
  goalLog.onTriggerEnter = [&] {
    ball.object->SetActive(false);
    net.SetEnabled(false);
  };
  Steps(3);
  EXPECT_EQ(goalLog.triggerEnter, 1);
  EXPECT_EQ(goalLog.triggerExit, 1);
  EXPECT_EQ(netLog.total(), 0);
  Steps(3);
  // One enter and one exit; a stay in between would make 3.
  EXPECT_EQ(goalLog.total(), 2);
}

TEST_F(PhysicsContacts, ThrowingCallbackIsLoggedAndTheOtherSideStillHears) {
  struct Thrower : Component {
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("bad goal"); }
  };
  auto& zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
  zone.gameObject().AddComponent<Thrower>();
  Ball ball = MakeBall({0, 1, 0});
  ball.body->SetUseGravity(false);
  ExpectErrors();
  Steps(2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "bad goal"));
  // The exception is thrown on the zone's side, so the ball's count shows that its own callback
  // was still made.
  EXPECT_EQ(ball.log->triggerEnter, 1);
}

}  // namespace
