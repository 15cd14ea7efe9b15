// The small actors of the mini-game on their own: the kicker, the dummies, the ball, the rating and the
// level file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "minigame/FootballMini.h"
#include "minigame/HumanTarget.h"
#include "minigame/MiniGameLevels.h"
#include "minigame/PlayerMiniGame.h"
#include "minigame/PracticePage.h"
#include "minigame/SoccerMiniBall.h"
#include "platform/anim/Animator.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Assets.h"
#include "platform/path/BezierSpline.h"
#include "platform/path/PathFollower.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace {

using MiniActors = EngineTest;

// The five-goal rows walk across each border between the words: up to 5 balls is Incredible, 6 and
// 7 Amazing, 8 and 9 Good, 10 Poor. The row with 4 balls covers fewer balls than goals, and the
// one-goal rows show that the goal count matters too: 6 balls are Amazing for five goals but Poor
// for one.
TEST(MiniRating, FollowsTheTableOfBallsOverGoals) {
  struct Case {
    int balls, goals;
    const char* word;
  };
  for (const Case& c : {Case{5, 5, "Incredible"}, Case{4, 5, "Incredible"}, Case{6, 5, "Amazing"}, Case{7, 5, "Amazing"},
                        Case{8, 5, "Good"}, Case{9, 5, "Good"}, Case{10, 5, "Poor"}, Case{1, 1, "Incredible"},
                        Case{6, 1, "Poor"}})
    EXPECT_STREQ(PracticePage::Rating(c.balls, c.goals), c.word) << c.balls << " balls for " << c.goals;
}

TEST_F(MiniActors, TheKickerWalksBackWithMoveBackUntilWithinAFifthOfAUnit) {
  PlayerMiniGame* kicker = nullptr;
  eng::Animator* anim = nullptr;
  runtime->Build([&] {
    eng::SceneObject& mark = runtime->CreateObject("Mark");
    eng::SceneObject& ball = runtime->CreateObject("RunUpEnd");
    ball.transform().SetPosition({0.0f, 0.0f, 3.0f});
    eng::SceneObject& o = runtime->CreateObject("Kicker");
    anim = &o.AddComponent<eng::Animator>();
    anim->SetController("minigame/kicker");
    kicker = &o.AddComponent<PlayerMiniGame>();
    kicker->anim = anim;
    kicker->moveBackPoint = &mark;
    kicker->moveTowardPoint = &ball;
    kicker->forwardSpeed = 0.0f;
  });
  // The mark is never positioned, so it stays at the origin and the kicker's z is its distance
  // from it. The two values sit on either side of the limit: 0.2 still counts as arrived, 0.21
  // does not.
  for (const auto& [distance, walking] : {std::pair{0.2f, false}, std::pair{0.21f, true}}) {
    kicker->transform().SetPosition({0.0f, 0.0f, distance});
    kicker->MoveBack();
    Frames(1);
    EXPECT_EQ(anim->GetBool("MoveBack"), walking) << distance;
  }
  // The run-up reaches the ball exactly and stops there.
  kicker->forwardSpeed = 6.0f;
  // The last pass above left the kicker walking back, so the kick itself has to end that, and the
  // flag is checked before another frame runs.
  kicker->KickTheBall();
  EXPECT_FALSE(kicker->moveBack);
  Frames(3);
  EXPECT_EQ(anim->currentStateName(), "corner_kick");
  // From about z = 0.21 at 6 u/s the run-up needs roughly half a second, so a second leaves time
  // to overshoot. Steps of 0.1 would go from 2.91 to 3.01, so the exact comparison below holds
  // only if the last step is cut short at the target.
  Frames(60);
  EXPECT_EQ(kicker->transform().position(), glm::vec3(0.0f, 0.0f, 3.0f));
  EXPECT_FALSE(anim->GetBool("MoveBack"));
}

TEST_F(MiniActors, DummiesJumpForEachBallOrPatrolAndAPatrolWithOneSpotStaysOnIt) {
  HumanTarget *jumper = nullptr, *patrol = nullptr, *still = nullptr;
  runtime->Build([&] {
    const auto spot = [&](glm::vec3 at) {
      eng::SceneObject& s = runtime->CreateObject("Spot");
      s.transform().SetPosition(at);
      return eng::Ref<eng::SceneObject>(&s);
    };
    jumper = &runtime->CreateObject("Jumper").AddComponent<HumanTarget>();
    jumper->listOfPositions = {spot({-2, 0, 8}), spot({2, 0, 8})};
    patrol = &runtime->CreateObject("Patrol").AddComponent<HumanTarget>();
    patrol->style = eTargetStyle::petrol;
    patrol->dodgeSpeed = 3.0f;
    patrol->listOfPositions = {spot({4, 0, 10})};
    still = &runtime->CreateObject("Still").AddComponent<HumanTarget>();
    still->style = eTargetStyle::petrol;
    still->dodgeSpeed = 0.0f;
    still->listOfPositions = {spot({4, 0, 10})};
  });
  Frames(30);
  EXPECT_EQ(jumper->transform().position(), glm::vec3(0.0f)) << "it moves only when a ball is loaded";
  int left = 0;
  // No frame runs between the calls, so each one must put the dummy on a spot at once; an x of
  // exactly 2 or -2 rules out stopping in between. An even choice gives about 20 lefts in 40, and
  // the wide bounds below only rule out a strong preference for one side.
  for (int i = 0; i < 40; ++i) {
    jumper->OnBallLoad();
    left += jumper->transform().position().x < 0.0f;
    ASSERT_EQ(std::abs(jumper->transform().position().x), 2.0f);
  }
  EXPECT_GT(left, 5);
  EXPECT_LT(left, 35);
  patrol->OnBallLoad();  // nothing for a patrol
  // The spot is about 10.8 units from the origin, some 3.6 s at 3 u/s. Five seconds therefore
  // cover the walk and over a second of waiting, in which a patrol with nowhere else to go must
  // not drift. The one with zero speed never leaves the origin.
  Frames(300);
  EXPECT_EQ(patrol->transform().position(), glm::vec3(4.0f, 0.0f, 10.0f));
  EXPECT_EQ(still->transform().position(), glm::vec3(0.0f));
}

TEST_F(MiniActors, ABallIsSentBackByABlockerOnlyWhileOnItsCurve) {
  // A bare controller: the ball's follower decides whether a touch counts.
  FootballMini* controller = nullptr;
  eng::SceneObject* ball = nullptr;
  eng::SceneObject* blocker = nullptr;
  runtime->Build([&] {
    eng::SceneObject& pathObject = runtime->CreateObject("Path");
    auto& path = pathObject.AddComponent<eng::BezierSpline>();
    eng::SceneObject& a = runtime->CreateObject("A");
    eng::SceneObject& b = runtime->CreateObject("B");
    b.transform().SetPosition({0, 0, 10});
    path.points = {&a, &b};
    ball = &runtime->CreateObject("Ball");
    // Without gravity the ball keeps its height once it is off the curve, so it still meets the
    // blocker's volume in the second half of the test.
    ball->AddComponent<eng::RigidBody>().SetUseGravity(false);
    ball->AddComponent<eng::SphereCollider>().SetRadius(0.2f);
    auto& follower = ball->AddComponent<eng::PathFollower>();
    follower.spline = &path;
    follower.speed = 5.0f;
    ball->AddComponent<SoccerMiniBall>();
    blocker = &runtime->CreateObject("DummyGoalCollider");
    blocker->transform().SetPosition({0, 0, 5});
    auto& box = blocker->AddComponent<eng::BoxCollider>();
    box.SetSize({2, 2, 0.5f});
    // As a trigger the box reports the touch but does not push the ball, so any reversal comes
    // from the hit handling and not from a physical bounce.
    box.SetTrigger(true);
    controller = &runtime->CreateObject("FootballMini").AddComponent<FootballMini>();
  });
  // The controller without its scene does nothing on its own; its hit handler is what the ball calls.
  controller->SetEnabled(false);
  auto* follower = ball->GetComponent<eng::PathFollower>();
  follower->onPathCompleted.Add(*follower, [] {});
  controller->soccerBall = ball;
  Frames(90);  // 1.5 s at 5 u/s: through the blocker at z = 5
  EXPECT_FALSE(follower->enabled()) << "the controller stopped the curve";
  // The curve carried the ball at only 5 u/s, so this speed shows a hard shot back, not merely a
  // stop or a gentle rebound.
  EXPECT_LT(ball->GetComponent<eng::RigidBody>()->velocity().z, -50.0f);

  // Off its curve the same ball goes through the blocker's volume untouched.
  ball->GetComponent<eng::RigidBody>()->SetPosition({0, 0, 8});
  // One second at -5 takes the ball from z = 8 to about 3, past the blocker. The follower is still
  // disabled from the first hit, which is what makes this touch not count.
  ball->GetComponent<eng::RigidBody>()->SetVelocity({0, 0, -5});
  Frames(60);
  EXPECT_LT(ball->transform().position().z, 4.0f) << "through the blocker at z = 5";
  EXPECT_LT(ball->GetComponent<eng::RigidBody>()->velocity().z, 0.0f);
  EXPECT_GT(ball->GetComponent<eng::RigidBody>()->velocity().z, -10.0f) << "not sent back again";
}

// The assets folder is a process-wide setting. Write points it at a temporary folder, and TearDown
// must put it back or later tests would look for their assets there.
class MiniLevelFile : public testing::Test {
 protected:
  void TearDown() override { eng::AppPaths::SetAssetsDir(saved); }
  void Write(const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(dir.path()) / "minigame");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a load can read it. Each call replaces the previous text.
    std::ofstream(std::filesystem::path(dir.path()) / "minigame" / "levels.json") << text;
    eng::AppPaths::SetAssetsDir(dir.path());
  }
  // Read while the fixture is constructed, before a test body can call Write, so it holds the
  // folder to return to.
  std::string saved = eng::AppPaths::AssetsDir();
  test::TempDir dir;
};

TEST_F(MiniLevelFile, TheShippedLevelsRiseInDifficulty) {
  const MiniGameLevels levels = MiniGameLevels::Load();
  ASSERT_GE(levels.levels.size(), 7u) << "at least 6 playable levels after the unused level 0";
  int patrols = 0;
  // Starts at 2 because each level is compared with the one before it and level 0 is not played.
  // Patrols in level 1 are therefore not counted.
  for (size_t i = 2; i < levels.levels.size(); ++i) {
    const MiniLevelData &prev = levels.levels[i - 1], &l = levels.levels[i];
    // More goals may get more time, but never more time per goal.
    EXPECT_GE(l.toGoal, prev.toGoal) << i;
    EXPECT_GE(l.dummies.size(), prev.dummies.size()) << i;
    // The small margin lets an equal pace pass the strict comparison: 60 s for 2 goals followed by
    // 90 s for 3 is 30 s per goal both times.
    EXPECT_LT(static_cast<float>(l.timer) / static_cast<float>(l.toGoal),
              static_cast<float>(prev.timer) / static_cast<float>(prev.toGoal) + 1e-3f) << i;
    for (const MiniDummyData& d : l.dummies) patrols += d.style == 1;
  }
  // The checks in the loop would also accept levels that all ask for the same number of goals;
  // this one demands a real rise.
  EXPECT_GT(levels.levels.back().toGoal, levels.levels[1].toGoal);
  EXPECT_GT(patrols, 3);
}

TEST_F(MiniLevelFile, AFaultyFileFailsWithOneLineNamingTheFileAndThePlace) {
  struct Case {
    const char* text;
    const char* place;
  };
  // An empty object fills index 0 in all rows but the first, so the fault lies in the second level
  // and the message must give index 1. The place is matched as a substring, so a bare key is
  // enough where no full path is expected.
  const Case cases[] = {
      {R"({"levels": [{"toGoal": 1, "timer": 60}]})", "levels"},
      {R"({"levels": [{}, {"toGoal": 0, "timer": 60}]})", "levels[1].toGoal"},
      {R"({"levels": [{}, {"toGoal": 1, "timer": 999999}]})", "levels[1].timer"},
      {R"({"levels": [{}, {"dummies": [{"style": 7, "spots": [{"x": 0, "z": 9}]}]}]})", "levels[1].dummies[0].style"},
      {R"({"levels": [{}, {"dummies": [{"spots": []}]}]})", "levels[1].dummies[0].spots"},
      {R"({"levels": [{}, {"dummies": [{"spots": [{"x": 400, "z": 9}]}]}]})", "levels[1].dummies[0].spots[0]"},
      {R"({"levels": [{}, {"dummies": [{"dodgeSpeed": -1, "spots": [{"x": 0, "z": 9}]}]}]})", "dodgeSpeed"},
      {R"({"levels": [{}, {"timer": "sixty"}]})", "timer"},
  };
  for (const Case& c : cases) {
    Write(c.text);
    try {
      MiniGameLevels::Load();
      // Reached only if the load did not throw. The failure is not fatal, so the remaining rows
      // still run.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const eng::AssetError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("levels.json"), std::string::npos) << message;
      EXPECT_NE(message.find(c.place), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

}  // namespace
