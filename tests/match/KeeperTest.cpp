// Goalkeepers: running out, catching low balls, dives from their zones, the hold and throw, going home,
// and leaving the penalty area.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "match/Area_Script.h"
#include "match/EnvironmentFixture.h"
#include "match/GoalKeeperJump.h"
#include "match/GoalKeeperJump_Down.h"
#include "platform/core/Compare.h"
#include "platform/core/Log.h"

using namespace env_test;
using State = GoalKeeper_Script::GoalKeeper_State;

namespace {

class Keeper : public EnvironmentTest {
 protected:
  /// A director, a ball (at rest, gravity off so it stays where it is put) and the user's keeper at the
  /// origin facing +z.
  void Build(glm::vec3 ballAt = {0.0f, kBallRadius, 30.0f}) {
    runtime->Build([&] {
      ball = &MakeBall(ballAt);
      director = &MakeDirector(ball);
      keeper = &MakeKeeper("GoalKeeper", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, ball, director->center.get());
    });
    ball->body()->SetUseGravity(false);
  }

  std::string Clip() const {
    const auto& clips = keeper->GetComponent<eng::Animator>()->GetCurrentAnimatorClipInfo(0);
    return clips.empty() ? "" : clips.front().name;
  }

  Sphere* ball = nullptr;
  InGameState_Script* director = nullptr;
  GoalKeeper_Script* keeper = nullptr;
};

TEST_F(Keeper, RunsOutOnlyWhenTheBallIsCloserThanTen) {
  struct Case {
    float distance;
    State expected;
  };
  for (const Case c : {Case{9.9f, State::STOLE_BALL}, Case{10.0f, State::RESTING}}) {
    Fresh();
    Build({0.0f, 0.0f, c.distance});  // at the keeper's own height, so the distance is exactly along z
    ball->body()->SetKinematic(true);
    ball->transform().SetPosition({3.0f, 0.0f, std::sqrt(c.distance * c.distance - 9.0f)});
    Frames(2);
    EXPECT_EQ(keeper->state, c.expected) << c.distance;
    EXPECT_EQ(Clip(), c.expected == State::RESTING ? "guard" : "run");
    // Guarding, it turns to face the ball horizontally.
    if (c.expected == State::RESTING) {
      const glm::vec3 f = keeper->transform().forward();
      const glm::vec3 toBall = glm::normalize(ball->transform().position() - keeper->transform().position());
      EXPECT_NEAR(glm::dot(f, toBall), 1.0f, 1e-4f);
    }
  }
}

// Guarding, the keeper's turn toward a ball that stays put is the very rotation a fresh turn gives, and a turn by
// anything else in between is undone on the next frame.
TEST_F(Keeper, AGuardingKeeperKeepsFacingAStillBallWhateverTurnsItMeanwhile) {
  Build({4.0f, kBallRadius, 25.0f});
  ball->body()->SetKinematic(true);
  eng::SceneObject& probe = runtime->CreateObject("Probe");  // turned by LookAt alone, for comparison
  const auto faced = [&] {
    const glm::vec3 p = keeper->transform().position();
    const glm::vec3 b = ball->transform().position();
    probe.transform().SetPosition(p);
    probe.transform().LookAt({b.x, p.y, b.z});
    return probe.transform().rotation();
  };
  struct Case {
    const char* label;
    std::function<void()> meanwhile;
  };
  const Case cases[] = {
      {"nothing changes", [] {}},
      {"something else turns the keeper", [&] { keeper->transform().SetEulerAngles({0.0f, 200.0f, 0.0f}); }},
      {"the ball moves", [&] { ball->transform().SetPosition({-6.0f, kBallRadius, 20.0f}); }},
      {"the keeper is moved", [&] { keeper->transform().SetPosition({1.0f, 0.0f, 2.0f}); }},
  };
  Frames(2);
  for (const Case& c : cases) {
    c.meanwhile();
    Frames(1);
    ASSERT_EQ(keeper->state, State::RESTING) << c.label;
    const glm::quat want = faced();
    EXPECT_EQ(std::memcmp(&keeper->transform().localRotation(), &want, sizeof want), 0) << c.label;
  }
}

TEST_F(Keeper, CatchesOnlyBallsBelowLocalHeightWhileTheDirectorIsPlaying) {
  struct Case {
    float height;
    InGameState phase;
    State keeperState;
    bool caught;
    bool touchRecorded;
  };
  const Case cases[] = {
      {0.34f, InGameState::PLAYING, State::RESTING, true, true},
      {0.35f, InGameState::PLAYING, State::RESTING, false, true},
      {0.30f, InGameState::PLAYING, State::GO_ORIGIN, true, true},
      {0.30f, InGameState::THROW_BAND, State::RESTING, false, false},
      {0.30f, InGameState::CORNER_AIMING, State::RESTING, false, false},
      {0.30f, InGameState::PLAYING, State::JUMP_LEFT, false, false},
      {0.30f, InGameState::PLAYING, State::PASS_HAND, false, false},
  };
  for (const Case& c : cases) {
    Fresh();
    Build();
    // A body whose straight side reaches below the ground, so the ball is pushed off sideways and keeps
    // exactly the height it touched at.
    keeper->capsuleCollider->SetHeight(3.0f);
    keeper->capsuleCollider->SetCenter({0.0f, 0.5f, 0.0f});
    Frames(1);  // everything started; the director is in PLAYING
    director->state = c.phase;
    keeper->state = c.keeperState;
    eng::SceneObject& someone = runtime->CreateObject("Someone");
    director->lastTouched = &someone;
    ball->owner = &someone;
    // Overlapping the keeper's lower body, just in front of it.
    PlaceBall(*ball, {0.0f, c.height, 0.55f});
    runtime->RunFrames(1, 0.02f);
    const std::string label = std::to_string(c.height) + " phase " + std::to_string(static_cast<int>(c.phase)) +
                              " keeper " + std::to_string(static_cast<int>(c.keeperState));
    EXPECT_EQ(keeper->state == State::GET_BALL_DOWN, c.caught) << label;
    EXPECT_EQ(director->lastTouched.get() == &keeper->gameObject(), c.touchRecorded) << label;
    if (c.caught) {
      EXPECT_FALSE(ball->owner) << label;
      EXPECT_EQ(Clip(), "goalkeeper_front_guard") << label;
    }
  }
}

TEST_F(Keeper, ZonesStartTheirDiveWhateverTheKeeperIsDoingWithoutTheBall) {
  struct Case {
    bool high;
    const char* tag;
    State before;
    State dive;
    const char* clip;
    float side;   // along the keeper's right
    float speed;
    const char* log;
  };
  const Case cases[] = {
      {true, "GoalKeeper_Jump_Left", State::GO_ORIGIN, State::JUMP_LEFT, "goalkeeper_high_left", -1.0f, 7.0f, "Left"},
      {true, "GoalKeeper_Jump_Right", State::THROW_GATE, State::JUMP_RIGHT, "goalkeeper_high_right", 1.0f, 7.0f, "Right"},
      {false, "GoalKeeper_Jump_Left", State::PASS_HAND, State::JUMP_LEFT_FLAT, "goalkeeper_low_left", -1.0f, 4.0f, "Left"},
      {false, "GoalKeeper_Jump_Right", State::RESTING, State::JUMP_RIGHT_FLAT, "goalkeeper_low_right", 1.0f, 4.0f, "Right"},
  };
  for (const Case& c : cases) {
    Fresh();
    Build();
    eng::SceneObject& zone = TriggerBox("Zone", {0.0f, 1.0f, 20.0f}, {2.0f, 2.0f, 2.0f}, c.tag);
    if (c.high) {
      zone.AddComponent<GoalKeeperJump>().goalKeeper = keeper;
    } else {
      zone.AddComponent<GoalKeeperJump_Down>().goalKeeper = keeper;
    }
    Frames(1);
    director->state = InGameState::THROW_GATE_RUN;  // the director's phase does not matter either
    keeper->state = c.before;
    const glm::vec3 start = keeper->transform().position();
    PlaceBall(*ball, {0.0f, 1.0f, 20.0f});
    log.Clear();
    runtime->RunFrames(1, 0.02f);
    EXPECT_EQ(keeper->state, c.dive) << c.clip;
    EXPECT_EQ(Clip(), c.clip);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, c.log));
    // Move the ball away so the keeper does not chase it straight back after the dive.
    ball->body()->SetKinematic(true);
    ball->transform().SetPosition({0.0f, 0.0f, 60.0f});
    const double diveStart = keeper->lastPlayedTime;
    ASSERT_TRUE(RunUntil([&] { return keeper->state == State::STOLE_BALL; }, 2.0f)) << c.clip;
    EXPECT_GE(Now() - diveStart, 0.45 - 1e-6);
    EXPECT_EQ(keeper->capsuleCollider->direction(), 1) << "upright again";
    // The slide lasted the first 0.45 s of the clip at the dive's speed, along the keeper's own side.
    const glm::vec3 moved = keeper->transform().position() - start;
    EXPECT_NEAR(moved.x, c.side * c.speed * 0.45f, c.speed / 60.0f + 0.01f) << c.clip;
  }
}

TEST_F(Keeper, AKeeperWithTheBallInItsHandsDoesNotDive) {
  Build();
  // A dive zone around the hand: the caught ball is pinned straight into it.
  TriggerBox("Zone", {0.0f, 1.2f, 0.7f}, {1.0f, 1.0f, 1.0f}, "GoalKeeper_Jump_Left")
      .AddComponent<GoalKeeperJump>()
      .goalKeeper = keeper;
  Frames(1);
  PlaceBall(*ball, {0.0f, 0.25f, 0.55f});
  ASSERT_TRUE(RunUntil([&] { return keeper->state == State::UP_WITH_BALL; }, 1.0f));
  Frames(10);
  EXPECT_EQ(keeper->state, State::UP_WITH_BALL);
  // It throws as usual, and the thrown ball is free.
  ASSERT_TRUE(RunUntil([&] { return keeper->state == State::GO_ORIGIN; }, 3.0f));
  EXPECT_FALSE(ball->body()->isKinematic());
}

TEST_F(Keeper, AHoldEndedByAnythingButTheThrowLetsTheBallGoUnlessARestartHasIt) {
  struct Case {
    const char* label;
    State sentTo;
    InGameState phase;
    bool loose;
  };
  const Case cases[] = {
      {"out of the penalty area", State::GO_ORIGIN, InGameState::PLAYING, true},
      {"a dive", State::JUMP_LEFT, InGameState::PLAYING, true},
      {"a goal", State::THROW_GATE, InGameState::GOAL, true},
      {"a kick-off", State::RESTING, InGameState::KICK_OFF, true},
      {"a goal kick", State::THROW_GATE, InGameState::THROW_GATE_RUN, false},
  };
  for (const Case& c : cases) {
    Fresh();
    Build();
    Frames(1);
    PlaceBall(*ball, {0.0f, 0.25f, 0.55f});
    ASSERT_TRUE(RunUntil([&] { return keeper->state == State::UP_WITH_BALL; }, 1.0f)) << c.label;
    Frames(2);
    ASSERT_TRUE(ball->body()->isKinematic()) << c.label;
    director->timeToChangeState = 100.0f;  // the director's own step stays out of it
    director->state = c.phase;
    keeper->state = c.sentTo;
    Frames(2);
    EXPECT_EQ(ball->body()->isKinematic(), !c.loose) << c.label;
  }
}

TEST_F(Keeper, DivingLaysTheCapsuleSideways) {
  Build();
  Frames(1);
  keeper->anim("goalkeeper_high_left");
  keeper->state = State::JUMP_LEFT;
  Frames(1);
  EXPECT_EQ(keeper->capsuleCollider->direction(), 0);
}

TEST_F(Keeper, HoldsTheCaughtBallThenThrowsItTowardTheCentreAndWalksHome) {
  Build();
  eng::SceneObject* centre = director->center.get();
  centre->transform().SetPosition({20.0f, kBallRadius, 20.0f});
  Frames(1);
  PlaceBall(*ball, {0.0f, 0.25f, 0.55f});
  ASSERT_TRUE(RunUntil([&] { return keeper->state == State::GET_BALL_DOWN; }, 0.2f));
  ASSERT_TRUE(RunUntil([&] { return keeper->state == State::UP_WITH_BALL; }, 1.0f));
  const double liftStart = Now();
  Frames(2);
  EXPECT_TRUE(ball->body()->isKinematic());
  const glm::vec3 hand = keeper->hand_bone->transform().position();
  EXPECT_LT(glm::distance(ball->transform().position(), hand), 1e-4f) << "pinned to the hand";

  // The first throw of the match starts 1 s into the lifting clip.
  ASSERT_TRUE(RunUntil([&] { return keeper->state == State::PASS_HAND; }, 2.0f));
  EXPECT_NEAR(Now() - liftStart, 1.0, 2.0 / 60.0);
  EXPECT_GE(keeper->timeToSacar, 2.0f);
  EXPECT_LE(keeper->timeToSacar, 5.0f);

  // Released 0.65 s into the throw, toward the centre it faced.
  const double throwStart = keeper->lastPlayedTime;
  ASSERT_TRUE(RunUntil([&] { return !ball->body()->isKinematic(); }, 1.0f));
  EXPECT_NEAR(Now() - throwStart, 0.65, 2.0 / 60.0);
  runtime->RunFrames(2, 0.02f);
  const glm::vec3 v = ball->body()->velocity();
  const glm::vec3 toCentre = glm::normalize(glm::vec3(20.0f, 0.0f, 20.0f));
  EXPECT_GT(glm::dot(glm::normalize(glm::vec3(v.x, 0.0f, v.z)), toCentre), 0.99f);
  EXPECT_GT(v.y, 0.0f);

  ASSERT_TRUE(RunUntil([&] { return keeper->state == State::GO_ORIGIN; }, 0.5f));
  ball->body()->SetKinematic(true);
  ball->transform().SetPosition({0.0f, 0.0f, 80.0f});
  ASSERT_TRUE(RunUntil([&] { return keeper->state == State::RESTING; }, 5.0f));
  EXPECT_LT(glm::length(keeper->transform().position() - keeper->initial_Position), 1.0f);
}

TEST_F(Keeper, RunsHomeAndStopsWithinOneUnit) {
  Build({0.0f, 0.0f, 80.0f});
  ball->body()->SetKinematic(true);
  Frames(1);
  // From the side, and from straight in front of home while facing away from it (home exactly behind).
  for (const glm::vec3 from : {glm::vec3(6.0f, 0.0f, 4.0f), glm::vec3(0.0f, 0.0f, 7.0f)}) {
    keeper->transform().SetPosition(from);
    keeper->transform().SetForward({0.0f, 0.0f, 1.0f});
    keeper->state = State::GO_ORIGIN;
    ASSERT_TRUE(RunUntil([&] { return keeper->state == State::RESTING; }, 6.0f)) << from.z;
    const float d = glm::length(keeper->transform().position() - keeper->initial_Position);
    EXPECT_LT(d, 1.0f);
    // Home is tested before the frame's step of 0.1, so it stops within two steps of the 1-unit mark.
    EXPECT_GT(d, 1.0f - 2.0f * 6.0f / 60.0f - 1e-3f) << "stops as soon as home is closer than 1";
    EXPECT_FLOAT_EQ(keeper->transform().position().y, 0.0f);
  }
}

TEST_F(Keeper, LeavingThePenaltyAreaSendsItHomeAtOnce) {
  Build({0.0f, 0.0f, 80.0f});
  ball->body()->SetKinematic(true);
  TriggerBox("Area", {0.0f, 2.0f, 0.0f}, {8.0f, 4.0f, 8.0f}).AddComponent<Area_Script>();
  Frames(2);
  // Diving inside the area (the capsule turns sideways) is no exit.
  keeper->anim("goalkeeper_low_right");
  keeper->state = State::JUMP_RIGHT_FLAT;
  Frames(12);
  EXPECT_EQ(keeper->state, State::JUMP_RIGHT_FLAT);
  // A dive that slides out of the area.
  keeper->transform().SetPosition({-3.0f, 0.0f, 0.0f});
  keeper->anim("goalkeeper_high_left");
  keeper->state = State::JUMP_LEFT;
  ASSERT_TRUE(RunUntil([&] { return keeper->state == State::GO_ORIGIN; }, 0.4f));
  EXPECT_LT(keeper->transform().position().x, -4.0f + kKeeperRadius + 0.2f) << "switched as it left";
}

// IsPlaying remembers its last answer while the same clip list plays: every change of state or controller, and
// the loss of the animator, must give the answer a fresh look at the animator gives.
TEST_F(Keeper, IsPlayingAnswersAsTheAnimatorDoesAfterEveryChangeOfClipOrController) {
  Build();
  eng::Animator& animator = *keeper->GetComponent<eng::Animator>();
  const auto other = eng::AnimatorController::Parse(
      R"({"default": "run", "states": {"run": {"length": 0.7, "loop": true}, "guard2": {"length": 1.0}}})",
      "other.json");
  const auto handMade = [](const std::string& first) {
    return eng::AnimatorController::Parse(R"({"default": ")" + first +
                                              R"(", "states": {"run": {"length": 0.7, "loop": true}, "guard2": {"length": 1.0}}})",
                                          "hand.json");
  };
  const auto fresh = [&](std::string_view name) {
    const eng::Animator* a = keeper->animator.get();
    const auto& clips = a ? a->GetCurrentAnimatorClipInfo(0) : std::vector<eng::AnimatorClipInfo>{};
    return !clips.empty() && eng::EqualsIgnoreCase(clips.front().name, name);
  };
  struct Case {
    const char* label;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"the default clip", [] {}},
      {"another state", [&] { animator.Play("run"); }},
      {"back to the first", [&] { animator.Play("guard"); }},
      {"another controller with a state of the same name", [&] { animator.SetController(other); }},
      {"no controller", [&] { animator.SetController(std::shared_ptr<const eng::AnimatorController>()); }},
      {"the keeper's controller again", [&] { animator.SetController("anim/keeper"); }},
      {"a hand-made controller", [&] { animator.SetController(handMade("run")); }},
      // Let go and replaced at once, with no question between: the new one may be made where the old one was.
      {"that one let go for a twin playing another state",
       [&] {
         animator.SetController(std::shared_ptr<const eng::AnimatorController>());
         animator.SetController(handMade("guard2"));
       }},
      {"the animator gone", [&] { keeper->animator.reset(); }},
  };
  for (const Case& c : cases) {
    c.change();
    // Each name twice: once asking the animator, once from what the first answer left.
    for (const char* name : {"guard", "GUARD", "run", "guard2", "guard", "run"})
      EXPECT_EQ(keeper->IsPlaying(name), fresh(name)) << c.label << ": " << name;
  }
  EXPECT_TRUE(keeper->m_CurrentClipInfo.empty()) << "without an animator nothing is playing";
}

}  // namespace
