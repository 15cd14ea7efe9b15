// The touchline and goal-line volumes: handing the director a throw-in or a corner situation during play,
// sending back field players who wander over a line, and staying quiet outside PLAYING.
#include <gtest/gtest.h>

#include "match/Band_Script.h"
#include "match/Corner_Script.h"
#include "match/EnvironmentFixture.h"

using namespace env_test;
using PState = Player_Script::Player_State;

namespace {

// Tests here move a body by hand, advance one physics step and read what the line volumes did to
// the director, the ball and the players. Both suites share this fixture: Band uses the touchline
// and Corner the end line. SetUp builds the scene and runs one frame before any body is moved. The
// ball is placed just past a line, so that a single step is enough for the volume to react and the
// timers can be checked to the frame.
class Lines : public PitchTest {
 protected:
  void SetUp() override {
    PitchTest::SetUp();
    runtime->Build([&] {
      MakePitch();
      keeper = &MakeEndKeeper(1.0f);
      carrier = &MakePlayer("PlayerTeam1", "Ace", {0.0f, 0.0f, 0.0f}, ball, director);
      wanderer = &MakePlayer("OponentTeam", "Rock", {0.0f, 0.0f, 10.0f}, ball, director);
      MakeTouchLine();
      corner = &MakeEndLine(1.0f, *keeper);
    });
    Frames(1);
  }

  /// One physics step with frame time equal to it.
  void Step() { runtime->RunFrames(1, 0.02f); }

  // Set inside Build and not owned here. The keeper has to exist before the end line, which takes
  // it as an argument and later hands it to the director.
  GoalKeeper_Script* keeper = nullptr;
  Player_Script* carrier = nullptr;
  Player_Script* wanderer = nullptr;
  Corner_Script* corner = nullptr;
};

using Band = Lines;
using Corner = Lines;

TEST_F(Band, TheBallOverTheTouchlineDuringPlayHandsTheDirectorAThrowIn) {
  ball->owner = &carrier->gameObject();
  // Without gravity the ball stays at the height it was placed at, so the recorded throw-in
  // position can be compared with the placement.
  ball->body()->SetUseGravity(false);
  // The dribbler runs over the line with the ball: he is not sent back, the ball's entry starts the throw-in.
  carrier->transform().SetPosition({25.5f, 0.0f, 12.0f});
  PlaceBall(*ball, {25.9f, kBallRadius, 12.0f});
  Step();
  EXPECT_EQ(director->state, InGameState::THROW_BAND);
  // The volume sets 2 s and the director already counts down in the same step, which leaves 2.0 -
  // 0.02 = 1.98.
  EXPECT_NEAR(director->timeToChangeState, 2.0f - 0.02f, 1e-4f) << "2 s, less this frame's own step";
  EXPECT_FALSE(ball->owner);
  EXPECT_NEAR(glm::distance(director->positionBand, glm::vec3(25.9f, kBallRadius, 12.0f)), 0.0f, 0.05f);
  EXPECT_NE(carrier->state, PState::GO_ORIGIN);
}

TEST_F(Band, AFieldPlayerWanderingOverTheLineTurnsBackAndIsUnselectableForHalfASecond) {
  // All three values start different from what the test expects, so a pass proves that the line
  // volume wrote them during the step.
  wanderer->temporallyUnselectable = false;
  wanderer->timeToBeSelectable = -1.0f;
  wanderer->state = PState::STOLE_BALL;
  wanderer->transform().SetPosition({26.5f, 0.0f, 5.0f});
  Step();
  EXPECT_EQ(wanderer->state, PState::GO_ORIGIN);
  EXPECT_TRUE(wanderer->temporallyUnselectable);
  // Exactly 0.5 is left: unlike the director's timer, this one has not been counted down yet when
  // the step ends.
  EXPECT_FLOAT_EQ(wanderer->timeToBeSelectable, 0.5f);
  EXPECT_EQ(director->state, InGameState::PLAYING);
}

TEST_F(Band, OutsidePlayNothingThatEntersCounts) {
  for (const InGameState phase : {InGameState::GOAL, InGameState::THROW_BAND_AIMING, InGameState::CORNER,
                                  InGameState::THROW_GATE_RUN}) {
    // Ball and player go back inside the pitch for two frames before each phase, so the next
    // placement over the line is a new entry and not a stay from the previous pass.
    PlaceBall(*ball, {0.0f, kBallRadius, 0.0f});
    wanderer->transform().SetPosition({0.0f, 0.0f, 10.0f});
    wanderer->state = PState::RESTING;
    runtime->RunFrames(2, 0.02f);
    director->state = phase;
    director->timeToChangeState = 10.0f;  // the handlers stay out of it
    // An owner is set so that the later check can tell an ignored ball from one that was taken off
    // its dribbler.
    ball->owner = &carrier->gameObject();
    PlaceBall(*ball, {26.5f, kBallRadius, -8.0f});
    wanderer->transform().SetPosition({26.5f, 0.0f, 8.0f});
    Step();
    EXPECT_EQ(director->state, phase);
    EXPECT_TRUE(ball->owner) << static_cast<int>(phase);
    EXPECT_EQ(wanderer->state, PState::RESTING) << static_cast<int>(phase);
  }
}

// The sign of x picks the corner spot, and the middle belongs to the lower one: x = 0 gives
// "DownOponent", while 0.01 already gives "UpOponent".
TEST_F(Corner, TheBallOverTheEndLineHandsTheDirectorTheEndAndTheNearerCornerSpot) {
  struct Case {
    float x;
    const char* spot;
  };
  for (const Case c : {Case{0.0f, "DownOponent"}, Case{-10.0f, "DownOponent"}, Case{0.01f, "UpOponent"},
                       Case{18.0f, "UpOponent"}}) {
    // The previous case left the director in CORNER, where a ball over the line would not count,
    // so play is restored before the ball moves.
    director->state = InGameState::PLAYING;
    ball->body()->SetUseGravity(false);
    PlaceBall(*ball, {c.x, kBallRadius, 20.0f});
    // Two frames at z = 20 take the ball off the line, so that the jump to 40.1 is an entry again.
    runtime->RunFrames(2, 0.02f);
    ball->owner = &wanderer->gameObject();
    PlaceBall(*ball, {c.x, kBallRadius, 40.1f});
    Step();
    EXPECT_EQ(director->state, InGameState::CORNER) << c.x;
    EXPECT_NEAR(director->timeToChangeState, 2.0f - 0.02f, 1e-4f);
    EXPECT_FALSE(ball->owner);
    ASSERT_TRUE(director->cornerSource) << c.x;
    EXPECT_EQ(director->cornerSource->name(), c.spot) << c.x;
    // Besides the spot, the director receives the end line's own references: its area, its
    // goal-kick point, its keeper and the trigger itself. Later phases can then work on whichever
    // end the ball crossed.
    EXPECT_EQ(director->areaCorner.get(), corner->area.get());
    EXPECT_EQ(director->throw_goal.get(), corner->point_throw_gate.get());
    EXPECT_EQ(director->goalKeeper.get(), &keeper->gameObject());
    EXPECT_EQ(director->cornerTrigger.get(), &corner->gameObject());
    EXPECT_TRUE(director->cornerTrigger->CompareTag("Corner_Oponent"));
    // A leftover of 10 s cannot be mistaken for the 1.98 s expected in the next case, so each case
    // proves that the timer was set afresh.
    director->timeToChangeState = 10.0f;
  }
}

TEST_F(Corner, DuringTheGoalPauseNeitherTheBallNorPlayersCount) {
  director->state = InGameState::GOAL;
  // The long wait keeps the goal phase from running out during the step, so a changed state could
  // only come from the end line.
  director->timeToChangeState = 10.0f;
  wanderer->state = PState::STOLE_BALL;
  PlaceBall(*ball, {5.0f, kBallRadius, 40.5f});
  wanderer->transform().SetPosition({-5.0f, 0.0f, 40.5f});
  Step();
  EXPECT_EQ(director->state, InGameState::GOAL);
  // Still empty, as no corner was handed over.
  EXPECT_FALSE(director->cornerTrigger);
  EXPECT_EQ(wanderer->state, PState::STOLE_BALL);
}

TEST_F(Corner, AFieldPlayerOverTheEndLineDuringPlayIsSentBack) {
  wanderer->state = PState::STOLE_BALL;
  wanderer->transform().SetPosition({-5.0f, 0.0f, 40.5f});
  Step();
  EXPECT_EQ(wanderer->state, PState::GO_ORIGIN);
  // The end line applies the same half-second lock as the touchline.
  EXPECT_FLOAT_EQ(wanderer->timeToBeSelectable, 0.5f);
  EXPECT_EQ(director->state, InGameState::PLAYING);
}

}  // namespace
