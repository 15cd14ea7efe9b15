// The autopilot plays the user's side through the joystick and the HUD buttons only, and plays it sensibly:
// it carries the ball toward the computer's goal, passes and shoots from range, tackles and takes restarts.
// The observer's bounded-restart rule is checked on the same staged throw-in without anyone at the controls, and
// its open-play rule on a ball nobody can reach.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "match/GoalKeeper_Script.h"
#include "match/InGameState_Script.h"
#include "match/PitchLayout.h"
#include "match/Player_Script.h"
#include "match/Sphere.h"
#include "platform/core/Runtime.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "sim/Autopilot.h"
#include "sim/MatchRun.h"

namespace {

class AutopilotMatch : public testing::Test {
 protected:
  void SetUp() override { eng::PlayerPrefs::Close(); }

  /// Runs frames until the countdown is over and play is on.
  /// A short match with nobody at the user's controls, for cases that place the ball by hand.
  static MatchSetup UnpilotedMatch() {
    MatchSetup setup;
    setup.seed = 8;
    setup.clockSeconds = 40;
    setup.autopilot = false;
    return setup;
  }

  static void RunToLivePlay(MatchRun& run) {
    while ((!InGameState_Script::gameHasStated || run.view().director()->state != InGameState::PLAYING) &&
           run.Step()) {
    }
    for (int i = 0; i < 90 && run.Step(); ++i) {
    }
  }

  /// Puts the ball out over the right touchline as if the computer's side had touched it last: the user's
  /// side has the throw-in.
  static void StageUsersThrowIn(MatchRun& run) {
    while (run.view().director()->state != InGameState::PLAYING) run.Step();
    InGameState_Script& director = *run.view().director();
    Sphere& ball = *run.view().ball();
    director.lastTouched = &run.view().opponent(0)->gameObject();
    director.positionBand = {PitchLayout::kHalfWidth + 0.3f, PitchLayout::kBallRadius, 0.0f};
    ball.owner.reset();
    // Off the pitch (but on the ground), where nobody runs into it during the wait.
    ball.body()->SetPosition({PitchLayout::kHalfWidth + 6.0f, PitchLayout::kBallRadius, 0.0f});
    ball.body()->SetVelocity(glm::vec3(0.0f));
    director.timeToChangeState = 2.0f;
    director.state = InGameState::THROW_BAND;
  }
};

TEST_F(AutopilotMatch, PlaysThroughTheControlsAndPlaysFootball) {
  MatchSetup setup;
  setup.seed = 5;
  setup.clockSeconds = 60;
  setup.record = true;  // the inputs are checked below
  MatchRun run(setup);

  double forward = 0.0;  // ball travel along +z while the user's side carries it
  float lastZ = 0.0f;
  bool carried = false;
  int shots = 0, shotsInRange = 0;
  std::vector<Player_Script::Player_State> last;
  while (run.Step()) {
    const MatchView& v = run.view();
    if (!v.attached()) continue;
    const eng::SceneObject* owner = v.ball()->owner.get();
    const float z = v.ballPosition().z;
    const bool ours = MatchView::SideOf(owner) == Side::You;
    if (ours && carried) forward += z - lastZ;
    carried = ours;
    lastZ = z;
    last.resize(v.playerCount(), Player_Script::Player_State::MOVE_AUTOMATIC);
    for (size_t i = 0; i < v.playerCount(); ++i) {
      const Player_Script* p = v.player(i);
      if (p->state == Player_Script::Player_State::SHOOTING && last[i] != p->state) {
        ++shots;
        const glm::vec3 at = p->transform().position();
        shotsInRange += std::hypot(at.x, PitchLayout::kHalfLength - at.z) < AutopilotConfig{}.shootRange + 2.0f;
      }
      last[i] = p->state;
    }
  }
  const MatchResult r = run.Result();
  ASSERT_TRUE(r.finished);
  EXPECT_TRUE(r.faults.empty()) << r.faults.front();

  // Only the joystick and the two HUD buttons, found in the scene (no key stands in for a missing button).
  std::set<std::string> targets;
  for (const eng::ScriptAction& a : run.autopilot()->actions()) {
    using T = eng::ScriptAction::Type;
    EXPECT_TRUE(a.type == T::JoystickDrag || a.type == T::JoystickRelease || a.type == T::Tap || a.type == T::Press ||
                a.type == T::Release)
        << "line type " << static_cast<int>(a.type);
    if (!a.target.empty()) targets.insert(a.target);
  }
  EXPECT_EQ(targets, (std::set<std::string>{"UjoyStick", "PassButton", "KickButton"}));

  const Autopilot::Counters& c = run.autopilot()->counters();
  EXPECT_GT(c.passes, 0);
  EXPECT_GT(c.shots, 0);
  EXPECT_GT(r.stats.possessionFramesYou, 0u);
  EXPECT_GT(forward, 10.0) << "the user's carriers should take the ball toward the computer's goal";
  EXPECT_GT(shots, 0);
  EXPECT_EQ(shotsInRange, shots) << "every shot of the user's side is taken in range";
  EXPECT_GE(r.scoreYou, 1) << "against a beginner side the autopilot scores";
}

TEST_F(AutopilotMatch, TakesTheUsersThrowInWithThePassButton) {
  MatchSetup setup;
  setup.seed = 8;
  setup.clockSeconds = 120;
  MatchRun run(setup);
  RunToLivePlay(run);
  const int before = run.autopilot()->counters().restarts;
  StageUsersThrowIn(run);

  bool aimed = false;
  int frames = 0;
  for (; frames < 60 * 10 && run.Step(); ++frames) {
    const InGameState state = run.view().director()->state;
    aimed |= state == InGameState::THROW_BAND_AIMING;
    if (aimed && state == InGameState::PLAYING) break;
  }
  EXPECT_TRUE(aimed);
  EXPECT_EQ(run.view().director()->state, InGameState::PLAYING) << "the throw-in was not taken";
  EXPECT_EQ(MatchView::SideOf(run.view().director()->candidateTothrowBand.get()), Side::You);
  EXPECT_EQ(run.autopilot()->counters().restarts, before + 1);
  EXPECT_EQ(run.observer().stats().throwIns, 1);
}

TEST_F(AutopilotMatch, AThrowInNobodyTakesIsReportedAsStuck) {
  MatchSetup setup;
  setup.seed = 8;
  setup.clockSeconds = 50;
  setup.autopilot = false;
  MatchRun run(setup);
  RunToLivePlay(run);
  StageUsersThrowIn(run);
  const MatchResult r = run.Run();
  EXPECT_TRUE(r.finished);
  ASSERT_EQ(r.faults.size(), 1u) << r.faults.back();
  EXPECT_NE(r.faults[0].find("has been in state 4"), std::string::npos) << r.faults[0];
  EXPECT_EQ(r.stats.throwIns, 1);
  EXPECT_EQ(r.stats.fullTimes, 1);
}

TEST_F(AutopilotMatch, ABallNobodyCanTouchInOpenPlayIsReportedAsStuck) {
  struct Case {
    const char* label;
    bool kinematic;
    glm::vec3 at;
    float heldSeconds;  // then it drops onto the centre spot; below 0: for the rest of the match
    const char* why;    // null: no fault
  };
  const Case cases[] = {
      {"hanging where a keeper's hand let it go", true, {-4.1f, 1.2f, 30.0f}, -1.0f, "kinematic without a holder"},
      {"floating over the players' heads", false, {0.0f, 3.0f, 10.0f}, -1.0f, "above pick-up height"},
      {"resting on a head for eleven seconds", false, {0.0f, 2.0f, 10.0f}, 11.0f, "above pick-up height"},
      {"up there for nine seconds", false, {0.0f, 3.0f, 10.0f}, 9.0f, nullptr},
  };
  for (const Case& c : cases) {
    MatchRun run(UnpilotedMatch());
    RunToLivePlay(run);
    Sphere& ball = *run.view().ball();
    ball.owner.reset();
    ball.body()->SetKinematic(c.kinematic);
    ball.body()->SetUseGravity(false);
    ball.body()->SetPosition(c.at);
    ball.body()->SetVelocity(glm::vec3(0.0f));
    if (c.heldSeconds >= 0.0f) {
      const double until = run.runtime().time().time + c.heldSeconds;
      while (run.runtime().time().time < until && run.Step()) {
      }
      ball.body()->SetKinematic(false);
      ball.body()->SetUseGravity(true);
      ball.body()->SetPosition({0.0f, 0.22f, 0.0f});
    }
    const MatchResult r = run.Run();
    EXPECT_TRUE(r.finished) << c.label;
    if (!c.why) {
      EXPECT_TRUE(r.faults.empty()) << c.label << ": " << r.faults.front();
      EXPECT_NEAR(run.observer().longestUnplayable(), c.heldSeconds, 0.1) << c.label;
      continue;
    }
    ASSERT_EQ(r.faults.size(), 1u) << c.label << ": " << (r.faults.empty() ? "" : r.faults.back());
    EXPECT_NE(r.faults[0].find("nobody could touch the ball for 10.0 s"), std::string::npos) << r.faults[0];
    EXPECT_NE(r.faults[0].find(c.why), std::string::npos) << r.faults[0];
    EXPECT_GT(run.observer().longestUnplayable(), c.heldSeconds < 0 ? 30.0 : c.heldSeconds - 0.1) << c.label;
  }
}

TEST_F(AutopilotMatch, AKeepersCatchesAndThrowsAreTouchesButAHoldThatNeverEndsIsStuck) {
  // The keeper stands frozen (its own step is off) in the state a catch leaves it in, the ball in its hands;
  // in between, each throw floats the ball over a player standing on the keeper.
  struct Case {
    const char* label;
    int catches;
    float holdSeconds, throwSeconds;
    bool stuck;
  };
  const Case cases[] = {
      {"caught, thrown over a player and caught again, three times", 3, 4.0f, 1.0f, false},
      {"held for eleven seconds", 1, 11.0f, 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MatchRun run(UnpilotedMatch());
    RunToLivePlay(run);
    Sphere& ball = *run.view().ball();
    GoalKeeper_Script& keeper = *run.view().opponentKeeper();
    keeper.SetEnabled(false);
    const glm::vec3 hands = keeper.transform().position() + glm::vec3(0.0f, 1.2f, 0.0f);
    const auto hold = [&](float seconds, bool held) {
      ball.owner.reset();
      ball.body()->SetKinematic(held);
      ball.body()->SetUseGravity(false);
      ball.body()->SetPosition(held ? hands : hands + glm::vec3(0.0f, 2.0f, -1.0f));
      ball.body()->SetVelocity(glm::vec3(0.0f));
      keeper.state = held ? GoalKeeper_Script::UP_WITH_BALL : GoalKeeper_Script::RESTING;
      const double until = run.runtime().time().time + seconds;
      while (run.runtime().time().time < until && run.Step()) {
      }
    };
    for (int i = 0; i < c.catches; ++i) {
      hold(c.holdSeconds, true);
      hold(c.throwSeconds, false);
    }
    keeper.state = GoalKeeper_Script::RESTING;
    keeper.SetEnabled(true);
    ball.body()->SetKinematic(false);
    ball.body()->SetUseGravity(true);
    ball.body()->SetPosition({0.0f, 0.22f, 0.0f});
    const MatchResult r = run.Run();
    EXPECT_TRUE(r.finished);
    if (!c.stuck) {
      EXPECT_TRUE(r.faults.empty()) << r.faults.front();
      continue;
    }
    ASSERT_EQ(r.faults.size(), 1u);
    EXPECT_NE(r.faults[0].find("held by a keeper"), std::string::npos) << r.faults[0];
  }
}

}  // namespace
