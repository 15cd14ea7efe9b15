// Field players: the user's dribble, drag-back, passes and shots, stamina, the computer's attack, and contact
// with the ball (pick-ups and tackles with the runtime's random rolls).
#include <gtest/gtest.h>

#include <functional>

#include "data/GameData.h"
#include "match/MatchFixture.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace matchtest {
namespace {

class PlayerTest : public MatchFixture {
 protected:
  /// Live play with everybody parked; the given players are put at their spots facing the way given.
  void Stage() {
    UntilLive();
    FreezeEveryone();
  }
  static void Place(Player_Script& p, glm::vec3 at, glm::vec3 facing) {
    p.transform().SetPosition(at);
    p.transform().SetForward(facing);
  }
  /// Makes p the user's controlled carrier, standing.
  void Control(Player_Script& p) {
    Release(p, State::CONTROLLING);
    GiveBall(p);
    ball().inputPlayer = &p.gameObject();
    ball().timeToSelectAgain = 0.0f;
    p.stamina = 100.0f;
    p.myActualStamina = 100.0f;
  }
  /// Runs until the ball is released (no owner); the velocity read then is the one the release set.
  bool UntilReleased(float limit = 1.0f) {
    for (int i = 0; i < static_cast<int>(limit * 64); ++i) {
      Frames(1);
      if (!ball().owner) return true;
    }
    return false;
  }
  /// The head looks at the point above the ball the way LookAt would, turned by the rest turn, rolled to -90.
  void ExpectHeadFacesBall(Player_Script& p, const char* note = "") {
    const eng::Transform& head = p.headTransform->transform();
    const glm::vec3 target = ball().transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
    eng::SceneObject& probe = runtime->CreateObject("Probe");  // looks from the head the way LookAt does
    probe.transform().SetPosition(head.position());
    probe.transform().LookAt(target);
    const glm::vec3 want = eng::QuatToEuler(probe.transform().rotation() * p.initialRotation);
    const glm::vec3 got = head.eulerAngles();
    EXPECT_NEAR(got.z, 270.0f, 1e-2f) << note;
    EXPECT_NEAR(std::cos(glm::radians(got.x - want.x)), 1.0f, 1e-5f) << note << " " << got.x << " vs " << want.x;
    EXPECT_NEAR(std::cos(glm::radians(got.y - want.y)), 1.0f, 1e-5f) << note << " " << got.y << " vs " << want.y;
    eng::Destroy(probe);
  }
  static void ExpectVelocity(glm::vec3 got, glm::vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
  }
};

TEST_F(PlayerTest, TheUserDribblesWhereTheJoystickPointsAtFiveUnitsPerSecond) {
  Stage();
  Player_Script& p = *users()[5];
  Place(p, {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f});
  Control(p);
  Frames(2);
  Stick({1.0f, 0.0f});  // right on the screen
  Frames(1);
  // The first step out of a standstill is a fifth of the running pace.
  EXPECT_NEAR(glm::length(p.actualVelocityPlayer), 1.0f * kDt * p.StaminaFactor(), 1e-4f);
  Frames(20);
  const glm::vec3 before = p.transform().position();
  Frames(32);
  const glm::vec3 moved = p.transform().position() - before;
  EXPECT_NEAR(glm::length(moved), 5.0f * 0.5f * p.StaminaFactor(), 0.05f);
  // It runs along the camera's right, flattened onto the pitch.
  glm::vec3 right = director().transform().right();
  right.y = 0.0f;
  EXPECT_GT(glm::dot(glm::normalize(moved), glm::normalize(right)), 0.95f);
  EXPECT_EQ(ball().owner.get(), &p.gameObject());
  const glm::vec3 ahead = p.transform().position() + p.transform().forward() / 1.5f;
  EXPECT_NEAR(glm::length(glm::vec2(ball().transform().position().x - ahead.x, ball().transform().position().z - ahead.z)),
              0.0f, 0.2f);
}

TEST_F(PlayerTest, TheUsersPlayerStartsOffFromStandingAndRunsOnceTheStartIsOver) {
  Stage();
  struct Case {
    bool carrying;
    const char* start;
    const char* run;
  };
  const Case cases[] = {{true, "start_ball", "run_ball"}, {false, "start", "run"}};
  for (const Case& c : cases) {
    Player_Script& p = *users()[5];
    Place(p, {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f});
    Control(p);
    if (!c.carrying) PlaceBall({20.0f, 0.22f, 20.0f});
    Stick({0.0f, 0.0f});
    Frames(2);
    const eng::Animator& a = *p.animator;
    EXPECT_EQ(a.currentStateName(), "repose") << c.start;
    Stick({1.0f, 0.0f});
    Frames(2);
    EXPECT_EQ(a.currentStateName(), c.start);  // not cut short by the run on the frame it began
    Frames(40);
    EXPECT_EQ(a.currentStateName(), c.run);
    EXPECT_EQ(ball().owner.get() == &p.gameObject(), c.carrying) << c.start;
  }
}

TEST_F(PlayerTest, ADribbledBallRollsWithTheRunnerAndItsOwnCarrierNeverTouchesIt) {
  Stage();
  Player_Script& p = *users()[5];
  Place(p, {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f});
  Control(p);
  Stick({0.0f, 1.0f});  // up the screen, up the pitch
  Frames(20);
  // Summed frame by frame about the runner's right: a ball that rolls turns on and on, one set back at every
  // touch of its carrier's body only jitters.
  float turned = 0.0f;
  glm::quat last = ballBody().rotation();
  const int frames = 64;
  for (int i = 0; i < frames; ++i) {
    Frames(1);
    const glm::quat now = ballBody().rotation();
    const glm::quat step = now * glm::inverse(last);
    const glm::vec3 axis = glm::axis(step);
    turned += glm::degrees(glm::angle(step)) * glm::dot(axis, p.transform().right());
    last = now;
    ASSERT_EQ(ball().owner.get(), &p.gameObject());
  }
  // 200 degrees per unit of the frame's stride, the stride at five units per second.
  const float expected = 200.0f * 5.0f * kDt * p.StaminaFactor() * static_cast<float>(frames);
  EXPECT_GT(std::abs(turned), 0.8f * expected) << "turned " << turned << " of " << expected;
}

TEST_F(PlayerTest, SentHomeWithHomeAHairOffStraightBehindItTurnsRound) {
  Stage();
  for (const float off : {0.0f, 1e-5f, -1e-5f}) {
    Player_Script& p = *users()[5];
    Place(p, {10.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    p.initialPosition = {-10.0f, 0.0f, off};
    Release(p, State::GO_ORIGIN);
    p.temporallyUnselectable = true;  // the ball's selection stays off it
    p.timeToBeSelectable = 1e6f;
    Seconds(1.0f);
    EXPECT_LT(glm::distance(p.transform().position(), p.initialPosition), 20.0f) << off;
    EXPECT_LT(p.transform().position().x, 10.0f) << off << ": it ran away from home";
  }
}

TEST_F(PlayerTest, ReversingWithTheBallPushesItTheNewWayAndGivesControlBack) {
  Stage();
  Player_Script& p = *users()[5];
  Place(p, {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f});
  Control(p);
  Stick({1.0f, 0.0f});
  Frames(16);
  Stick({-1.0f, 0.0f});
  Frames(1);
  EXPECT_EQ(p.state, State::CHANGE_DIRECTION);
  EXPECT_FALSE(ball().owner);
  EXPECT_FALSE(p.GetComponent<eng::CapsuleCollider>()->enabled());
  Frames(2);
  // 700 over one physics step of a ball of mass 8: about 1.75 units per second along the new direction.
  glm::vec3 left = -director().transform().right();
  left.y = 0.0f;
  const glm::vec3 v = ballBody().velocity();
  EXPECT_GT(glm::dot(glm::vec3(v.x, 0.0f, v.z), glm::normalize(left)), 1.0f);
  Seconds(0.5f);  // "change_sense" is over
  EXPECT_TRUE(p.GetComponent<eng::CapsuleCollider>()->enabled());
  EXPECT_NE(p.state, State::CHANGE_DIRECTION);
  EXPECT_GT(glm::dot(p.transform().forward(), glm::normalize(left)), 0.9f);
}

struct PassCase {
  const char* name;
  bool computer;
  std::vector<glm::vec3> mates;  // positions in the passer's frame (passer at the origin facing +z)
  int receiver;                  // index into mates, or -1 for none
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class PlayerPass : public PlayerTest, public testing::WithParamInterface<PassCase> {};

TEST_P(PlayerPass, TheReceiverAndThePaceFollowTheGeometry) {
  const PassCase& c = GetParam();
  Stage();
  // The passer stands at the origin facing +z; its parked team-mates stay behind it.
  auto team = c.computer ? computers() : users();
  for (size_t i = 0; i < team.size(); ++i) Freeze(*team[i], {-20.0f + 2.0f * static_cast<float>(i), 0.0f, -30.0f});
  Player_Script& passer = *team[0];
  Place(passer, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
  for (size_t i = 0; i < c.mates.size(); ++i) team[i + 1]->transform().SetPosition(c.mates[i]);
  const int passesBefore = GameData::GetPassCount(passer.playerName);

  if (c.computer) {
    Release(passer, State::PASSING);
    GiveBall(passer);
    passer.anim("pass");
  } else {
    Control(passer);
    ball().pressingPassButton = true;
  }
  ASSERT_TRUE(UntilReleased());
  const glm::vec3 v = ballBody().velocity();
  if (c.receiver < 0) {
    ExpectVelocity(v, {0.0f, 0.0f, 20.0f});
  } else {
    const glm::vec3 to = c.mates[static_cast<size_t>(c.receiver)];
    const float s = std::clamp(1.4f * glm::length(to), 15.0f, 40.0f);
    const glm::vec3 u = glm::normalize(to);
    ExpectVelocity(v, {u.x * s, s / 5.0f, u.z * s});
    EXPECT_EQ(ball().inputPlayer.get(), &team[static_cast<size_t>(c.receiver) + 1]->gameObject());
  }
  if (!c.computer) {
    EXPECT_FALSE(ball().pressingPassButton);
    EXPECT_EQ(GameData::GetPassCount(passer.playerName), passesBefore + 1);
    EXPECT_TRUE(passer.temporallyUnselectable);  // for 2 s
  }
}

INSTANTIATE_TEST_SUITE_P(
    Player, PlayerPass,
    testing::Values(
        PassCase{"user_short_pass_at_the_lower_limit", false, {{0, 0, 10}}, 0},
        PassCase{"user_smallest_sideways_offset_wins", false, {{4, 0, 8}, {-1, 0, 12}}, 1},
        PassCase{"user_too_far", false, {{0, 0, 16}}, -1},
        PassCase{"user_too_wide", false, {{5, 0, 5}}, -1},
        PassCase{"user_behind", false, {{0, 0, -5}}, -1},
        PassCase{"computer_sideways_plus_distance", true, {{14, 0, 20}, {2, 0, 39}}, 0},
        PassCase{"computer_long_pass_at_the_upper_limit", true, {{0, 0, 40}}, 0},
        PassCase{"computer_too_wide", true, {{15, 0, 3}}, -1}),
    [](const testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, AShotGoesWhereTheShooterFaces) {
  Stage();
  Player_Script& p = *users()[9];
  const glm::vec3 facing = glm::normalize(glm::vec3(0.6f, 0.0f, 0.8f));
  Place(p, {0.0f, 0.0f, 10.0f}, facing);
  Control(p);
  ball().bShootButtonFinished = true;
  const int shotsBefore = GameData::GetShootCount(p.playerName);
  ASSERT_TRUE(UntilReleased());
  ExpectVelocity(ballBody().velocity(), {facing.x * 30.0f, 5.0f, facing.z * 30.0f});
  EXPECT_FALSE(ball().bShootButtonFinished);
  EXPECT_EQ(GameData::GetShootCount(p.playerName), shotsBefore + 1);
  EXPECT_EQ(p.state, State::MOVE_AUTOMATIC);

  // A computer shot rises by a random 4 to 10.
  Player_Script& c = *computers()[9];
  Place(c, {0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, -1.0f});
  Release(c, State::SHOOTING);
  GiveBall(c);
  c.anim("shoot");
  ASSERT_TRUE(UntilReleased());
  const glm::vec3 v = ballBody().velocity();
  EXPECT_NEAR(v.z, -30.0f, 1e-3f);
  EXPECT_GE(v.y, 4.0f);
  EXPECT_LE(v.y, 10.0f);
}

TEST_F(PlayerTest, ACarrierTiresOnEveryGuiPassAndRecoversPerFrame) {
  Stage();
  Player_Script& p = *users()[5];
  Place(p, {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f});
  Control(p);
  p.stamina = 60.0f;
  Frames(64);
  // +2 per second recovery, -1.5 x 2 GUI passes per frame: one stamina point lost per second.
  EXPECT_NEAR(p.stamina, 59.0f, 0.05f);
  EXPECT_NEAR(p.StaminaFactor(), 0.59f, 0.001f);

  // Every input event adds one more GUI pass, and with it one more drain.
  const float before = p.stamina;
  auto& input = runtime->Get<eng::InputSystem>();
  for (int i = 0; i < 4; ++i) input.PushKey(eng::Key::M, i % 2 == 0);
  Frames(1);
  EXPECT_NEAR(p.stamina - before, 2.0f * kDt - (2 + 4) * 1.5f * kDt, 1e-4f);

  // Off the ball it recovers up to the ceiling kept in the profile.
  ball().owner.reset();
  p.myActualStamina = 61.0f;
  Frames(96);
  EXPECT_NEAR(p.stamina, 61.0f, 1e-4f);
  p.stamina = 10.0f;
  EXPECT_FLOAT_EQ(p.StaminaFactor(), Player_Script::STAMINA_MIN);
}

TEST_F(PlayerTest, TheStaminaCeilingComesFromTheProfile) {
  const std::string name = users()[2]->playerName;
  GameData::SetMyStamina(name, 70);
  Frames(1);
  EXPECT_FLOAT_EQ(users()[2]->myActualStamina, 70.0f);
  EXPECT_FLOAT_EQ(users()[3]->myActualStamina, 100.0f);
  EXPECT_FLOAT_EQ(users()[2]->stamina, 64.0f);
}

TEST_F(PlayerTest, AComputerCarrierRunsAtTheGoalAndShootsInsideTwentyUnits) {
  Stage();
  Player_Script& c = *computers()[8];
  Place(c, {0.0f, 0.0f, -17.0f}, {0.0f, 0.0f, -1.0f});
  Release(c, State::OPONENT_ATTACK);
  GiveBall(c);
  c.timeToPass = -1.0f;  // would pass at once if anyone were ahead; nobody is
  float shotAtDistance = -1.0f;
  for (int i = 0; i < 64 * 8 && shotAtDistance < 0.0f; ++i) {
    Frames(1);
    if (c.state == State::SHOOTING) shotAtDistance = glm::length(c.transform().position() - c.goalPosition->transform().position());
    ASSERT_NE(c.state, State::PASSING);
  }
  ASSERT_GT(shotAtDistance, 0.0f);
  EXPECT_LT(shotAtDistance, 20.0f);
  EXPECT_GT(shotAtDistance, 19.5f);
  ASSERT_TRUE(UntilReleased());
  EXPECT_LT(ballBody().velocity().z, -25.0f);  // toward the user's goal
}

TEST_F(PlayerTest, AComputerCarrierPassesWhenItsTimerRunsOutAndSomeoneIsAhead) {
  Stage();
  Player_Script& c = *computers()[5];
  Player_Script& mate = *computers()[8];
  Place(c, {0.0f, 0.0f, 30.0f}, {0.0f, 0.0f, -1.0f});
  mate.transform().SetPosition({3.0f, 0.0f, 18.0f});
  Release(c, State::OPONENT_ATTACK);
  GiveBall(c);
  c.timeToPass = 0.5f;
  Seconds(0.45f);
  EXPECT_EQ(c.state, State::OPONENT_ATTACK);
  Seconds(0.1f);
  EXPECT_EQ(c.state, State::PASSING);
  EXPECT_GE(c.timeToPass, 1.0f);
  EXPECT_LE(c.timeToPass, 5.0f);
  ASSERT_TRUE(UntilReleased());
  EXPECT_EQ(ball().inputPlayer.get(), &mate.gameObject());
}

struct TackleCase {
  const char* name;
  bool userTackles;     // else a computer player tackles the user's carrier
  bool passRequest;     // the user's pass request while it tackles
  float tacklerStrong;
  float carrierStrong;
  int outcome;          // 1 won, 0 lost, -1 no tackle at all, 2 decided by the rolls
};

void PrintTo(const TackleCase& c, std::ostream* os) { *os << c.name; }

class PlayerTackle : public PlayerTest, public testing::WithParamInterface<TackleCase> {};

TEST_P(PlayerTackle, ContactWithTheCarriersBallRollsTheStrengths) {
  const TackleCase& c = GetParam();
  Stage();
  Player_Script& carrier = c.userTackles ? *computers()[5] : *users()[5];
  Player_Script& tackler = c.userTackles ? *users()[6] : *computers()[6];
  Place(carrier, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
  Release(carrier, State::THROW_BAND);  // stands still, keeps the ball
  GiveBall(carrier);
  carrier.Strong = c.carrierStrong;
  Place(tackler, {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
  Release(tackler, State::STOLE_BALL);  // runs at the ball
  tackler.Strong = c.tacklerStrong;
  tackler.state = State::STOLE_BALL;
  tackler.timeToBeSelectable = -1.0f;
  ball().pressingPassButton = c.passRequest;
  if (c.userTackles) {
    // The ball's selection would make it the controlled player; keep it running at the ball instead.
    ball().inputPlayer.reset();
    ball().timeToSelectAgain = -1e6f;
  }

  // Nothing else draws random numbers in this staging, so the first two draws are the tackle's rolls.
  eng::Rng predict = runtime->random();
  const float a = c.tacklerStrong + predict.Range(0.0f, 1.0f);
  const float b = c.carrierStrong + predict.Range(0.0f, 1.0f);
  const std::uint64_t before = runtime->random().state();

  int outcome = -1;
  for (int i = 0; i < 64 && outcome < 0; ++i) {
    Frames(1);
    if (ball().owner.get() == &tackler.gameObject()) outcome = 1;
    else if (tackler.state == State::ONE_STEP_BACK) outcome = 0;
  }
  const int expected = c.outcome == 2 ? (a < b ? 0 : 1) : c.outcome;
  ASSERT_EQ(outcome, expected);
  if (outcome == -1) {
    EXPECT_EQ(runtime->random().state(), before);  // no roll at all
    EXPECT_EQ(ball().owner.get(), &carrier.gameObject());
    return;
  }
  EXPECT_EQ(director().lastTouched.get(), &tackler.gameObject());
  if (outcome == 1) {
    EXPECT_EQ(ball().lastOwner.get(), &tackler.gameObject());
    EXPECT_EQ(tackler.state, State::PICK_BALL);
    EXPECT_TRUE(tackler.IsPlaying("enter"));
    // The tackled carrier is sent back (the ball's selection may re-take a user's carrier at once) and cannot
    // touch the ball for 2 s.
    EXPECT_TRUE(carrier.temporallyUnselectable);
    EXPECT_NEAR(carrier.timeToBeSelectable, 2.0f, 0.05f);
    // The winner carries the ball through its whole "enter" clip before it plays on.
    const double wonAt = Now();
    for (int i = 0; i < 64 && tackler.state == State::PICK_BALL; ++i) Frames(1);
    EXPECT_NE(tackler.state, State::PICK_BALL);
    EXPECT_GT(Now() - wonAt, 0.6 - 2.0 * kDt) << "paused for the clip";
  } else {
    EXPECT_TRUE(tackler.temporallyUnselectable);
    EXPECT_NEAR(tackler.timeToBeSelectable, 0.5f, 0.05f);
    EXPECT_EQ(ball().owner.get(), &carrier.gameObject());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Player, PlayerTackle,
    testing::Values(TackleCase{"computer_much_stronger_wins", false, false, 5.0f, 1.0f, 1},
                    TackleCase{"computer_much_weaker_loses", false, false, -5.0f, 1.0f, 0},
                    TackleCase{"computer_even_rolls_decide", false, false, 1.0f, 1.0f, 2},
                    TackleCase{"user_without_pass_request_never_tackles", true, false, 5.0f, 1.0f, -1},
                    TackleCase{"user_with_pass_request_tackles", true, true, 5.0f, 1.0f, 1},
                    TackleCase{"user_even_rolls_decide", true, true, 0.85f, 0.85f, 2}),
    [](const testing::TestParamInfo<TackleCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, AFreeBallIsTakenOnlyWhenLowAndEveryTouchIsRecorded) {
  Stage();
  Player_Script& c = *computers()[4];
  Place(c, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
  Release(c, State::RESTING);
  eng::Collision touch;
  touch.gameObject = &ball().gameObject();

  // Out of reach of the body, so only these calls count as touches.
  PlaceBall({0.0f, 0.40f, 3.0f});
  c.OnCollisionStay(touch);
  EXPECT_EQ(director().lastTouched.get(), &c.gameObject());
  EXPECT_FALSE(ball().owner);

  Frames(2);  // the next physics step: one touch is counted per step
  PlaceBall({0.0f, 0.30f, 3.0f});
  ballBody().SetRotation(glm::angleAxis(1.0f, glm::vec3(1.0f, 0.0f, 0.0f)));
  c.OnCollisionStay(touch);
  EXPECT_EQ(ball().owner.get(), &c.gameObject());
  EXPECT_EQ(ball().lastOwner.get(), &c.gameObject());
  EXPECT_EQ(c.state, State::OPONENT_ATTACK);
  EXPECT_NEAR(glm::angle(ballBody().rotation()), 0.0f, 1e-4f);

  // Unselectable players neither take the ball nor count as touching it.
  Frames(2);
  director().lastTouched.reset();
  Player_Script& u = *users()[4];
  u.temporallyUnselectable = true;
  u.OnCollisionStay(touch);
  EXPECT_FALSE(director().lastTouched);
}

TEST_F(PlayerTest, AStateRequestEntersAnotherStateEvenOfTheSameLengthAndCarriesOnTheOneThatPlays) {
  Stage();
  Player_Script& p = *users()[2];
  eng::Animator& a = *p.animator;
  struct Case {
    const char* playing;
    const char* requested;
    bool restarts;
  };
  const Case cases[] = {
      {"start", "shoot", true},     // same length, other letters
      {"shoot", "enter", true},     // same length, other letters
      {"run", "run_ball", true},    // the playing name is the start of the requested one
      {"run_ball", "run", true},    // and the other way round
      {"pass", "repose", true},     // another length
      {"run", "run", false},        // the playing state carries on
      {"back_loop", "back_loop", false},
  };
  for (const Case& c : cases) {
    a.Play(c.playing, 0, 0.0f);
    Frames(3);  // some way into the clip
    ASSERT_EQ(a.currentStateName(), c.playing);
    const float into = a.normalizedTime();
    ASSERT_GT(into, 0.0f);
    p.anim(c.requested);
    EXPECT_FLOAT_EQ(p.lastPlayedTime, static_cast<float>(eng::Time::time())) << c.playing << " -> " << c.requested;
    EXPECT_EQ(a.currentStateName(), c.requested) << c.playing << " -> " << c.requested;
    EXPECT_FLOAT_EQ(a.normalizedTime(), c.restarts ? 0.0f : into) << c.playing << " -> " << c.requested;
  }
}

// The body's upright short cuts against the general transform math, bit for bit (== takes a zero of either
// sign as equal, the one difference they allow), for the poses players take in play and for the others.
TEST_F(PlayerTest, TheUprightBodyMathAgreesWithTheGeneralTransformMath) {
  eng::SceneObject& holder = runtime->CreateObject("Holder");
  holder.transform().SetPosition({1.0f, 2.0f, 3.0f});
  holder.transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
  eng::SceneObject& body = runtime->CreateObject("Body");
  eng::Transform& t = body.transform();
  struct Pose {
    const char* name;
    bool upright;
    std::function<void()> apply;
  };
  const Pose poses[] = {
      {"facing +z", true, [&] { t.SetForward({0.0f, 0.0f, 1.0f}); }},
      {"facing -z", true, [&] { t.SetForward({0.0f, 0.0f, -1.0f}); }},
      {"facing +x", true, [&] { t.SetForward({1.0f, 0.0f, 0.0f}); }},
      {"a look across the ground", true, [&] { t.SetForward({-0.3f, 0.0f, 0.8f}); }},
      {"a look backwards and left", true, [&] { t.SetForward({-2.0f, 0.0f, -0.5f}); }},
      {"turned by Euler y", true, [&] { t.SetEulerAngles({0.0f, 217.0f, 0.0f}); }},
      {"turned about up", true, [&] { t.Rotate(glm::vec3(0.0f, 1.0f, 0.0f), -71.5f); }},
      {"leaning forward", false, [&] { t.Rotate(glm::vec3(1.0f, 0.0f, 0.0f), 12.0f); }},
      {"rolled", false, [&] { t.SetEulerAngles({0.0f, 40.0f, 5.0f}); }},
      {"scaled", false, [&] { t.SetLocalScale({1.0f, 2.0f, 1.0f}); }},
      {"under a parent", false, [&] { t.SetParent(&holder.transform()); }},
  };
  const glm::vec3 points[] = {{0.0f, 0.0f, 0.0f}, {3.5f, 0.22f, -7.25f}, {-12.0f, 1.0f, 4.0f}, {0.3f, -2.0f, 0.01f}};
  const float turns[] = {0.0f, 0.35f, -20.0f, 10.0f, 179.0f};
  const auto show = [](glm::vec3 v) { return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z); };
  for (const Pose& pose : poses) {
    t.SetParent(nullptr);
    t.SetLocalScale(glm::vec3(1.0f));
    t.SetPosition({2.0f, 0.0f, -6.0f});
    t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t.Rotate(glm::vec3(0.0f, 1.0f, 0.0f), 25.0f);
    pose.apply();
    EXPECT_EQ(UprightBody::Upright(t), pose.upright) << pose.name;
    for (const glm::vec3& p : points) {
      const glm::vec3 fast = UprightBody::Local(t, p), general = t.InverseTransformPoint(p);
      EXPECT_TRUE(fast == general) << pose.name << " at " << show(p) << ": " << show(fast) << " vs " << show(general);
    }
    for (const float degrees : turns) {
      const glm::quat q = t.localRotation();
      const glm::quat fast = glm::normalize(UprightBody::TurnedAboutUp(q, degrees));
      const glm::quat general =
          glm::normalize(q * glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)));
      EXPECT_TRUE(fast == general) << pose.name << ", turned by " << degrees;
    }
  }
  // A run of turns keeps a body upright and agreeing with the general turn all the way.
  t.SetParent(nullptr);
  t.SetForward({0.2f, 0.0f, -1.0f});
  glm::quat general = t.localRotation();
  for (int i = 0; i < 200; ++i) {
    const float degrees = 20.0f * std::sin(0.37f * static_cast<float>(i));
    t.SetLocalRotation(UprightBody::TurnedAboutUp(t.localRotation(), degrees));
    general = glm::normalize(general * glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)));
    ASSERT_TRUE(UprightBody::Upright(t)) << "after turn " << i;
    ASSERT_TRUE(t.localRotation() == general) << "after turn " << i;
  }
}

TEST_F(PlayerTest, TheHeadLooksAtThePointAboveTheBallWithItsRollAtMinus90) {
  Stage();
  Player_Script& p = *users()[3];
  Place(p, {2.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 1.0f});
  eng::Transform& head = p.headTransform->transform();
  const auto expectHeadTurn = [&](glm::vec3 ballAt) {
    PlaceBall(ballAt);
    Frames(1);
    ExpectHeadFacesBall(p);
  };
  expectHeadTurn({6.0f, 0.22f, 4.0f});
  // Without a rest turn the head's forward, before its roll, points at the target.
  const glm::quat unrolled = head.rotation() * eng::EulerToQuat({0.0f, 0.0f, 90.0f});
  const glm::vec3 target = ball().transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
  const glm::vec3 forward = unrolled * glm::vec3(0.0f, 0.0f, 1.0f), towards = glm::normalize(target - head.position());
  EXPECT_NEAR(glm::dot(forward, towards), 1.0f, 1e-5f);
  // Any rest turn of the head (the body and head rotations when the player started).
  p.initialRotation = eng::EulerToQuat({10.0f, 30.0f, 20.0f});
  expectHeadTurn({-3.0f, 0.22f, 2.0f});
  p.initialRotation = eng::EulerToQuat({0.0f, 180.0f, 0.0f}) * eng::EulerToQuat({0.0f, 180.0f, 0.0f});
  expectHeadTurn({2.5f, 0.22f, 9.0f});
  // A body facing another way, with a rest turn about up only (an away side's player at kick-off), and a ball
  // far below the head.
  Place(p, {2.0f, 0.0f, -6.0f}, glm::normalize(glm::vec3(-1.0f, 0.0f, 2.0f)));
  p.initialRotation = eng::EulerToQuat({0.0f, 180.0f, 0.0f});
  expectHeadTurn({-1.0f, 0.22f, -1.0f});
  p.initialRotation = eng::EulerToQuat({0.0f, -35.0f, 0.0f});
  expectHeadTurn({1.5f, 0.22f, -4.5f});
  // A body leaning forward (not a turn about up alone).
  p.transform().Rotate(glm::vec3(1.0f, 0.0f, 0.0f), 12.0f);
  expectHeadTurn({0.5f, 0.22f, -2.0f});
  p.transform().Rotate(glm::vec3(1.0f, 0.0f, 0.0f), -12.0f);
  // A ball behind the player leaves the head as it is.
  const glm::quat before = head.localRotation();
  PlaceBall({2.0f, 0.22f, -12.0f});
  Frames(1);
  EXPECT_EQ(head.localRotation(), before);
}

// A turn that would write the bits already there is skipped; whatever it depends on must bring it back.
TEST_F(PlayerTest, TheHeadTurnIsKeptWhileNothingMovesAndRedoneWhenAnyOfItsInputsChanges) {
  Stage();
  ballBody().SetKinematic(true);  // a ball that lies still to the last bit
  Player_Script& p = *users()[3];
  eng::Transform& head = p.headTransform->transform();
  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  const Case cases[] = {
      {"the ball moves", [&] { PlaceBall({-1.0f, 0.22f, 3.0f}); }},
      {"the body moves", [&] { p.transform().SetPosition({3.0f, 0.0f, -5.0f}); }},
      {"the body turns", [&] { p.transform().SetForward({0.3f, 0.0f, 1.0f}); }},
      {"the rest turn changes", [&] { p.initialRotation = eng::EulerToQuat({10.0f, 30.0f, 20.0f}); }},
      {"the head is turned from outside", [&] { head.SetLocalRotation(eng::EulerToQuat({0.0f, 40.0f, 0.0f})); }},
      {"the head sits higher", [&] { head.SetLocalPosition({0.0f, 1.9f, 0.0f}); }},
  };
  for (const Case& c : cases) {
    Place(p, {2.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 1.0f});
    p.initialRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    head.SetLocalPosition({0.0f, 1.65f, 0.0f});
    PlaceBall({6.0f, 0.22f, 4.0f});
    Frames(2);
    const std::uint32_t still = head.version();
    Frames(3);
    EXPECT_EQ(head.version(), still) << c.change << ": nothing moved, yet the head was written";
    c.apply();
    Frames(1);
    ExpectHeadFacesBall(p, c.change);
  }
}

TEST_F(PlayerTest, AStandingPlayerFacesTheStillBallAgainOnceSomethingElseTurnedIt) {
  Stage();
  ballBody().SetKinematic(true);  // a ball that lies still to the last bit
  Player_Script& p = *users()[1];
  Place(p, {0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 1.0f});
  p.state = State::RESTING;
  p.timeToBeSelectable = 1e6f;  // the ball never takes it over
  PlaceBall({3.0f, 0.22f, -2.0f});
  const auto expectFacesBall = [&](const char* when) {
    glm::vec3 towards = ball().transform().position() - p.transform().position();
    towards.y = 0.0f;
    EXPECT_NEAR(glm::dot(p.transform().forward(), glm::normalize(towards)), 1.0f, 1e-5f) << when;
  };
  Frames(2);
  expectFacesBall("at rest");
  const std::uint32_t still = p.transform().version();
  Frames(3);
  EXPECT_EQ(p.transform().version(), still) << "the same look was written again";
  p.transform().SetForward({1.0f, 0.0f, 0.0f});
  Frames(1);
  expectFacesBall("after a turn from outside");
  p.transform().SetPosition({-2.0f, 0.0f, -6.0f});
  Frames(1);
  expectFacesBall("after a move from outside");
  PlaceBall({1.0f, 0.22f, -1.0f});
  Frames(1);
  expectFacesBall("after the ball moved");
  const std::uint32_t facing = p.transform().version();
  Frames(3);
  EXPECT_EQ(p.transform().version(), facing) << "the same look was written again after the ball moved";
}

}  // namespace
}  // namespace matchtest
