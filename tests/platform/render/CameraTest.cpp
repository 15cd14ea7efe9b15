// Camera conversions in the engine's axes (+X right, +Y up, +Z forward): screen sides, depth, the
// inverse ray, agreement with the GL matrices the renderer draws with, and which camera is the main one.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/render/Camera.h"
#include "platform/device/Screen.h"
#include "support/EngineTest.h"

namespace {

using namespace eng;

// Builds cameras in a fresh runtime and checks their conversions against arithmetic that can be
// done by hand. SetUp fixes the screen at 800 by 600 before each test, so the centre is (400, 300)
// and a test that resizes the screen doesn't affect the next. MakeCamera places and aims a camera,
// and the tests then send points through it to the screen and back, or compare it with its GL
// matrices. Several tests repeat this over kPoses, so a conversion that holds just for an
// unrotated camera at the origin fails.
class CameraTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(800, 600);
  }
  // The position is set before LookAt because the direction depends on where the camera stands:
  // the third pose targets the origin, where an unplaced object might already be. Without a tag
  // the object keeps its default one, which the main camera test relies on.
  Camera& MakeCamera(glm::vec3 position, glm::vec3 lookAt, const char* tag = nullptr) {
    SceneObject& o = runtime->CreateObject("Camera");
    if (tag) o.SetTag(tag);
    o.transform().SetPosition(position);
    o.transform().LookAt(lookAt);
    return o.AddComponent<Camera>();
  }
};

// Camera poses: straight ahead, turned to look along +X, looking down on a pitch from behind and above.
struct Pose {
  glm::vec3 position, target;
};
const Pose kPoses[] = {
    {{0, 0, 0}, {0, 0, 1}},
    {{3, 1, -2}, {10, 1, -2}},
    {{0, 12, -20}, {0, 0, 0}},
};

TEST_F(CameraTest, PointsToTheCameraRightAndUpLandRightOfAndAboveTheCentre) {
  for (const Pose& pose : kPoses) {
    Camera& cam = MakeCamera(pose.position, pose.target);
    const Transform& t = cam.transform();
    SCOPED_TRACE(testing::Message() << "forward " << t.forward().x << "," << t.forward().y << "," << t.forward().z);
    const glm::vec3 ahead = pose.position + t.forward() * 10.0f;

    const glm::vec3 centre = cam.WorldToScreenPoint(ahead);
    EXPECT_NEAR(centre.x, 400, 1e-2);
    EXPECT_NEAR(centre.y, 300, 1e-2);
    EXPECT_NEAR(centre.z, 10, 1e-4) << "depth along the view axis";

    // Two units sideways at depth 10 is 2 / (10 * tan 30°) * 300, about 104 pixels, so x lands
    // near 504. The bound of 420 checks the side and a clear distance, not the exact scale.
    const glm::vec3 right = cam.WorldToScreenPoint(ahead + t.right() * 2.0f);
    EXPECT_GT(right.x, 420);
    EXPECT_NEAR(right.y, 300, 1e-2);
    const glm::vec3 up = cam.WorldToScreenPoint(ahead + t.up() * 2.0f);
    EXPECT_GT(up.y, 320);
    EXPECT_NEAR(up.x, 400, 1e-2);
    EXPECT_LT(cam.WorldToScreenPoint(pose.position - t.forward() * 5.0f).z, 0) << "behind is negative depth";
  }
  // In world terms: a camera at the origin looking along +Z sees +X on its right.
  Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 1});
  EXPECT_GT(cam.WorldToScreenPoint({1, 0, 5}).x, 400);
  EXPECT_LT(cam.WorldToScreenPoint({-1, 0, 5}).x, 400);
}

TEST_F(CameraTest, FieldOfViewIsVerticalAndAspectFollowsTheScreen) {
  Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 1});
  EXPECT_FLOAT_EQ(cam.fieldOfView, 60.0f);
  EXPECT_FLOAT_EQ(cam.aspect(), 800.0f / 600.0f);
  // The top edge of a 60 degree view at depth d is d * tan(30 degrees) up.
  const float edge = 10.0f * std::tan(glm::radians(30.0f));
  EXPECT_NEAR(cam.WorldToScreenPoint({0, edge, 10}).y, 600, 1e-2);
  // The half width at depth 10 is the half height times the aspect, 5.77 * 4/3 = 7.70, which must
  // reach the right edge at 800.
  EXPECT_NEAR(cam.WorldToScreenPoint({edge * cam.aspect(), 0, 10}).x, 800, 1e-2);

  // The same camera is used after the resize, so an aspect cached at creation would fail here. The
  // unchanged edge point still meets the top, now at 800.
  Screen::SetSize(600, 800);
  EXPECT_FLOAT_EQ(cam.aspect(), 0.75f);
  EXPECT_NEAR(cam.WorldToScreenPoint({0, edge, 10}).y, 800, 1e-2);
}

TEST_F(CameraTest, ScreenPointToRayInvertsWorldToScreenPoint) {
  const glm::vec3 points[] = {{0, 0, 15}, {4, -1, 8}, {-6, 3, 30}, {1, 0.5f, 2}};
  for (const Pose& pose : kPoses) {
    Camera& cam = MakeCamera(pose.position, pose.target);
    for (glm::vec3 local : points) {
      const glm::vec3 p = cam.transform().TransformPoint(local);
      const glm::vec3 screen = cam.WorldToScreenPoint(p);
      // Only x and y go in, so the depth is lost and the ray must cover all depths at that pixel.
      const Ray ray = cam.ScreenPointToRay({screen.x, screen.y});
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
      EXPECT_NEAR(cam.WorldToScreenPoint(ray.origin).z, cam.nearClipPlane, 1e-4f) << "starts on the near plane";
      // The dot product is a distance along the ray only because the direction has unit length, as
      // checked above.
      const float along = glm::dot(p - ray.origin, ray.direction);
      EXPECT_GT(along, 0);
      EXPECT_LT(glm::length(ray.GetPoint(along) - p), 1e-3f) << "passes through the point";
      // Here the depth in screen.z is passed too, so one point comes back instead of a ray.
      const glm::vec3 back = cam.ScreenToWorldPoint(screen);
      EXPECT_LT(glm::length(back - p), 1e-3f);
    }
  }
}

TEST_F(CameraTest, GlMatricesAgreeWithTheScreenConversion) {
  for (const Pose& pose : kPoses) {
    Camera& cam = MakeCamera(pose.position, pose.target);
    // Changing the angle from its default of 60 shows that both the matrices and the screen
    // conversion read the current field.
    cam.fieldOfView = 45;
    const glm::vec3 p = cam.transform().TransformPoint({2, -1, 12});
    const glm::vec4 clip = cam.projection() * cam.view() * glm::vec4(p, 1);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    const glm::vec3 screen = cam.WorldToScreenPoint(p);
    EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * 800, screen.x, 1e-2);
    EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * 600, screen.y, 1e-2);
    EXPECT_NEAR(clip.w, screen.z, 1e-4) << "GL depth w is the distance in front";
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);
  }
}

TEST_F(CameraTest, MainIsTheFirstActiveTaggedCameraElseTheFirstActive) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& plain = MakeCamera({0, 0, 0}, {0, 0, 1});
  EXPECT_EQ(Camera::main(), &plain);
  // The tagged camera is created second, so its win shows that the tag outranks creation order.
  Camera& tagged = MakeCamera({0, 0, 0}, {0, 0, 1}, "MainCamera");
  EXPECT_EQ(Camera::main(), &tagged);
  tagged.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &plain);
  // Enabled again first, so that the inactive object alone accounts for the next result.
  tagged.SetEnabled(true);
  tagged.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), &plain);
}

}  // namespace
