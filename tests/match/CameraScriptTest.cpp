// The match camera: trailing the ball or the user's carrier by a per-frame share of the gap, the snap
// when the carrier loses the ball, standing still outside play, and the view behind a corner taker.
// Also the shadow decal that lies flat whatever its parent does.
#include <gtest/gtest.h>

#include <cmath>

#include "match/Camera_Script.h"
#include "match/EnvironmentFixture.h"
#include "match/Shadow_Script.h"

using namespace env_test;

namespace {

// The camera component sits on the director's object, so the director's transform is the camera's
// position and view, and the tests place and read it there. The ball is kinematic and each test
// sets its owner and place by hand, then runs frames and compares the camera with a position
// worked out from the offsets. One player of each side is present, because whose player has the
// ball decides what is followed.
class CameraScript : public EnvironmentTest {
 protected:
  void SetUp() override {
    EnvironmentTest::SetUp();
    runtime->Build([&] {
      ball = &MakeBall({0.0f, kBallRadius, 0.0f});
      director = &MakeDirector(ball);
      camera = &director->gameObject().AddComponent<Camera_Script>();
      camera->target = &ball->gameObject();
      camera->ballTargetOffsetPos = kBallOffset;
      camera->playerTargetOffsetPos = kPlayerOffset;
      // Raises the point looked at above the player's position, which the carrier test checks.
      camera->yOffsetForPlayer = 1.5f;
      mine = &MakePlayer("PlayerTeam1", "Ace", {5.0f, 0.0f, 5.0f}, ball, director);
      theirs = &MakePlayer("OponentTeam", "Rock", {-5.0f, 0.0f, 5.0f}, ball, director);
    });
    ball->body()->SetKinematic(true);  // the tests move it by hand
    Frames(1);
  }

  glm::vec3 CameraAt() const { return director->transform().position(); }
  void PutCamera(glm::vec3 p) { director->transform().SetPosition(p); }

  // The two offsets differ in height and distance, so comparing the offset in use shows which view
  // the camera has chosen.
  static constexpr glm::vec3 kBallOffset{0.0f, 12.0f, -18.0f};
  static constexpr glm::vec3 kPlayerOffset{0.0f, 9.0f, -13.0f};
  Sphere* ball = nullptr;
  InGameState_Script* director = nullptr;
  Camera_Script* camera = nullptr;
  Player_Script* mine = nullptr;
  Player_Script* theirs = nullptr;
};

// The share is per frame and not per second, so the distance covered in one second depends on the
// frame rate. After 30 frames it is 1 - 0.95^30, about 79 %, and after 60 frames about 95 %.
TEST_F(CameraScript, ClosesFivePercentOfTheGapEachFrameWhateverTheFrameTime) {
  for (const float fps : {30.0f, 60.0f}) {
    ball->transform().SetPosition({0.0f, kBallRadius, 0.0f});
    // The camera starts exactly at its resting place for the old ball position, so the gap is the
    // ball's 10 unit jump along x and the first frame covers 0.5 of it.
    PutCamera(kBallOffset + glm::vec3(0.0f, kBallRadius, 0.0f));
    ball->transform().SetPosition({10.0f, kBallRadius, 0.0f});  // a sudden jump of the target
    const glm::vec3 desired = ball->transform().position() + kBallOffset;
    const glm::vec3 from = CameraAt();
    runtime->RunFrames(1, 1.0f / fps);
    EXPECT_NEAR(glm::distance(CameraAt(), from + (desired - from) * 0.05f), 0.0f, 1e-4f);
    runtime->RunFrames(static_cast<int>(fps) - 1, 1.0f / fps);
    // Projects the way travelled onto the way to go, which gives the covered share as a number
    // from 0 to 1.
    const float covered = glm::dot(CameraAt() - from, glm::normalize(desired - from)) / glm::distance(desired, from);
    EXPECT_NEAR(covered, 1.0f - std::pow(0.95f, fps), 1e-3f) << fps;
    // It looks at the ball.
    EXPECT_GT(glm::dot(director->transform().forward(), glm::normalize(ball->transform().position() - CameraAt())),
              0.9999f);
  }
}

TEST_F(CameraScript, FollowsOnlyTheUsersCarrierAndSnapsBackWhenHeLosesTheBall) {
  // A computer dribbler is never followed.
  ball->owner = &theirs->gameObject();
  Frames(1);
  EXPECT_EQ(camera->target.get(), &ball->gameObject());
  EXPECT_EQ(camera->targetOffsetPos, kBallOffset);

  ball->owner = &mine->gameObject();
  // Thirty frames let the camera trail for a while. The look direction has to be right even though
  // the position has not fully caught up with the carrier.
  Frames(30);
  EXPECT_EQ(camera->target.get(), &mine->gameObject());
  EXPECT_EQ(camera->targetOffsetPos, kPlayerOffset);
  const glm::vec3 look = mine->transform().position() + glm::vec3(0.0f, 1.5f, 0.0f);
  EXPECT_GT(glm::dot(director->transform().forward(), glm::normalize(look - CameraAt())), 0.9999f);

  // He loses it: the camera jumps to exactly his view, then trails the ball from there in the same frame.
  mine->transform().SetPosition({8.0f, 0.0f, 9.0f});
  ball->transform().SetPosition({2.0f, kBallRadius, 20.0f});
  ball->owner.reset();
  Frames(1);
  // The expected place takes two steps. The snap puts the camera at (8, 9, -4), then 5 % of the
  // gap to the ball's view is added: x goes from 8 towards 2 and ends at 7.7, z from -4 towards 2
  // and ends at -3.7. Trailing from the old camera place instead would give another result.
  const glm::vec3 snap = glm::vec3(8.0f, 0.0f, 9.0f) + kPlayerOffset;
  const glm::vec3 desired = ball->transform().position() + kBallOffset;
  EXPECT_NEAR(glm::distance(CameraAt(), snap + (desired - snap) * 0.05f), 0.0f, 1e-4f);
  EXPECT_EQ(camera->target.get(), &ball->gameObject());
}

TEST_F(CameraScript, WithUseOnlyBallTheUsersDribbleIsNotFollowed) {
  camera->useOnlyBall = true;
  // The same owner makes the camera switch to him in the test above, so here the flag alone keeps
  // it on the ball.
  ball->owner = &mine->gameObject();
  Frames(5);
  EXPECT_EQ(camera->target.get(), &ball->gameObject());
}

TEST_F(CameraScript, StandsStillDuringTheGoalPauseThrowInsAndSetUps) {
  for (const InGameState s : {InGameState::GOAL, InGameState::KICK_OFF, InGameState::THROW_BAND,
                              InGameState::THROW_BAND_AIMING, InGameState::THROW_BAND_REMOVING, InGameState::CORNER,
                              InGameState::CORNER_REMOVING_2, InGameState::THROW_GATE}) {
    director->state = s;
    // Keeps the phase from timing out and moving on while the camera is being watched.
    director->timeToChangeState = 100.0f;
    const glm::vec3 at = CameraAt();
    // A new ball position for each phase leaves a gap that a trailing camera would start to close.
    ball->transform().SetPosition({-7.0f, kBallRadius, 3.0f + static_cast<float>(s)});
    Frames(3);
    // Compared exactly, since even one trailing frame would shift the camera.
    EXPECT_EQ(CameraAt(), at) << static_cast<int>(s);
  }
  // The goal-kick run-up trails again.
  director->state = InGameState::THROW_GATE_RUN;
  // The ball is still away from the camera's resting place, so one frame of trailing must move it.
  const glm::vec3 at = CameraAt();
  Frames(1);
  EXPECT_NE(CameraAt(), at);
}

TEST_F(CameraScript, StandsBehindTheCornerTaker) {
  mine->transform().SetPosition({25.5f, 0.0f, 39.5f});
  // Turns the taker off the world axes. The expected place, 15 units behind and 3 above him, then
  // only fits if the camera uses his own forward and up directions.
  mine->transform().LookAt({0.0f, 0.0f, 30.0f});
  // The camera finds the corner taker through this reference, the same one throw-ins use.
  director->candidateTothrowBand = &mine->gameObject();
  director->timeToChangeState = 100.0f;
  for (const InGameState s : {InGameState::CORNER_AIMING, InGameState::CORNER_REMOVING}) {
    director->state = s;
    Frames(1);
    const eng::Transform& t = mine->transform();
    EXPECT_NEAR(glm::distance(CameraAt(), t.position() - t.forward() * 15.0f + t.up() * 3.0f), 0.0f, 1e-4f);
    EXPECT_GT(glm::dot(director->transform().forward(), glm::normalize(ball->transform().position() - CameraAt())),
              0.9999f);
  }
}

class Shadow : public EnvironmentTest {};

TEST_F(Shadow, TheDecalLiesFlatInTheWorldWhateverItsParentDoes) {
  eng::SceneObject& parent = runtime->CreateObject("Keeper");
  eng::SceneObject& decal = runtime->CreateObject("Shadow", &parent.transform());
  decal.AddComponent<Shadow_Script>();
  // Tilted about all three axes, so a decal that inherited any part of the rotation would fail.
  parent.transform().SetEulerAngles({10.0f, 75.0f, 20.0f});
  Frames(1);
  const glm::quat expected = eng::EulerToQuat({-90.0f, 0.0f, 0.0f});
  // A quaternion and its negative describe the same rotation, so the absolute value of the dot
  // product is compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(decal.transform().rotation(), expected)), 1.0f, 1e-5f);
  // Turning the parent again after the first frame shows that the decal is corrected continuously
  // and not just once at the start.
  parent.transform().Rotate({0.0f, 1.0f, 0.0f}, 40.0f);
  Frames(1);
  EXPECT_NEAR(std::abs(glm::dot(decal.transform().rotation(), expected)), 1.0f, 1e-5f);
}

}  // namespace
