// Ray casts, collider sizes under scale and rotation, and collider settings changed while running.
#include <gtest/gtest.h>

#include "platform/physics/PhysicsFixture.h"

using namespace eng;
using namespace physics_test;

namespace {

// Places colliders and probes them with rays, so the hit point shows where the simulated surface
// really is. Where a test changes a transform or a shape, it runs a step before the next ray so
// that the change reaches the simulation. Sizes are also read from the collider's bounds, which
// are checked without a step. The hit structure is reused between rays and is read after a ray
// that hit.
class PhysicsQuery : public PhysicsFixture {};

TEST_F(PhysicsQuery, RaycastHitsTheNearestColliderWithinTheDistance) {
  auto& wall = Box("Wall", {0, 0, 10}, {4, 4, 1});
  auto& zone = Box("Zone", {0, 0, 5}, {4, 4, 1}, true);
  RaycastHit hit;
  // The direction has length 2, yet the distance comes back in world units: the wall's near face
  // is at 10 - 0.5 = 9.5. The nearer zone is passed over because it is a trigger.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
  EXPECT_EQ(hit.collider, &wall);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

  // The face at 9.5 lies just beyond a reach of 9.4 and just within 9.6.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 9.4f));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 9.6f));

  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, true));
  EXPECT_EQ(hit.collider, &zone) << "triggers when asked";
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit)) << "no direction, no hit";

  wall.SetEnabled(false);
  // No step runs in between: a disabled collider drops out of ray casts at once.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

TEST_F(PhysicsQuery, RaycastNamesTheColliderOfABody) {
  Ball ball = MakeBall({0, 5, 0});
  auto& hand = runtime->CreateObject("Hand", &ball.object->transform());
  hand.transform().SetLocalPosition({2, 0, 0});
  // The child has no body of its own, so its box belongs to the ball's body. A hit must still name
  // the single collider, while attachedRigidbody leads to the shared body.
  auto& handBox = hand.AddComponent<BoxCollider>();
  handBox.SetSize({0.5f, 0.5f, 0.5f});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, ball.collider);
  EXPECT_NEAR(hit.distance, 5 - kBallRadius, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({2, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, &handBox);
  EXPECT_EQ(hit.collider->attachedRigidbody(), ball.body);
}

TEST_F(PhysicsQuery, StaticColliderFollowsAWriteToAnyLinkOfItsChainAfterQuietSteps) {
  // Stand > Arm > Part holds the box; each write comes after steps in which nothing moved.
  auto& stand = runtime->CreateObject("Stand");
  auto& arm = runtime->CreateObject("Arm", &stand.transform());
  auto& part = runtime->CreateObject("Part", &arm.transform());
  auto& other = runtime->CreateObject("Other");
  other.transform().SetPosition({0, 0, 20});
  auto& box = part.AddComponent<BoxCollider>();
  box.SetSize({1, 1, 1});
  struct Case {
    const char* write;
    std::function<void()> apply;
    glm::vec3 at;  // where the box's top face is now
  };
  // The writes add up, so their order matters. The root goes to x = 5 and the arm 4 further along
  // z; the quarter turn about y swings that offset onto x, giving 5 + 4 = 9. Scaling y by 4 lifts
  // the top from 0.5 to 2. The new parent places the box at z = 20 with its scale kept, and moving
  // the old root must then change nothing.
  const Case cases[] = {
      {"the root's position", [&] { stand.transform().SetPosition({5, 0, 0}); }, {5, 0.5f, 0}},
      {"the middle's local position", [&] { arm.transform().SetLocalPosition({0, 0, 4}); }, {5, 0.5f, 4}},
      {"the root's rotation",
       [&] { stand.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))); },
       {9, 0.5f, 0}},
      {"its own scale", [&] { part.transform().SetLocalScale({1, 4, 1}); }, {9, 2, 0}},
      {"its parent", [&] { part.transform().SetParent(&other.transform(), false); }, {0, 2, 20}},
      {"its old root again", [&] { stand.transform().SetPosition({0, 0, 0}); }, {0, 2, 20}},
  };
  glm::vec3 was(0, 0.5f, 0);
  Steps(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.write);
    c.apply();
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(c.at + glm::vec3(0, 10, 0), {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &box);
    EXPECT_NEAR(hit.point.y, c.at.y, 1e-3f);
    // The old spot is tested only after a sideways move larger than the box's width of 1. When
    // only the scale changes, the box still stands there and the ray would rightly hit it.
    if (glm::abs(was.x - c.at.x) + glm::abs(was.z - c.at.z) > 1.0f) {
      EXPECT_FALSE(Physics::Raycast(was + glm::vec3(0, 10, 0), {0, -1, 0}, hit)) << "nothing left where it was";
    }
    was = c.at;
    // Lets the scene come to rest again, so each write has to be noticed after steps without
    // movement.
    Steps(3);
  }
}

TEST_F(PhysicsQuery, CapsuleDirectionChangesWhileRunning) {
  // Covers a capsule without a body and one on a kinematic body.
  for (bool kinematic : {false, true}) {
    SCOPED_TRACE(kinematic);
    auto& capsule = Capsule("Bar", {0, 0, 0}, 0.5f, 4.0f, kinematic);
    capsule.SetDirection(0);
    Steps(1);
    RaycastHit hit;
    // Lying along x, the capsule reaches 4 / 2 = 2 to each side and its end cap is centred at 2 -
    // 0.5 = 1.5, so the top there is exactly the radius, 0.5.
    ASSERT_TRUE(Physics::Raycast({1.5f, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    EXPECT_NEAR(capsule.bounds().size.x, 4.0f, 1e-4f);

    capsule.SetDirection(1);
    Steps(1);
    // Upright, it is only 0.5 wide to each side, so the ray at x = 1.5 must miss.
    EXPECT_FALSE(Physics::Raycast({1.5f, 5, 0}, {0, -1, 0}, hit));
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    EXPECT_NEAR(capsule.bounds().size.y, 4.0f, 1e-4f);

    capsule.SetDirection(2);
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, -1}, hit));
    EXPECT_NEAR(hit.point.z, 2.0f, 1e-3f);
    // Removed, with a step to take effect, so the next round's capsule does not share its place
    // with this one.
    runtime->Destroy(capsule.gameObject());
    Steps(1);
  }
}

TEST_F(PhysicsQuery, ScaleAndRotationApplyToSizesAndBounds) {
  auto& root = runtime->CreateObject("Root");
  root.transform().SetLocalScale({2, 2, 2});
  auto& o = runtime->CreateObject("Box", &root.transform());
  o.transform().SetLocalScale({1, 0.5f, 1});
  auto& box = o.AddComponent<BoxCollider>();
  box.SetSize({1, 2, 3});
  box.SetCenter({0, 1, 0});
  Bounds b = box.bounds();
  // Each size is the box size times both scales: 1 * 2 * 1 = 2, 2 * 2 * 0.5 = 2 and 3 * 2 * 1 = 6.
  // The centre offset scales as well: 1 * 0.5 * 2 = 1.
  EXPECT_NEAR(b.size.x, 2, 1e-4f);
  EXPECT_NEAR(b.size.y, 2, 1e-4f);
  EXPECT_NEAR(b.size.z, 6, 1e-4f);
  EXPECT_NEAR(b.center.y, 1, 1e-4f);
  EXPECT_TRUE(b.Contains({0.9f, 1.9f, 2.9f}));
  EXPECT_FALSE(b.Contains({1.1f, 1, 0}));

  o.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  b = box.bounds();
  // A quarter turn about y swaps the extents along x and z.
  EXPECT_NEAR(b.size.x, 6, 1e-4f);
  EXPECT_NEAR(b.size.z, 2, 1e-4f);

  auto& s = runtime->CreateObject("Sphere");
  s.transform().SetPosition({10, 0, 0});
  s.transform().SetLocalScale({1, 3, 1});
  auto& sphere = s.AddComponent<SphereCollider>();
  EXPECT_NEAR(sphere.bounds().size.x, 3, 1e-4f) << "a sphere grows with its largest scale";

  auto& c = runtime->CreateObject("Capsule");
  c.transform().SetPosition({-10, 0, 0});
  c.transform().SetLocalScale({2, 1, 1});
  auto& capsule = c.AddComponent<CapsuleCollider>();
  EXPECT_NEAR(capsule.bounds().size.x, 2, 1e-4f) << "radius 0.5 scaled by 2";
  EXPECT_NEAR(capsule.bounds().size.y, 2, 1e-4f) << "height 2 clamped to the new diameter";

  // The simulated shape follows the scale too, also when it changes after the collider was made.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100.0f));
  EXPECT_EQ(hit.collider, &box);
  // The centre is at 1 and half the height is 1, so the top is at 2. The sphere and capsule stand
  // 10 units to either side, clear of this ray.
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
  root.transform().SetLocalScale({1, 1, 1});
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100.0f));
  // With the root's scale back at 1, the height is 2 * 0.5 = 1 around a centre at 0.5, so the top
  // drops to 1.
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
}

TEST_F(PhysicsQuery, GravityCanBeChanged) {
  // Would fail if gravity changed by an earlier test were still in force.
  EXPECT_EQ(Physics::gravity(), glm::vec3(0, -9.81f, 0));
  Physics::SetGravity({0, 0, 5});
  Ball ball = MakeBall({0, 0, 0});
  Steps(10);
  // Ten steps of 0.02 seconds at 5 units per second squared give 5 * 0.2 = 1.
  EXPECT_NEAR(ball.body->velocity().z, 1.0f, 1e-3f);
  EXPECT_NEAR(ball.body->velocity().y, 0.0f, 1e-5f);
}

}  // namespace
