// Triggers and bodies in the shapes the match uses: capsules lifted by a centre offset, turned trigger volumes,
// triggers carried by bodies or by moving parents, and kinematic bodies far from the ball.
#include <gtest/gtest.h>

#include "platform/physics/PhysicsFixture.h"

using namespace eng;
using namespace physics_test;

namespace {

class PhysicsTriggers : public PhysicsFixture {
 protected:
  /// A kinematic player standing on its transform's point, its capsule lifted by a centre offset.
  CapsuleCollider& Player(const char* name, glm::vec3 at) {
    auto& c = Capsule(name, at, 0.3f, 1.8f, true);
    c.SetCenter({0, 0.9f, 0});
    return c;
  }

  Ball FloatingBall(glm::vec3 at, PhysicMaterial material = {}) {
    Ball b = MakeBall(at, material);
    b.body->SetUseGravity(false);
    return b;
  }
};

TEST_F(PhysicsTriggers, OffsetCapsuleEntersWhereItsShapeIsNotWhereItsTransformIs) {
  // A volume from 1.5 to 3 units up: the lifted capsule (0 to 1.8) reaches into it, a centred one does not.
  auto& high = Box("High", {0, 2.25f, 0}, {2, 1.5f, 2}, true);
  ContactLog& highLog = LogOn(high);
  auto& lifted = Player("Lifted", {-3, 0, 0});
  auto& centred = Capsule("Centred", {-3, 0, 0.5f}, 0.3f, 1.8f, true);
  ContactLog& liftedLog = LogOn(lifted);
  ContactLog& centredLog = LogOn(centred);
  for (int i = 0; i < 60; ++i) {
    lifted.transform().Translate({0.1f, 0, 0}, Space::World);
    centred.transform().Translate({0.1f, 0, 0}, Space::World);
    Steps(1);
  }
  EXPECT_EQ(liftedLog.triggerEnter, 1);
  EXPECT_EQ(liftedLog.triggerExit, 1);
  EXPECT_EQ(centredLog.total(), 0);
  EXPECT_EQ(highLog.triggerEnter, 1);
  EXPECT_EQ(highLog.lastTrigger, &lifted);
}

TEST_F(PhysicsTriggers, UnturnedVolumeMeetsWhatReachesItsInsideNotWhatOnlyItsBoundsMeet) {
  // A volume standing on the ground, 4 x 2 x 4: bodies on its floor, at its faces, by its edges and corners.
  auto& zone = Box("Volume", {0, 1, 0}, {4, 2, 4}, true);
  ContactLog& zoneLog = LogOn(zone);
  struct Case {
    const char* where;
    glm::vec3 at;  // a kinematic sphere of radius 0.5
    bool meets;
  };
  const Case cases[] = {
      {"on its floor, well inside", {0, 0.5f, 0}, true},
      {"on its floor, touching its side from within", {1.5f, 0.5f, 0}, true},
      {"on the ground just past a side", {2.45f, 0.5f, 0}, true},
      {"on the ground beside a side", {2.55f, 0.5f, 1}, false},
      {"off a vertical edge, its bounds over both faces", {2.4f, 1, 2.4f}, false},
      {"into a vertical edge", {2.3f, 1, 2.3f}, true},
      {"off a top corner, its bounds over three faces", {2.3f, 2.3f, 2.3f}, false},
      {"under its floor, level with it", {0, -0.5f, 0}, false},
      {"lying on its roof", {0, 2.45f, 1.9f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    auto& o = runtime->CreateObject("Mover");
    o.transform().SetPosition(c.at);
    o.AddComponent<RigidBody>().SetKinematic(true);
    o.AddComponent<SphereCollider>().SetRadius(0.5f);
    const int before = zoneLog.triggerEnter;
    Steps(2);
    EXPECT_EQ(zoneLog.triggerEnter - before, c.meets ? 1 : 0);
    runtime->Destroy(o);
    Steps(1);
  }
}

TEST_F(PhysicsTriggers, TurnedTriggerCountsItsShapeNotItsBounds) {
  // A 2x2 volume turned 45 degrees: its bounds reach 1.41 along x and z, its faces only 1 along the diagonals.
  auto& zone = Box("Diamond", {0, 1, 0}, {2, 2, 2}, true);
  zone.transform().SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
  ContactLog& zoneLog = LogOn(zone);
  auto& player = Player("Player", {3, 0, 1.2f});
  for (int i = 0; i < 18; ++i) {
    player.transform().Translate({-0.1f, 0, 0}, Space::World);
    Steps(1);
  }
  ASSERT_NEAR(player.transform().position().x, 1.2f, 1e-4f);  // inside the bounds, 0.4 off the face
  EXPECT_EQ(zoneLog.total(), 0);
  player.transform().SetPosition({0.9f, 0, 0.9f});  // 0.27 off the face: the capsule's radius reaches in
  Steps(1);
  EXPECT_EQ(zoneLog.triggerEnter, 1);
}

TEST_F(PhysicsTriggers, TriggersOnBodiesMeetStaticSolidsAndOtherBodiesTriggersOnce) {
  auto& scannerObject = runtime->CreateObject("Scanner");
  scannerObject.AddComponent<RigidBody>().SetKinematic(true);
  auto& scanner = scannerObject.AddComponent<SphereCollider>();
  scanner.SetTrigger(true);
  ContactLog& scannerLog = LogOn(scanner);
  // A second trigger on the same body, overlapping the first: parts of one body never report each other.
  auto& wing = runtime->CreateObject("Wing", &scannerObject.transform());
  wing.transform().SetLocalPosition({0.3f, 0, 0});
  auto& wingBox = wing.AddComponent<BoxCollider>();
  wingBox.SetTrigger(true);
  ContactLog& wingLog = LogOn(wingBox);

  auto& wall = Box("Wall", {3, 0, 0}, {1, 1, 1});
  ContactLog& wallLog = LogOn(wall);
  auto& other = Capsule("Other", {-3, 0, 0}, 0.3f, 1.0f, true);
  other.SetTrigger(true);
  ContactLog& otherLog = LogOn(other);

  Steps(2);
  EXPECT_EQ(scannerLog.total(), 0);
  EXPECT_EQ(wingLog.total(), 0);
  scannerObject.transform().SetPosition({3, 0, 0});
  Steps(2);
  EXPECT_EQ(wallLog.triggerEnter, 2) << "one for each of the scanner's triggers";
  EXPECT_EQ(wallLog.triggerStay, 2);
  scannerObject.transform().SetPosition({-3, 0, 0});
  Steps(2);
  EXPECT_EQ(wallLog.triggerExit, 2);
  EXPECT_EQ(otherLog.triggerEnter, 2);
  EXPECT_EQ(otherLog.triggerStay, 2);
  scannerObject.transform().SetPosition({0, 5, 0});
  Steps(1);
  EXPECT_EQ(otherLog.triggerExit, 2);
  EXPECT_EQ(wingLog.triggerEnter, 2);
  EXPECT_EQ(wingLog.triggerExit, 2);
  EXPECT_EQ(wingLog.lastTrigger, &other);
}

TEST_F(PhysicsTriggers, ChangesBetweenStepsReachTheTriggerTests) {
  // Between two steps a volume is moved, reparented, resized or switched, or another one comes; the next step
  // sees the change, however many quiet steps came before. The ball floats at x = 5, the volume starts at 0.
  enum class Change { Move, MoveParent, ScaleParent, Reparent, Resize, SwitchOffAndOn, NewVolume, TurnSolid };
  const Change cases[] = {Change::Move,   Change::MoveParent,     Change::ScaleParent, Change::Reparent,
                          Change::Resize, Change::SwitchOffAndOn, Change::NewVolume,   Change::TurnSolid};
  for (Change change : cases) {
    SCOPED_TRACE(static_cast<int>(change));
    auto& holder = runtime->CreateObject("Holder");
    auto& mover = runtime->CreateObject("Mover");
    mover.transform().SetPosition({5, 0, 0});
    BoxCollider& zone = Box("Zone", {0, 1, 0}, {1, 1, 1}, true);
    zone.transform().SetParent(&holder.transform());
    ContactLog& zoneLog = LogOn(zone);
    Ball ball = FloatingBall({5, 1, 0});
    Steps(20);  // quiet steps: nothing touches
    ASSERT_EQ(zoneLog.total(), 0);
    BoxCollider* other = nullptr;
    switch (change) {
      case Change::Move: zone.transform().SetPosition({5, 1, 0}); break;
      case Change::MoveParent: holder.transform().SetPosition({5, 0, 0}); break;
      case Change::ScaleParent: holder.transform().SetLocalScale({11, 1, 1}); break;
      case Change::Reparent: zone.transform().SetParent(&mover.transform(), false); break;
      case Change::Resize: zone.SetSize({11, 1, 1}); break;
      case Change::SwitchOffAndOn:
        zone.SetEnabled(false);
        Steps(3);
        zone.transform().SetPosition({5, 1, 0});
        zone.SetEnabled(true);
        break;
      case Change::NewVolume: other = &Box("Other", {5, 1, 0}, {1, 1, 1}, true); break;
      case Change::TurnSolid:
        zone.transform().SetPosition({5, 1, 0});
        Steps(3);
        zone.SetTrigger(false);
        break;
    }
    Steps(1);
    if (change == Change::NewVolume) {
      EXPECT_EQ(ball.log->triggerEnter, 1);
      EXPECT_EQ(ball.log->lastTrigger, other);
    } else if (change == Change::TurnSolid) {
      EXPECT_EQ(zoneLog.triggerExit, 1) << "a solid now, it leaves the trigger tests";
      const int triggerCalls = zoneLog.triggerEnter + zoneLog.triggerStay;
      Steps(3);
      EXPECT_EQ(zoneLog.triggerEnter + zoneLog.triggerStay, triggerCalls);
      EXPECT_EQ(ball.log->collisionEnter, 1) << "and the ball collides with it";
    } else {
      EXPECT_EQ(zoneLog.triggerEnter, 1);
      EXPECT_EQ(ball.log->triggerEnter, 1);
      // And back: the next step sees it leave.
      zone.SetEnabled(false);
      Steps(1);
      EXPECT_EQ(ball.log->triggerExit, 1);
    }
    runtime->Destroy(holder);
    runtime->Destroy(mover);
    runtime->Destroy(zone.gameObject());
    runtime->Destroy(*ball.object);
    if (other) runtime->Destroy(other->gameObject());
    Steps(1);
  }
}

TEST_F(PhysicsTriggers, StaticTriggerFollowsItsParentsPoseAndScale) {
  auto& goal = runtime->CreateObject("Goal");
  auto& inside = runtime->CreateObject("Inside", &goal.transform());
  inside.transform().SetLocalPosition({0, 1, 0});
  auto& box = inside.AddComponent<BoxCollider>();
  box.SetSize({2, 2, 2});
  box.SetTrigger(true);
  ContactLog& log = LogOn(box);
  Ball ball = FloatingBall({0, 1, 0});
  Steps(2);
  EXPECT_EQ(log.triggerEnter, 1);
  goal.transform().SetPosition({10, 0, 0});
  Steps(1);
  EXPECT_EQ(log.triggerExit, 1);
  goal.transform().SetPosition({0, 0, 0});
  Steps(1);
  EXPECT_EQ(log.triggerEnter, 2);
  goal.transform().SetLocalScale({0.1f, 0.1f, 0.1f});  // the box shrinks to 0.2 around y = 0.1
  Steps(1);
  EXPECT_EQ(log.triggerExit, 2);
  EXPECT_EQ(ball.log->triggerExit, 2);
}

TEST_F(PhysicsTriggers, OffsetKinematicCapsulePushesTheBallAndKeepsItsOwnPose) {
  auto& player = Player("Player", {0, 0, 0});
  RigidBody& body = *player.attachedRigidbody();
  Ball ball = FloatingBall({1.2f, 0.9f, 0});  // level with the capsule's middle
  Steps(5);
  for (int i = 0; i < 40; ++i) {
    player.transform().Translate({0.05f, 0, 0}, Space::World);
    Steps(1);
  }
  EXPECT_NEAR(body.position().x, 2.0f, 1e-5f) << "the body's pose, not its capsule's";
  EXPECT_NEAR(body.position().y, 0.0f, 1e-5f);
  EXPECT_NEAR(body.velocity().x, 0.05f / kStep, 1e-3f);
  EXPECT_GT(ball.object->transform().position().x, 2.0f + 0.3f);
  ASSERT_GE(ball.log->collisionEnter, 1);
  EXPECT_EQ(ball.log->enter.rigidbody, &body);
  EXPECT_GT(ball.log->enter.normal.x, 0.99f) << "from the player toward the ball";
  EXPECT_NEAR(ball.log->enter.point.y, 0.9f, 0.02f);

  // Rays meet the capsule where the offset puts it, also once the body turns.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, &player);
  EXPECT_NEAR(hit.point.y, 1.8f, 1e-3f);
  player.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));  // lying along +z
  Steps(1);
  EXPECT_NEAR(glm::length(body.rotation() * glm::vec3(0, 1, 0) - glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
  ASSERT_TRUE(Physics::Raycast({2, 5, 1.5f}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, &player);
  EXPECT_NEAR(hit.point.y, 0.3f, 1e-3f);
}

TEST_F(PhysicsTriggers, KinematicBodyFarFromTheBallStillAnswersRaysAndStopsTheBall) {
  auto& keeper = Capsule("Keeper", {30, 1, -3}, 0.3f, 1.8f, true);
  ContactLog& keeperLog = LogOn(keeper);
  Ball ball = FloatingBall({0, 1, 0}, PhysicMaterial{0.5f, 0.5f, 0.0f});
  ball.body->SetVelocity({20, 0, 0});
  for (int i = 0; i < 30; ++i) {
    keeper.transform().Translate({0, 0, 0.1f}, Space::World);  // strolls to the line of the shot
    Steps(1);
  }
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({30, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, &keeper);
  EXPECT_FALSE(Physics::Raycast({30, 5, -3}, {0, -1, 0}, hit)) << "no trace where it stood";
  Steps(60);
  EXPECT_EQ(keeperLog.collisionEnter, 1);
  EXPECT_LT(ball.body->velocity().x, 0.0f) << "the shot bounced off";
  EXPECT_LT(ball.object->transform().position().x, 30.0f);
}

TEST_F(PhysicsTriggers, KinematicBodyThatRanAwayFromTheBallLeavesNothingBehind) {
  auto& player = Capsule("Player", {0, 1, 0.6f}, 0.3f, 1.8f, true);  // just clear of the ball
  ContactLog& playerLog = LogOn(player);
  Ball ball = FloatingBall({0, 1, 0});
  Steps(2);
  for (int i = 0; i < 10; ++i) {
    player.transform().Translate({0, 0, 3.0f}, Space::World);  // off along +z, 30 units in all
    Steps(1);
  }
  ball.body->SetVelocity({0, 0, 20});  // down the path it ran, stopping well short of where it is
  Steps(40);
  EXPECT_EQ(playerLog.total(), 0);
  EXPECT_EQ(ball.log->total(), 0);
  EXPECT_NEAR(ball.object->transform().position().z, 16.0f, 0.1f);
}

}  // namespace
