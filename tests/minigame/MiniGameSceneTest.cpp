// The shooting mini-game played in its real scene: the level clock, swipes, shots, goals and result pages.
#include <cmath>

#include "menus/PausePage.h"
#include "minigame/HumanTarget.h"
#include "minigame/MiniFixture.h"
#include "minigame/PlayerMiniGame.h"
#include "platform/device/Screen.h"
#include "platform/path/PathFollower.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/UiSystem.h"

using namespace minitest;

namespace {

/// Removes the level's dummies from the line of fire (tests that place their own).
void ClearDummies(FootballMiniLevelManager& level) {
  // An entry may be empty, so it is tested before use. The dummies are switched off, not erased,
  // so the list keeps its length and its indices.
  for (auto& t : level.humanTargets)
    if (t) t->gameObject().SetActive(false);
}

// Each case starts over with Open, so a goal count of 1 belongs to that case's own shot. The
// second case flips the update order, because swipe, path and ball must give the same result
// whichever component steps first.
TEST_F(MiniFixture, AStraightSwipeEndsWhereTheFingerWasReleasedAndScores) {
  struct Case {
    float x;
    bool reversed;  // the game must not depend on the order of per-frame steps between components
  };
  for (const auto [x, reversed] : {Case{1.8f, false}, Case{-3.0f, true}, Case{0.0f, false}}) {
    SCOPED_TRACE("release at x " + std::to_string(x) + (reversed ? ", per-frame steps reversed" : ""));
    Open(1);
    // The setting belongs to the runtime, and Open builds a new one, so it has to follow Open in
    // every pass.
    runtime->SetReverseUpdateOrder(reversed);
    ClearDummies(level());
    CloseTargetPage();
    UntilBall();
    const glm::vec3 release{x, 0.0f, 21.0f};
    // One leg in eight steps: z goes 3.5, 6, 8.5 and so on up to 21, 2.5 further per frame, while
    // x covers an eighth of the release's offset each time.
    Swipe({{0.0f, 0.0f, 1.0f}, release});
    EXPECT_FALSE(mini().allowSwipe);
    // The end point takes x and z from the release on the ground, but its height is a constant 2,
    // so the ball arrives above the grass.
    const glm::vec3 end = mini().endPointBezier->transform().position();
    EXPECT_NEAR(end.x, release.x, 0.05f);
    EXPECT_NEAR(end.z, release.z, 0.05f);
    EXPECT_FLOAT_EQ(end.y, 2.0f);

    eng::SceneObject& ball = *mini().soccerBall;
    auto* follower = ball.GetComponent<eng::PathFollower>();
    float nearest = 1e9f;
    // The follower is off before the kick as well as after the curve. Without this latch the wait
    // would end on its first check, with the ball still on its spot.
    bool flew = false;
    ASSERT_TRUE(Until([&] {
      const glm::vec3 p = ball.transform().position();
      // Distance over the ground only, with the ball's height left out. It is sampled once per
      // frame, so the true closest pass can fall between two samples; the tolerance below leaves
      // room for that.
      nearest = std::min(nearest, std::hypot(p.x - release.x, p.z - release.z));
      flew = flew || follower->enabled();
      return flew && !follower->enabled();
    }, 10.0f));
    EXPECT_LT(nearest, 0.44f) << "the ball passes within a ball's width of the release point";
    // Checked in the very frame the follower stops, with no extra wait: a release at z 21 lies
    // inside the goal, so the score has to come during the curve.
    EXPECT_EQ(mini().currentGoals, 1);
  }
}

TEST_F(MiniFixture, ACurvedSwipeBendsAroundADummyThatStopsAStraightOne) {
  Open(1);
  CloseTargetPage();
  UntilBall();
  HumanTarget& dummy = *level().humanTargets.at(0);
  // On the line x = 0 between ball and goal, so a straight shot must meet it and a curve has to
  // swing out around it.
  dummy.transform().SetPosition({0.0f, 0.0f, 10.0f});

  // Straight at the goal through the dummy: the shot stops on it and comes back.
  Swipe({{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 21.0f}});
  // Bound to the object now, because soccerBall names a different ball once the next one is
  // brought out.
  eng::SceneObject& first = *mini().soccerBall;
  // A follower that is off could also mean that the kick has not come yet. The demand for z beyond
  // 5 rules that out, since a waiting ball lies near z 0.
  ASSERT_TRUE(Until([&] { return !first.GetComponent<eng::PathFollower>()->enabled() && first.transform().position().z > 5.0f; }, 5.0f));
  EXPECT_LT(first.transform().position().z, 10.0f);
  EXPECT_LT(first.GetComponent<eng::RigidBody>()->velocity().z, -40.0f) << "sent straight back";
  EXPECT_EQ(mini().currentGoals, 0);

  UntilBall();
  ASSERT_EQ(mini().balls.size(), 2u);
  // Set again so that the second shot meets the dummy on the same spot, whatever the first shot or
  // the time between did to it.
  dummy.transform().SetPosition({0.0f, 0.0f, 10.0f});
  Swipe({{0.0f, 0.0f, 1.0f}, {4.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 21.0f}});
  EXPECT_NEAR(mini().middlePointBezier->transform().position().x, 4.0f, 0.1f) << "the farthest sideways point";
  eng::SceneObject& second = *mini().soccerBall;
  // Measured in the frames where the ball is between z 9.5 and 10.5. If no frame falls into that
  // band the value stays 0 and the check after the flight fails, so a missed measurement cannot
  // pass for a wide curve.
  float passing = 0.0f;  // the ball's side distance from the dummy as it passes it
  ASSERT_TRUE(Until([&] {
    const glm::vec3 p = second.transform().position();
    if (std::abs(p.z - 10.0f) < 0.5f) passing = std::max(passing, std::abs(p.x));
    return mini().currentGoals == 1;
  }, 10.0f));
  EXPECT_GT(passing, 2.0f);
}

TEST_F(MiniFixture, TheLevelClockHoldsWhileTheGoalPageIsOpenAndRunsOutIntoTheTimeUpPage) {
  Open(1);
  EXPECT_EQ(mini().textTarget->text(), "Goal - 1");
  EXPECT_EQ(mini().textGoal->text(), "0/1");
  ASSERT_EQ(level().timer, 60);
  // Five seconds of game time pass with the page open, yet the clock loses one frame: 60 - 1/64 =
  // 59.98, shown as 59.
  Seconds(5.0f);
  EXPECT_EQ(mini().textTimer->text(), "00:59") << "the full time less one frame, floored";
  EXPECT_FALSE(mini().soccerBall) << "no ball while the page is open";
  CloseTargetPage();
  Seconds(10.0f);
  EXPECT_EQ(mini().textTimer->text(), "00:49");
  // With the 10 seconds before, 61 seconds have run since the page closed, which is past the 60 of
  // the level whatever the few frames spent on taps add.
  Seconds(51.0f);
  EXPECT_TRUE(TimeUpShown());
  EXPECT_EQ(mini().textTimer->text(), "00:00") << "the running clock's format";
  EXPECT_FALSE(mini().helpDraw->activeSelf());
  const size_t balls = mini().balls.size();
  Seconds(10.0f);
  EXPECT_EQ(mini().balls.size(), balls) << "no ball after time up";
  // Losing leaves the stored level alone; that is what lets Retry load the same level from the
  // profile.
  EXPECT_EQ(GameData::GetLevel(), 1);
  ASSERT_FALSE(eng::Analytics::Events().empty());
  const eng::ProgressionEvent& fail = eng::Analytics::Events().back();
  EXPECT_EQ(fail.status, eng::ProgressionStatus::Fail);
  EXPECT_EQ(fail.progression01, "Level1");
  EXPECT_EQ(fail.progression02, "GlobalLevel1");

  // Retry plays the same level again in a fresh scene.
  const int loads = runtime->sceneLoads();
  // The tap reloads the scene, so references into the old one end here. The checks after it go
  // through the static instance again and reach the new scene's objects.
  Tap(mini().timeUpPage->buttonRety);
  Frames(1);
  EXPECT_EQ(runtime->sceneLoads(), loads + 1);
  EXPECT_EQ(FootballMini::intance->currentLevel.get(), FootballMini::intance->listOfMiniLevel[1].get());
  EXPECT_TRUE(mini().targetPage->activeSelf());

  // The video button leaves only through a granted reward; without one the page stays.
  Open(1);
  // Opened by hand to save running the clock down; the button is what is under test here.
  mini().timeUpPage->gameObject().SetActive(true);
  Frames(1);
  Tap(mini().timeUpPage->buttonPlayMatch);
  Frames(3);
  EXPECT_TRUE(TimeUpShown());
  EXPECT_EQ(runtime->activeScene(), kFootballMiniScene);
}

TEST_F(MiniFixture, ASwipeShorterThanATenthOfTheScreenShowsTheHint) {
  Open(1);
  ClearDummies(level());
  CloseTargetPage();
  UntilBall();
  auto& input = runtime->Get<eng::InputSystem>();
  const glm::vec2 from = ScreenOf({0.0f, 0.0f, 3.0f});
  // 72 pixels, so the two drags are 71 and 72 long. Both go straight up the screen, which makes
  // the height difference the whole length.
  const float tenth = 0.1f * 720.0f;
  // The short drag has to come first: it leaves the ball waiting, so the same ball serves the
  // second drag, which uses it up.
  for (const float length : {tenth - 1.0f, tenth}) {
    input.PushPointer(0, from, true);
    Frames(1);
    input.PushPointerMove(0, from + glm::vec2(0.0f, length));
    Frames(1);
    input.PushPointer(0, from + glm::vec2(0.0f, length), false);
    Frames(1);
    if (length < tenth) {
      EXPECT_TRUE(mini().helpDraw->activeSelf());
      EXPECT_TRUE(mini().allowSwipe);
      // The rejected drag's points are dropped, otherwise they would be part of the next swipe's
      // curve.
      EXPECT_TRUE(mini().points.empty());
    } else {
      EXPECT_FALSE(mini().allowSwipe) << "exactly a tenth is long enough";
    }
  }
}

TEST_F(MiniFixture, WinningALevelRatesTheBallsAdvancesTheStoredLevelAndWrapsAfterTheLast) {
  Open(1);
  ClearDummies(level());
  CloseTargetPage();
  UntilBall();
  Swipe({{0.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 21.0f}});
  ASSERT_TRUE(Until([&] { return mini().currentGoals == 1; }, 10.0f));
  EXPECT_TRUE(mini().goalFlyer->activeSelf());
  EXPECT_EQ(mini().textGoal->text(), "1/1");
  // The two waits bracket the delay between the winning goal and the page: still hidden after 3.9
  // seconds, shown by 4.1.
  Seconds(3.9f);
  EXPECT_FALSE(PracticeShown());
  Seconds(0.2f);
  ASSERT_TRUE(PracticeShown());
  Frames(1);
  EXPECT_EQ(mini().practicePage->textTotalBalls->text(), "1");
  EXPECT_EQ(mini().practicePage->textResult->text(), "Incredible");
  EXPECT_EQ(GameData::GetLevel(), 2) << "advanced as the page shows";
  const eng::ProgressionEvent& done = eng::Analytics::Events().back();
  EXPECT_EQ(done.status, eng::ProgressionStatus::Complete);
  // The event names the level just played, although the stored level has already moved on to 2.
  // Building the name after the advance would report Level2.
  EXPECT_EQ(done.progression01, "Level1");
  EXPECT_FALSE(mini().allowSwipe);

  // The last level: completing it stores the level count, and the next visit plays level 1.
  Open(1);
  // The list is indexed by level number and entry 0 is not played as a level, so the playable
  // levels run from 1 to count - 1. A list of 11 entries would hold levels 1 to 10. The scene has
  // to be loaded once to learn the size.
  const int count = static_cast<int>(mini().listOfMiniLevel.size());
  Open(count - 1);
  EXPECT_EQ(mini().currentLevel.get(), mini().listOfMiniLevel[static_cast<size_t>(count - 1)].get());
  CloseTargetPage();
  std::vector<eng::SceneObject*> fakeBalls;
  for (int i = 0; i < level().toGoal; ++i) {
    // A goal is counted per object, so each one needs a new object. Plain scene objects are enough
    // here, as OnGoal is called directly and no shot is played.
    fakeBalls.push_back(&runtime->CreateObject("ScoredBall"));
    mini().OnGoal(*fakeBalls.back());
    mini().OnGoal(*fakeBalls.back());  // a ball scores once
  }
  EXPECT_EQ(mini().currentGoals, level().toGoal);
  Seconds(4.5f);
  ASSERT_TRUE(PracticeShown());
  // One past the last playable index. The wrap is left to the next load of the scene, not done
  // when the page shows.
  EXPECT_EQ(GameData::GetLevel(), count);
  // Called without a level, so the profile keeps the count just stored and the scene itself has to
  // turn it back into 1 and store that.
  Open();
  EXPECT_EQ(GameData::GetLevel(), 1);
  EXPECT_EQ(mini().currentLevel.get(), mini().listOfMiniLevel[1].get());

  // A damaged profile's level below 1 plays level 1 too.
  for (const int damaged : {0, -7}) {
    // Written directly, because Open takes a level of 0 or less as a request to leave the profile
    // alone and would not store these values.
    GameData::SetLevel(damaged);
    Open();
    EXPECT_EQ(GameData::GetLevel(), 1);
    EXPECT_EQ(mini().currentLevel.get(), mini().listOfMiniLevel[1].get());
  }
}

// Both releases must report one ball used, whether the goal comes while the ball still follows its
// curve or after physics has taken over. The single ball at the end shows that no further one is
// brought out after the winning goal.
TEST_F(MiniFixture, BallsUsedCountsTheKickedBallsEvenWhenTheGoalComesAfterTheCurve) {
  struct Case {
    const char* what;
    glm::vec3 release;
  };
  // Released short of the goal the curve ends first and the ball scores on its way on; released inside the
  // goal it scores on the curve.
  for (const Case c : {Case{"released in front of the goal", {0.5f, 0.0f, 16.0f}},
                       Case{"released inside the goal", {0.5f, 0.0f, 21.0f}}}) {
    SCOPED_TRACE(c.what);
    Open(1);
    ClearDummies(level());
    CloseTargetPage();
    UntilBall();
    Swipe({{0.0f, 0.0f, 1.0f}, c.release});
    // The limit has to cover the delay before the kick, the flight, and the wait of about 4
    // seconds between goal and page.
    ASSERT_TRUE(Until([&] { return PracticeShown(); }, 12.0f));
    Frames(1);
    EXPECT_EQ(mini().practicePage->textTotalBalls->text(), "1");
    EXPECT_EQ(mini().practicePage->textResult->text(), "Incredible");
    EXPECT_EQ(mini().balls.size(), 1u);
  }
}

TEST_F(MiniFixture, TheWidestCurveKeepsTheBallInViewAndTheMarkerLiesUnderTheFinger) {
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{1280, 720}, Size{720, 1280}, Size{1080, 2340}}) {
    for (const float side : {-1.0f, 1.0f}) {
      SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + (side < 0 ? ", to the left" : ", to the right"));
      Open(1);
      eng::Screen::SetSize(size.w, size.h);
      Frames(1);
      ClearDummies(level());
      CloseTargetPage();
      UntilBall();
      EXPECT_FALSE(mini().targetPont->activeSelf()) << "no marker before the finger is down";
      // Out to the edge of the drawing view, level with the middle of the shot, then into the goal.
      const float w = static_cast<float>(size.w);
      // The camera's view depends on the screen size, so the height on screen of the ground at z
      // 10 is worked out anew for each size, after the resize has had its frame.
      const glm::vec2 middle = ScreenOf({0.0f, 0.0f, 10.0f});
      // 2 percent in from the edge: on a screen 1280 wide that is x 25.6 on the left or 1254.4 on
      // the right. The ray turns this pixel into a ground point, so the drag reaches equally far
      // on any screen shape.
      const glm::vec3 out = GroundAt({side < 0 ? 0.02f * w : 0.98f * w, middle.y});
      // The release lies on the opposite side from the bulge (bulge left, release at x 1.5), which
      // makes the curve sweep across the middle.
      const std::vector<glm::vec3> drag = {{0.0f, 0.0f, 1.0f}, out, {-side * 1.5f, 0.0f, 21.0f}};
      // The drag is fed in by hand instead of through Swipe, because the marker has to be compared
      // with the finger after every single move.
      auto& input = runtime->Get<eng::InputSystem>();
      input.PushPointer(0, ScreenOf(drag[0]), true);
      Frames(1);
      float worstMarker = 0.0f;  // pixels between the marker and the fingertip
      for (size_t leg = 1; leg < drag.size(); ++leg) {
        for (int i = 1; i <= 8; ++i) {
          const glm::vec2 finger = ScreenOf(glm::mix(drag[leg - 1], drag[leg], static_cast<float>(i) / 8.0f));
          input.PushPointerMove(0, finger);
          Frames(1);
          EXPECT_TRUE(mini().targetPont->activeSelf());
          worstMarker = std::max(worstMarker, glm::distance(ScreenOf(mini().targetPont->transform().position()), finger));
        }
      }
      EXPECT_LT(worstMarker, 3.0f);
      input.PushPointer(0, ScreenOf(drag.back()), false);
      Frames(1);
      EXPECT_FALSE(mini().targetPont->activeSelf()) << "the marker goes with the finger";
      ASSERT_FALSE(mini().allowSwipe);
      EXPECT_GT(std::abs(mini().middlePointBezier->transform().position().x), 3.0f) << "a wide curve";

      eng::SceneObject& ball = *mini().soccerBall;
      auto* follower = ball.GetComponent<eng::PathFollower>();
      bool flew = false;
      // The extremes start far outside any screen, so the first sample replaces them all. That
      // sample is certain to exist, since the wait can only succeed after a frame in which the
      // follower was on.
      glm::vec2 lowest{0.0f, 1e9f}, highest{0.0f, -1e9f};
      float left = 1e9f, right = -1e9f;
      ASSERT_TRUE(Until([&] {
        if (follower->enabled()) {
          flew = true;
          // Projected with the camera as it stands in this frame, so a camera that moves during
          // the flight is taken into account.
          const glm::vec2 p = ScreenOf(ball.transform().position());
          left = std::min(left, p.x);
          right = std::max(right, p.x);
          if (p.y < lowest.y) lowest = p;
          if (p.y > highest.y) highest = p;
        }
        return flew && !follower->enabled();
      }, 10.0f));
      // One percent of the short side: 7.2 pixels at 720, 10.8 at 1080.
      const float r = 0.01f * static_cast<float>(std::min(size.w, size.h));  // a little room for the ball itself
      EXPECT_GT(left, r);
      EXPECT_LT(right, w - r);
      EXPECT_GT(lowest.y, 0.0f);
      EXPECT_LT(highest.y, static_cast<float>(size.h) - r);
    }
  }
}

TEST_F(MiniFixture, TheCurvesMiddleIsTheFirstOfTheFarthestPointsToTheSideOfTheShot) {
  Open(1);
  CloseTargetPage();
  UntilBall();
  // The expected middles below are worked out for a shot that starts at x 0, so a ball placed
  // elsewhere would make the table wrong.
  ASSERT_EQ(mini().soccerBall->transform().position().x, 0.0f);
  struct Case {
    const char* what;
    std::vector<glm::vec3> points;
    glm::vec3 release, middle;
  };
  // In the first case a quarter of 21 is 5.25, so z 2 is passed over and z 6 wins as the first of
  // equals. In the third, x -2.5 at z 8 and 2.5 at z 10 tie and the earlier stays, while x 3 at z
  // 18 is too near the release to count. In the last, z 1 and 19 both fall outside the stretch,
  // which leaves half of the way to (2, 20), that is (1, 10).
  const Case cases[] = {
      {"a straight drag down the middle: the first point past a quarter of the way",
       {{0, 3, 2}, {0, 3, 6}, {0, 3, 12}, {0, 3, 21}}, {0, 0, 21}, {0, 3, 6}},
      {"a straight drag to a corner: on the line, not at the release",
       {{0.3f, 3, 2}, {1.5f, 3, 10}, {2.4f, 3, 16}, {3, 3, 20}, {3, 3, 20}}, {3, 0, 20}, {1.5f, 3, 10}},
      {"a later point must lie strictly farther out; one near the release is no bend",
       {{1, 3, 2}, {1, 3, 6}, {-2.5f, 3, 8}, {2.5f, 3, 10}, {3, 3, 18}}, {0, 0, 20}, {-2.5f, 3, 8}},
      {"a flick with no point in the middle stretch: the middle of the line",
       {{0, 3, 1}, {2, 3, 19}}, {2, 0, 20}, {1, 3, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Put in directly, so the choice is tested on exact points without the rounding of a trip
    // through the screen and back.
    mini().points = c.points;
    const glm::vec3 middle = mini().GetBestMiddlePoint(c.release);
    EXPECT_NEAR(middle.x, c.middle.x, 1e-4f);
    EXPECT_NEAR(middle.y, c.middle.y, 1e-4f);
    EXPECT_NEAR(middle.z, c.middle.z, 1e-4f);
  }
  mini().points.clear();
}

// The direction at the end of the curve becomes the ball's velocity. Dwelling on the release
// repeats the last point and a late hook turns the drag sharply, so these cases check that neither
// leaves the ball with a backward or vanishing speed.
TEST_F(MiniFixture, EveryShotEndsInTheGoalMovingAwayFromTheKicker) {
  struct Case {
    const char* what;
    std::vector<glm::vec3> drag;
    int dwell;  // frames held still on the release point
  };
  const Case cases[] = {
      {"straight to the right, held on the release", {{0, 0, 1}, {1.8f, 0, 21}}, 10},
      {"straight to the left corner, held", {{0, 0, 1}, {-3.2f, 0, 21}}, 10},
      {"straight to the right corner, flicked", {{0, 0, 1}, {3.2f, 0, 21}}, 0},
      {"straight down the middle", {{0, 0, 1}, {0, 0, 21}}, 4},
      {"curved out to the right", {{0, 0, 1}, {4, 0, 10}, {0.5f, 0, 21}}, 0},
      {"curved out to the left, into the far corner", {{0, 0, 1}, {-5, 0, 12}, {2.5f, 0, 21}}, 6},
      {"a hook just before the release", {{0, 0, 1}, {0, 0, 15}, {3, 0, 19}, {2, 0, 21}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(1);
    ClearDummies(level());
    CloseTargetPage();
    UntilBall();
    Swipe(c.drag, 8, c.dwell);
    ASSERT_FALSE(mini().allowSwipe);
    eng::SceneObject& ball = *mini().soccerBall;
    auto* follower = ball.GetComponent<eng::PathFollower>();
    auto* body = ball.GetComponent<eng::RigidBody>();
    float farthest = 0.0f;
    bool flew = false;
    ASSERT_TRUE(Until([&] {
      flew = flew || follower->enabled();
      // Updated before the test for the end, so the last position on the curve counts too.
      farthest = std::max(farthest, ball.transform().position().z);
      return flew && !follower->enabled();
    }, 10.0f));
    EXPECT_GE(ball.transform().position().z, 19.9f) << "the curve ends in the goal mouth";
    EXPECT_GT(body->velocity().z, 10.0f) << "sent on into the net, not back";
    EXPECT_LT(farthest, 21.5f) << "the curve stays inside the net";
    EXPECT_EQ(mini().currentGoals, 1);
  }
}

TEST_F(MiniFixture, ABallInFlightAtTimeUpStillScoresAndTheCompletePageOpensOverTheTimeUpPage) {
  Open(1);
  ClearDummies(level());
  // The clock holds while the goal page is open, so the shortened time is still whole when the
  // page closes.
  level().timer = 5;
  CloseTargetPage();
  UntilBall();
  Swipe({{0.0f, 0.0f, 1.0f}, {0.5f, 0.0f, 21.0f}});
  ASSERT_TRUE(Until([&] { return TimeUpShown(); }, 5.0f));
  // Proves that the ball was still on its way at time up; a goal before that would make the rest
  // of the case meaningless.
  EXPECT_EQ(mini().currentGoals, 0);
  ASSERT_TRUE(Until([&] { return mini().currentGoals == 1; }, 5.0f));
  Seconds(4.1f);
  EXPECT_TRUE(PracticeShown());
  EXPECT_TRUE(TimeUpShown());
  // The level-complete page lies on top: its Next button takes the tap and plays the next level.
  const eng::Ref<eng::Button> next = mini().practicePage->butttonNext;
  const glm::vec2 at = next->GetComponent<eng::RectTransform>()->ScreenRect().center();
  // Asks the hit testing which control is topmost at this pixel while both pages are open. The tap
  // below relies on the answer being Next.
  EXPECT_EQ(runtime->Get<eng::UiSystem>().Raycast(at).handlerComponent, next.get());
  Tap(next);
  Frames(1);
  EXPECT_EQ(mini().currentLevel.get(), mini().listOfMiniLevel[2].get());
}

TEST_F(MiniFixture, AfterTimeUpNoBallIsKicked) {
  struct Case {
    const char* what;
    float releaseBeforeTimeUp;  // seconds of game time; negative: after it
  };
  // The ball leaves 2 s after the release: a release 1.5 s or 0.5 s before time up would kick after it.
  for (const Case c : {Case{"released 1.5 s before time up", 1.5f}, Case{"released 0.5 s before", 0.5f},
                       Case{"released after time up", -1.0f}}) {
    SCOPED_TRACE(c.what);
    Open(1);
    ClearDummies(level());
    level().timer = 8;
    CloseTargetPage();
    UntilBall();
    // Read after the goal page has closed, as the clock does not run before that.
    const double timeUpAt = mini().startTime + level().timer;
    // The 0.3 seconds leave room for the drag, whose press and eight moves take 9 frames, about
    // 0.14 seconds. For the 1.5 case the drag begins 1.8 seconds before time up and the release
    // comes roughly 1.65 before, so a kick 2 seconds later would fall after the end. For -1 the
    // drag begins 0.7 seconds after time up.
    ASSERT_TRUE(Until([&] { return runtime->time().time >= timeUpAt - c.releaseBeforeTimeUp - 0.3; }, 20.0f));
    Swipe({{0.0f, 0.0f, 1.0f}, {0.5f, 0.0f, 21.0f}});
    ASSERT_TRUE(Until([&] { return TimeUpShown(); }, 5.0f));
    EXPECT_FALSE(mini().allowSwipe);
    eng::SceneObject& ball = *mini().soccerBall;
    // Twice the delay between release and kick, so a kick that was still pending would have shown
    // itself by now.
    Seconds(4.0f);
    EXPECT_FALSE(ball.GetComponent<eng::PathFollower>()->enabled());
    EXPECT_LT(ball.transform().position().z, 1.0f) << "the ball stays on its spot";
    EXPECT_EQ(mini().currentGoals, 0);
    EXPECT_EQ(mini().balls.size(), 1u);
    // The page's buttons are the page's: a press on one is no swipe, and the hint stays hidden behind it.
    Tap(mini().timeUpPage->buttonPlayMatch);
    EXPECT_FALSE(mini().helpDraw->activeSelf());
  }
}

TEST_F(MiniFixture, APressOnAButtonIsNoSwipe) {
  Open(1);
  ClearDummies(level());
  CloseTargetPage();
  UntilBall();
  // A drag begun on the pause button is the button's press, not a shot, however far it goes.
  auto& input = runtime->Get<eng::InputSystem>();
  const glm::vec2 pause = mini().buttonPause->GetComponent<eng::RectTransform>()->ScreenRect().center();
  input.PushPointer(0, pause, true);
  Frames(1);
  // The finger leaves the button and crosses the pitch while still down. What counts is where the
  // press began, so no point is recorded and no marker appears.
  input.PushPointerMove(0, ScreenOf({0.0f, 0.0f, 12.0f}));
  Frames(1);
  EXPECT_TRUE(mini().points.empty());
  EXPECT_FALSE(mini().targetPont->activeSelf());
  input.PushPointer(0, ScreenOf({0.0f, 0.0f, 21.0f}), false);
  Frames(1);
  EXPECT_TRUE(mini().allowSwipe) << "no shot";
  EXPECT_TRUE(mini().helpDraw->activeSelf());

  Tap(mini().buttonPause);
  auto* buttons = mini().pausePage->GetComponent<PausePage>();
  // The tap works although game time stands still, because frames and input go on. Neither this
  // tap nor the one on pause may leave swipe points behind.
  Tap(buttons->buttonResume);
  EXPECT_TRUE(mini().points.empty());
  EXPECT_FALSE(mini().targetPont->activeSelf());
  EXPECT_TRUE(mini().allowSwipe);
  // A drag on the pitch afterwards shoots as ever.
  Swipe({{0.0f, 0.0f, 1.0f}, {0.5f, 0.0f, 21.0f}});
  EXPECT_FALSE(mini().allowSwipe);
}

TEST_F(MiniFixture, PauseStopsTheClockAndTheButtonsResumeOrRestart) {
  Open(1);
  CloseTargetPage();
  Seconds(3.0f);
  Tap(mini().buttonPause);
  EXPECT_EQ(runtime->time().timeScale, 0.0f);
  EXPECT_TRUE(mini().pausePage->activeSelf());
  // A copy, because the label's text is what is compared after the wait. Five seconds are enough
  // to change the display several times over if the clock ran on.
  const std::string shown = mini().textTimer->text();
  Seconds(5.0f);
  EXPECT_EQ(mini().textTimer->text(), shown);
  auto* buttons = mini().pausePage->GetComponent<PausePage>();
  ASSERT_NE(buttons, nullptr);
  Tap(buttons->buttonResume);
  EXPECT_EQ(runtime->time().timeScale, 1.0f);
  EXPECT_FALSE(mini().pausePage->activeSelf());

  Tap(mini().buttonPause);
  Tap(buttons->buttonClose);
  EXPECT_EQ(runtime->time().timeScale, 1.0f);

  Tap(mini().buttonPause);
  const int loads = runtime->sceneLoads();
  Tap(buttons->buttonRestart);
  EXPECT_EQ(runtime->sceneLoads(), loads + 1);
  EXPECT_EQ(runtime->activeScene(), kFootballMiniScene);
  EXPECT_EQ(runtime->time().timeScale, 1.0f);

  // Home leaves for the menu at normal speed.
  Frames(1);
  CloseTargetPage();
  Tap(mini().buttonPause);
  // Fetched again: the restart replaced the scene, and the pointer held above belongs to the old
  // page.
  Tap(mini().pausePage->GetComponent<PausePage>()->buttonHome);
  EXPECT_EQ(runtime->activeScene(), "Menu");
  EXPECT_EQ(runtime->time().timeScale, 1.0f);
}

TEST_F(MiniFixture, OnWideAndTallScreensThePagesFitTheScreenAndTheirPanels) {
  // Strict comparisons, so rectangles that merely touch do not overlap: one from 0 to 10 and one
  // from 10 to 20 count as apart.
  const auto overlap = [](const eng::Rect& a, const eng::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  const auto inside = [](const eng::Rect& inner, const eng::Rect& outer) {
    // Half a pixel of tolerance, so that rounding in the layout does not count as sticking out.
    constexpr float kSlack = 0.5f;
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
  };
  const auto rectOf = [](const eng::SceneObject& o) { return o.GetComponent<eng::RectTransform>()->ScreenRect(); };
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{1280, 720}, Size{720, 1280}, Size{1080, 2340}, Size{2048, 1536}}) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    Open(1);
    eng::Screen::SetSize(size.w, size.h);  // as a window resized or a phone turned after the scene loaded
    Frames(1);
    const eng::Rect screen{0.0f, 0.0f, static_cast<float>(size.w), static_cast<float>(size.h)};
    // The HUD: on screen, nothing over anything else.
    const std::vector<eng::SceneObject*> hud = {&mini().textTimer->gameObject(), &mini().textGoal->gameObject(),
                                                &mini().buttonPause->gameObject()};
    for (size_t i = 0; i < hud.size(); ++i) {
      EXPECT_TRUE(inside(rectOf(*hud[i]), screen)) << hud[i]->name();
      for (size_t j = i + 1; j < hud.size(); ++j) EXPECT_FALSE(overlap(rectOf(*hud[i]), rectOf(*hud[j]))) << hud[i]->name();
    }
    // Each page: its texts and buttons within its panel (a close button may sit on the panel's corner), the
    // buttons apart from each other and from the texts.
    for (eng::SceneObject* page : {mini().targetPage.get(), mini().pausePage.get(), &mini().practicePage->gameObject(),
                                   &mini().timeUpPage->gameObject()}) {
      SCOPED_TRACE(page->name());
      // One page at a time, hidden again at the end of the pass, with a frame in between for the
      // layout to settle before anything is measured.
      page->SetActive(true);
      Frames(1);
      const eng::Rect panel = rectOf(page->transform().GetChild(0)->gameObject());  // the panel comes first
      EXPECT_TRUE(inside(panel, screen));
      std::vector<eng::SceneObject*> parts;
      // Starts at 1 because child 0 is the panel, which the other parts are meant to cover.
      for (int c = 1; c < page->transform().childCount(); ++c) parts.push_back(&page->transform().GetChild(c)->gameObject());
      for (size_t i = 0; i < parts.size(); ++i) {
        const eng::Rect r = rectOf(*parts[i]);
        EXPECT_TRUE(inside(r, screen)) << parts[i]->name();
        if (parts[i]->name() != "buttonClose") {
          EXPECT_TRUE(inside(r, panel)) << parts[i]->name();
        } else {
          EXPECT_TRUE(overlap(r, panel)) << "the close button on the panel";
        }
        for (size_t j = i + 1; j < parts.size(); ++j) {
          // Two texts may share space, so a pair is compared only if at least one of them is a
          // button.
          const bool buttons = parts[i]->GetComponent<eng::Button>() || parts[j]->GetComponent<eng::Button>();
          if (buttons) {
            EXPECT_FALSE(overlap(r, rectOf(*parts[j]))) << parts[i]->name() << " and " << parts[j]->name();
          }
        }
      }
      page->SetActive(false);
    }
  }
}

TEST_F(MiniFixture, BothViewsShowTheKickerBallAndGoalAboveTheBannerAndTheHintKeepsOffTheShot) {
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{1280, 720}, Size{720, 1280}, Size{1080, 2340}, Size{2048, 1536}}) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    Open(1);
    eng::Screen::SetSize(size.w, size.h);
    Frames(1);
    const glm::vec3 kicker = mini().player->moveBackPoint->transform().position();
    const glm::vec3 runUp = mini().player->moveTowardPoint->transform().position();
    // The bottom banner is 100 reference pixels tall on a short side of 720; the HUD runs along the top.
    const float banner = 100.0f * static_cast<float>(std::min(size.w, size.h)) / 720.0f;
    // Screen y grows upward, so the lowest bottom edge among the HUD parts is the ceiling for
    // everything that must stay visible. It starts at the top of the screen and comes down with
    // each part.
    float hudBottom = static_cast<float>(size.h);
    for (eng::SceneObject* o : {&mini().textTimer->gameObject(), &mini().textGoal->gameObject(), &mini().buttonPause->gameObject()})
      hudBottom = std::min(hudBottom, o->GetComponent<eng::RectTransform>()->ScreenRect().y);
    const auto inView = [&](glm::vec3 world, const char* what) {
      const glm::vec2 p = ScreenOf(world);
      EXPECT_GT(p.x, 0.0f) << what;
      EXPECT_LT(p.x, static_cast<float>(size.w)) << what;
      EXPECT_GT(p.y, banner) << what;
      EXPECT_LT(p.y, hudBottom) << what;
    };
    eng::Transform& rig = mini().cameraGrp->transform();
    for (eng::SceneObject* view : {mini().cameraDrawPosition.get(), mini().cameraKickPos.get()}) {
      SCOPED_TRACE(view->name());
      // The rig is placed by hand and no frame runs before the measuring, so the points are seen
      // from exactly this view.
      rig.SetPosition(view->transform().position());
      rig.SetEulerAngles(view->transform().eulerAngles());
      for (glm::vec3 feet : {kicker, runUp}) {
        // Two opposite corners, feet on the left and head on the right, stand for a figure 0.6
        // wide and 1.8 tall.
        inView(feet + glm::vec3(-0.3f, 0.0f, 0.0f), "kicker's feet");
        inView(feet + glm::vec3(0.3f, 1.8f, 0.0f), "kicker's head");
      }
      inView({0.0f, 0.0f, 0.0f}, "ball");
      inView({-4.0f, 3.6f, 20.0f}, "goal's top left");
      inView({4.0f, 0.0f, 20.0f}, "goal's foot right");
    }
    // The hint stands clear of the ball, the resting marker and the straight line to the goal.
    eng::Transform& draw = mini().cameraDrawPosition->transform();
    // The loop ends on the kick view, but the hint belongs to drawing, so the rig goes back first.
    rig.SetPosition(draw.position());
    rig.SetEulerAngles(draw.eulerAngles());
    mini().helpDraw->SetActive(true);
    Frames(1);
    const eng::Rect hint = mini().helpDraw->GetComponent<eng::RectTransform>()->ScreenRect();
    // Steps of 1 add up without rounding, so z 20 is included: 21 points from the ball to the goal
    // line.
    for (float z = 0.0f; z <= 20.0f; z += 1.0f) EXPECT_FALSE(hint.Contains(ScreenOf({0.0f, 0.0f, z}))) << z;
    EXPECT_FALSE(hint.Contains(ScreenOf(mini().targetPont->transform().position())));
    EXPECT_GT(hint.y, banner);
  }
}

}  // namespace
