// Restarts: who takes a throw-in, a corner kick or a goal kick, how each is staged, aimed and released,
// the computer's 3 s wait, the user's pass request, the once-per-match notice, and play resuming.
#include <gtest/gtest.h>

#include <algorithm>

#include "match/Band_Script.h"
#include "match/Corner_Script.h"
#include "match/EnvironmentFixture.h"
#include "match/GoalInTheMatch.h"
#include "match/RestartRule.h"
#include "platform/ui/Text.h"

using namespace env_test;
using PState = Player_Script::Player_State;
using KState = GoalKeeper_Script::GoalKeeper_State;
using Type = Player_Script::TypePlayer;

namespace {

// Drives real match phases on a small pitch: one defender and one attacker for each side, plus a
// keeper at each end. A test names the last toucher and puts the ball in a line volume with Out(),
// runs frames until the director reaches a phase with ReachState(), then reads the chosen player
// through Taker(). What it checks is mostly the director's state, the ball's kinematic flag (held
// or released), the clip being played and the players' positions. Tests that loop over cases call
// Restage() at the top of each pass, so one case does not start from the phase the previous one
// ended in.
class Restart : public PitchTest {
 protected:
  // The order inside Build matters: the keepers are handed director->center, and the end lines
  // dereference the keeper pointers, so the pitch comes first and the end lines after the keepers.
  void SetUp() override {
    PitchTest::SetUp();
    runtime->Build([&] {
      MakePitch();
      keeper = &MakeEndKeeper(-1.0f, director->center.get());
      keeperOponent = &MakeEndKeeper(1.0f, director->center.get());
      u1 = &MakePlayer("PlayerTeam1", "U1", {-5.0f, 0.0f, -10.0f}, ball, director, Type::DEFENDER);
      u2 = &MakePlayer("PlayerTeam1", "U2", {20.0f, 0.0f, 5.0f}, ball, director, Type::ATTACKER);
      c1 = &MakePlayer("OponentTeam", "C1", {18.0f, 0.0f, 0.0f}, ball, director, Type::DEFENDER);
      c2 = &MakePlayer("OponentTeam", "C2", {-5.0f, 0.0f, -20.0f}, ball, director, Type::ATTACKER);
      MakeTouchLine();
      ends[0] = &MakeEndLine(-1.0f, *keeper);
      ends[1] = &MakeEndLine(1.0f, *keeperOponent);
      notice = &MakeNotice(*director);
    });
    Frames(1);
    // Field players stand still (the match is not live) and may all be chosen.
    for (Player_Script* p : {u1, u2, c1, c2}) {
      // Written after the first frame, so whatever that frame left in these two fields is
      // overwritten.
      p->temporallyUnselectable = false;
      p->timeToBeSelectable = -1.0f;
    }
  }

  /// The ball goes out at `at` (inside a line volume) after `toucher` touched it last.
  void Out(glm::vec3 at, eng::SceneObject* toucher) {
    // The toucher has to be set before the ball moves, because the side that restarts is decided
    // from lastTouched once the ball is in the volume.
    director->lastTouched = toucher;
    PlaceBall(*ball, at);
    runtime->RunFrames(1, 0.02f);
  }

  /// Who touched the ball last in a case: 0 none, 1 U1, 2 C1, 3 user's keeper, 4 computer's keeper.
  eng::SceneObject* Toucher(int which) const {
    // The position in this array is the number used in the case tables, so reordering it changes
    // the meaning of those tables. The argument indexes it directly and must be 0 to 4.
    eng::SceneObject* toucher[] = {nullptr, &u1->gameObject(), &c1->gameObject(), &keeper->gameObject(),
                                   &keeperOponent->gameObject()};
    return toucher[which];
  }

  // The seconds are an upper limit, not a fixed wait. The test is for equality with one phase, so
  // a phase the director has already left does not count.
  bool ReachState(InGameState s, float seconds) { return RunUntil([&] { return director->state == s; }, seconds); }

  // Gives null while no candidate is chosen, so tests assert the result before they use it.
  Player_Script* Taker() const {
    eng::SceneObject* o = director->candidateTothrowBand.get();
    return o ? o->GetComponent<Player_Script>() : nullptr;
  }

  // Looks at layer 0 and its first clip. With no clip playing it gives an empty string, which
  // makes a name comparison fail instead of reading the front of an empty list.
  std::string Clip(eng::Component& c) const {
    const auto& clips = c.GetComponent<eng::Animator>()->GetCurrentAnimatorClipInfo(0);
    return clips.empty() ? "" : clips.front().name;
  }

  /// Every error line is the user's restart trace "Press Me".
  void ExpectOnlyPressMe() {
    // The pass request writes its trace at error level, so these tests have to expect error lines.
    // Checking each text first keeps an unrelated error from passing as the trace.
    for (const eng::LogEntry& e : log.entries()) {
      if (e.level == eng::LogLevel::Error) {
        EXPECT_EQ(e.text, "Press Me");
      }
    }
    ExpectErrors();
  }

  // These pointers do not own anything; they refer to components in the scene and are filled in by
  // SetUp().
  GoalKeeper_Script* keeper = nullptr;
  GoalKeeper_Script* keeperOponent = nullptr;
  Player_Script *u1 = nullptr, *u2 = nullptr, *c1 = nullptr, *c2 = nullptr;
  // Index 0 is the user's end (z below 0) and index 1 the computer's end (z above 0).
  Corner_Script* ends[2] = {};
  GoalInTheMatch* notice = nullptr;
};

// ------------------------------------------------------------------------------------------------ throw-in

TEST_F(Restart, TheThrowInGoesToTheSideThatDidNotTouchLastKeepersIncluded) {
  struct Case {
    const char* label;
    int toucher;  // as Toucher() numbers them
    const char* taker;
  };
  // The expected taker is the nearer player of the side that restarts. From (26, 5), C1 is about
  // 9.4 units away and C2 about 39.8; U2 is 6 away and U1 about 34.4. With no toucher the throw
  // goes to the user's side.
  const Case cases[] = {
      {"user's player touched last", 1, "C1"},   {"computer's player touched last", 2, "U2"},
      {"user's keeper touched last", 3, "C1"},   {"computer's keeper touched last", 4, "U2"},
      {"nobody touched it", 0, "U2"},
  };
  for (const Case& c : cases) {
    Restage();
    Out({26.0f, kBallRadius, 5.0f}, Toucher(c.toucher));
    ASSERT_EQ(director->state, InGameState::THROW_BAND) << c.label;
    // Copied while the phase is still THROW_BAND, so the taker is later compared with the spot
    // recorded when the ball went out.
    const glm::vec3 outAt = director->positionBand;
    ASSERT_TRUE(ReachState(InGameState::THROW_BAND_AIMING, 2.1f)) << c.label;
    Player_Script* taker = Taker();
    ASSERT_TRUE(taker) << c.label;
    EXPECT_EQ(taker->playerName, c.taker) << c.label;
    EXPECT_EQ(taker->state, PState::THROW_BAND) << c.label;
    const glm::vec3 at = taker->transform().position();
    EXPECT_NEAR(at.x, outAt.x, 1e-4f) << c.label;
    EXPECT_NEAR(at.z, outAt.z, 1e-4f) << c.label;
    // Height is checked apart from x and z because the ball went out at its radius above the
    // ground, and the taker must not be lifted to that.
    EXPECT_FLOAT_EQ(at.y, 0.0f) << "keeps its own height";
    EXPECT_TRUE(ball->body()->isKinematic());
    EXPECT_LT(glm::distance(ball->transform().position(), taker->hand_bone->transform().position()), 1e-4f);
    EXPECT_EQ(Clip(*taker), "repose");
    // Everyone else stands; a computer taker faces its team-mate, a user's taker the centre.
    for (Player_Script* p : {u1, u2, c1, c2}) {
      if (p != taker) {
        EXPECT_EQ(p->state, PState::RESTING) << c.label << " " << p->playerName;
      }
    }
    const glm::vec3 facing = taker->transform().forward();
    // C2 can stand for the team-mate because C1 is the only computer player who takes a throw in
    // this table. A dot product above 0.999 means within about 2.6 degrees.
    const glm::vec3 lookAt = taker->isOpponent ? c2->transform().position() : director->center->transform().position();
    EXPECT_GT(glm::dot(facing, glm::normalize(lookAt - at)), 0.999f) << c.label;
  }
}

TEST_F(Restart, AComputerThrowInWaitsThreeSecondsThenThrowsAndPlayResumes) {
  Out({26.0f, kBallRadius, 5.0f}, &u1->gameObject());
  ASSERT_TRUE(ReachState(InGameState::THROW_BAND_AIMING, 2.1f));
  const double aimFrom = Now();
  // The first restart of the match shows the taker's notice and counts it.
  EXPECT_EQ(c1->throwIn, 0);
  Frames(1);
  EXPECT_EQ(c1->throwIn, 1);
  EXPECT_TRUE(notice->gameObject().activeSelf());
  EXPECT_EQ(notice->textGoalInTheMatch->text(), "1 Throw In.");
  EXPECT_EQ(notice->textPlayerName->text(), "C1");
  EXPECT_TRUE(c1->temporallyUnselectable);

  ASSERT_TRUE(ReachState(InGameState::THROW_BAND_REMOVING, 4.0f));
  // The tolerance is two and a half frames at 60 per second, about 0.04 s. The single frame run
  // above lies inside the measured time, since aimFrom was taken before it.
  EXPECT_NEAR(Now() - aimFrom, 3.0, 2.5 / 60.0);
  // The value must read 3 once the wait is over, so that the next computer restart gets the full
  // wait too.
  EXPECT_FLOAT_EQ(director->timeToThrowOponent, 3.0f);
  EXPECT_EQ(Clip(*c1), "serve_the_band");
  const double throwFrom = c1->lastPlayedTime;
  ASSERT_TRUE(RunUntil([&] { return !ball->body()->isKinematic(); }, 1.0f));
  // The ball leaves the hand half a second into the throwing clip, not when the clip starts;
  // lastPlayedTime marks that start.
  EXPECT_NEAR(Now() - throwFrom, 0.5, 1.5 / 60.0);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Added Force"));
  // Facing and hand position are kept from before the physics step, so the ball is measured
  // against the pose it was released from.
  const glm::vec3 forward = c1->transform().forward();
  const glm::vec3 hand = c1->hand_bone->transform().position();
  runtime->RunFrames(1, 0.02f);
  // Moved 2 units ahead of the hand, then 4000 forward and 1300 up over one 0.02 s step of an 8 kg ball.
  const glm::vec3 v = ball->body()->velocity();
  // 4000 * 0.02 / 8 gives 10 units per second forward. The upward part is 1300 * 0.02 / 8 = 3.25
  // before gravity, so the bound of 2 below leaves room for it.
  EXPECT_NEAR(glm::dot(v, forward), 4000.0f * 0.02f / 8.0f, 0.5f);
  EXPECT_GT(v.y, 2.0f);
  EXPECT_GT(glm::dot(ball->transform().position() - hand, forward), 1.9f);

  ASSERT_TRUE(ReachState(InGameState::PLAYING, 1.5f));
  EXPECT_EQ(c1->state, PState::MOVE_AUTOMATIC);
  // The throw ended the notice.
  EXPECT_TRUE(RunUntil([&] { return !notice->gameObject().activeSelf(); }, 1.0f));
}

TEST_F(Restart, PlayResumesWithBothSidesPositioningAndTheBallLoose) {
  // Each pass starts directly in the last phase of a restart, so the results come from that phase
  // and not from the earlier ones.
  for (const InGameState done : {InGameState::THROW_BAND_REMOVED, InGameState::CORNER_REMOVED}) {
    Restage();
    for (Player_Script* p : {u1, u2, c1, c2}) {
      p->temporallyUnselectable = false;
      p->timeToBeSelectable = -1.0f;
      // Resting is forced on the four players so that the check at the end proves each was moved
      // on by the resumption.
      p->state = PState::RESTING;
    }
    // The taker never let go (its clip ended early): the ball is still kinematic.
    ball->body()->SetKinematic(true);
    director->candidateTothrowBand = &c1->gameObject();
    director->state = done;
    Frames(2);
    ASSERT_EQ(director->state, InGameState::PLAYING);
    EXPECT_FALSE(ball->body()->isKinematic()) << static_cast<int>(done);
    for (Player_Script* p : {u1, u2, c1, c2}) {
      EXPECT_NE(p->state, PState::RESTING) << static_cast<int>(done) << " " << p->playerName;
    }
  }
}

TEST_F(Restart, AUsersThrowInWaitsForThePassRequestAsLongAsItTakes) {
  Out({26.0f, kBallRadius, 5.0f}, &c1->gameObject());
  ASSERT_TRUE(ReachState(InGameState::THROW_BAND_AIMING, 2.1f));
  // 600 frames are about 10 s, more than three times the wait after which a computer player would
  // have thrown.
  Frames(600);
  EXPECT_EQ(director->state, InGameState::THROW_BAND_AIMING);
  EXPECT_TRUE(ball->body()->isKinematic());
  ball->OkPassPressed();
  Frames(1);
  EXPECT_EQ(director->state, InGameState::THROW_BAND_REMOVING);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Press Me"));
  ASSERT_TRUE(ReachState(InGameState::PLAYING, 2.0f));
  EXPECT_FALSE(ball->body()->isKinematic());
  EXPECT_EQ(u2->state, PState::MOVE_AUTOMATIC);
  ExpectOnlyPressMe();
}

TEST_F(Restart, ALatchedPassRequestTakesTheUsersRestartOnTheFirstAimingFrame) {
  // Unlike the test above, the request comes before the ball is even out. It must survive the
  // staging and be used on the first aiming frame.
  ball->OkPassPressed();  // pressed earlier, still latched
  Out({26.0f, kBallRadius, 5.0f}, &c1->gameObject());
  ASSERT_TRUE(ReachState(InGameState::THROW_BAND_AIMING, 2.1f));
  Frames(1);
  EXPECT_EQ(director->state, InGameState::THROW_BAND_REMOVING);
  ExpectOnlyPressMe();
}

TEST_F(Restart, WithNobodySelectableTheThrowInWaitsUntilSomeoneIs) {
  // C1 touches last below, so the throw belongs to the user's side, and blocking U1 and U2 leaves
  // it without a candidate.
  for (Player_Script* p : {u1, u2}) p->temporallyUnselectable = true;
  Out({26.0f, kBallRadius, 5.0f}, &c1->gameObject());
  // 180 frames are about 3 s, longer than the 2.1 s within which the other tests see a throw-in
  // staged.
  Frames(180);
  EXPECT_EQ(director->state, InGameState::THROW_BAND);
  EXPECT_FALSE(director->candidateTothrowBand);
  u1->temporallyUnselectable = false;
  // Two frames are enough: the staging delay has already run out and does not start again when a
  // player becomes available.
  Frames(2);
  EXPECT_EQ(director->state, InGameState::THROW_BAND_AIMING);
  // U2 stands much nearer to the ball but is still unselectable, so being selectable outranks
  // distance.
  EXPECT_EQ(Taker(), u1);
}

TEST_F(Restart, OnlyTheFirstRestartOfTheMatchShowsTheNoticeAndCounts) {
  Out({26.0f, kBallRadius, 5.0f}, &u1->gameObject());
  ASSERT_TRUE(ReachState(InGameState::PLAYING, 7.0f));
  ASSERT_EQ(c1->throwIn, 1);
  ASSERT_TRUE(RunUntil([&] { return !notice->gameObject().activeSelf(); }, 1.0f));
  // The ball has to be seen inside the field for a moment, so that the next Out() counts as going
  // out again.
  PlaceBall(*ball, {10.0f, kBallRadius, 5.0f});
  Frames(2);
  Out({26.0f, kBallRadius, 5.0f}, &u1->gameObject());
  ASSERT_TRUE(ReachState(InGameState::THROW_BAND_AIMING, 2.1f));
  Frames(5);
  // Summed over both computer players, because they have moved during play and either could take
  // the second throw.
  EXPECT_EQ(c1->throwIn + c2->throwIn, 1);
  EXPECT_FALSE(notice->gameObject().activeSelf());
  EXPECT_TRUE(director->passBtnHintShowned);
}

// ------------------------------------------------------------------------------------------------ corners

TEST_F(Restart, CornerOrGoalKickFollowsTheEndAndTheLastToucher) {
  struct Case {
    const char* label;
    float end;    // where the ball went out: -1 the user's end, +1 the computer's ("Corner_Oponent")
    int toucher;  // as Toucher() numbers them
    bool goalKick;
    bool userTakes;  // for a corner kick
  };
  // The side attacking an end gives away a goal kick when it touched the ball last there;
  // otherwise it gets the corner. With no toucher at the computer's end, the user gets the corner.
  const Case cases[] = {
      {"user plays it over the computer's line", 1.0f, 1, true, false},
      {"user's keeper over the computer's line", 1.0f, 3, true, false},
      {"computer's player over its own line", 1.0f, 2, false, true},
      {"computer's keeper parries over its own line", 1.0f, 4, false, true},
      {"computer plays it over the user's line", -1.0f, 2, true, false},
      {"user's player over the user's own line", -1.0f, 1, false, false},
      {"user's keeper over the user's own line", -1.0f, 3, false, false},
      {"nobody touched it, computer's line", 1.0f, 0, false, true},
  };
  for (const Case& c : cases) {
    Restage();
    Out({10.0f, kBallRadius, c.end * 40.3f}, Toucher(c.toucher));
    ASSERT_EQ(director->state, InGameState::CORNER) << c.label;
    // Waits for the phase to change rather than for a named one, because the same CORNER phase
    // leads either to THROW_GATE or to CORNER_AIMING.
    ASSERT_TRUE(RunUntil([&] { return director->state != InGameState::CORNER; }, 2.1f)) << c.label;
    if (c.goalKick) {
      EXPECT_EQ(director->state, InGameState::THROW_GATE) << c.label;
      continue;
    }
    EXPECT_EQ(director->state, InGameState::CORNER_AIMING) << c.label;
    Player_Script* taker = Taker();
    ASSERT_TRUE(taker) << c.label;
    EXPECT_EQ(taker->isOpponent, !c.userTakes) << c.label;
    EXPECT_EQ(taker->state, PState::THROW_CORNER);
    const glm::vec3 spot = director->cornerSource->transform().position();
    EXPECT_NEAR(taker->transform().position().x, spot.x, 1e-4f);
    EXPECT_NEAR(taker->transform().position().z, spot.z, 1e-4f);
    EXPECT_LT(glm::distance(ball->transform().position(), spot), 1e-4f);
    EXPECT_TRUE(ball->body()->isKinematic());
  }
}

TEST_F(Restart, AComputerCornerScattersBothSidesOverTheAreaAndIsKickedAfterThreeSeconds) {
  // The user's own player sends it over the user's line, so the computer attacks this end. U1 as
  // defender and C2 as attacker are the ones to be moved.
  Out({10.0f, kBallRadius, -40.3f}, &u1->gameObject());
  ASSERT_TRUE(ReachState(InGameState::CORNER_AIMING, 2.1f));
  // Defenders of the defending side and attackers of the attacking side are in the penalty area, at their heights.
  const eng::Bounds area = ends[0]->area->GetComponent<eng::BoxCollider>()->bounds();
  Player_Script* taker = Taker();
  ASSERT_EQ(taker, c2) << "the computer's only attacker is nearest after the scattering";
  // The point is raised 1 unit from the player's feet, so that the answer depends on x and z and
  // not on where the box's lower face lies.
  EXPECT_TRUE(area.Contains(u1->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f)));
  EXPECT_FLOAT_EQ(u1->transform().position().y, 0.0f);
  EXPECT_FALSE(area.Contains(c1->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f))) << "not a computer defender";
  EXPECT_EQ(u2->transform().position(), glm::vec3(20.0f, 0.0f, 5.0f)) << "not a user's attacker";

  const double aimFrom = Now();
  ASSERT_TRUE(ReachState(InGameState::CORNER_REMOVING, 4.0f));
  EXPECT_NEAR(Now() - aimFrom, 3.0, 2.5 / 60.0);
  // Taken as the step back begins, so that the difference below covers the whole of it. Before
  // minus after, projected on the facing, is positive for a move backwards.
  const glm::vec3 before = taker->transform().position();
  const glm::vec3 forward = taker->transform().forward();
  ASSERT_TRUE(ReachState(InGameState::CORNER_REMOVING_2, 2.0f));
  // Stepped back along its facing at 1 unit per second while "steps_behind" played (1 s).
  EXPECT_NEAR(glm::dot(before - taker->transform().position(), forward), 1.0f, 0.05f);
  EXPECT_EQ(Clip(*taker), "corner_kick");
  ASSERT_TRUE(RunUntil([&] { return !ball->body()->isKinematic(); }, 1.0f));
  runtime->RunFrames(1, 0.02f);
  const glm::vec3 v = ball->body()->velocity();
  // 7000 * 0.02 / 8 gives 17.5 units per second along the ground. Height is left out here because
  // the lift has its own check.
  EXPECT_NEAR(glm::dot(glm::vec3(v.x, 0.0f, v.z), forward), 7000.0f * 0.02f / 8.0f, 0.5f);
  EXPECT_GT(v.y, 6.0f);
  ASSERT_TRUE(ReachState(InGameState::PLAYING, 1.0f));
  EXPECT_EQ(taker->state, PState::MOVE_AUTOMATIC);
}

TEST_F(Restart, AGoalKickSendsEveryoneHomeAndTheKeeperKicksItUpfield) {
  Out({10.0f, kBallRadius, 40.3f}, &u1->gameObject());
  ASSERT_TRUE(ReachState(InGameState::THROW_GATE_RUN, 2.2f));
  eng::SceneObject* spot = ends[1]->point_throw_gate.get();
  const glm::vec3 kickDir = spot->transform().forward();
  EXPECT_GT(glm::dot(keeperOponent->transform().forward(), kickDir), 0.9999f);
  const glm::vec3 s = spot->transform().position();
  // The keeper starts his run-up one unit behind the spot, against the kick direction, with his
  // feet at height 0 whatever the spot's height.
  EXPECT_LT(glm::distance(keeperOponent->transform().position(), glm::vec3(s.x, 0.0f, s.z) - kickDir), 0.05f);
  EXPECT_EQ(keeperOponent->state, KState::THROW_GATE);
  for (Player_Script* p : {u1, u2, c1, c2}) EXPECT_EQ(p->state, PState::GO_ORIGIN) << p->playerName;
  EXPECT_LT(glm::distance(ball->transform().position(), s), 1e-4f);
  EXPECT_TRUE(ball->body()->isKinematic());

  ASSERT_TRUE(ReachState(InGameState::THROW_GATE_REMOVING, 2.0f));
  EXPECT_EQ(Clip(*keeperOponent), "corner_kick");
  ASSERT_TRUE(RunUntil([&] { return !ball->body()->isKinematic(); }, 1.0f));
  runtime->RunFrames(1, 0.02f);
  const glm::vec3 v = ball->body()->velocity();
  const float along = glm::dot(glm::vec3(v.x, 0.0f, v.z), kickDir);
  // The kick's strength is accepted over a range: 5000 gives 12.5 and 12000 gives 30 units per
  // second, each bound widened by 0.5.
  EXPECT_GE(along, 5000.0f * 0.02f / 8.0f - 0.5f);
  EXPECT_LE(along, 12000.0f * 0.02f / 8.0f + 0.5f);
  ASSERT_TRUE(ReachState(InGameState::PLAYING, 1.0f));
  EXPECT_EQ(keeperOponent->state, KState::GO_ORIGIN);
}

TEST_F(Restart, AGoalEndsARestartAndTheNextOneOfItsKindIsStagedAfresh) {
  struct Case {
    const char* label;
    glm::vec3 out;
    InGameState first;   // where the volume hands it over (the corner at the computer's end turns into a goal kick)
    InGameState during;  // the phase the goal comes in
    InGameState staged;  // the phase after the set-up
  };
  // U1 touches last in each case, so the computer's side takes all three restarts and no pass
  // request is needed to move them on.
  const Case cases[] = {
      {"throw-in", {26.0f, kBallRadius, 5.0f}, InGameState::THROW_BAND, InGameState::THROW_BAND_AIMING,
       InGameState::THROW_BAND_AIMING},
      {"corner kick", {10.0f, kBallRadius, -40.3f}, InGameState::CORNER, InGameState::CORNER_REMOVING,
       InGameState::CORNER_AIMING},
      {"goal kick", {10.0f, kBallRadius, 40.3f}, InGameState::THROW_GATE, InGameState::THROW_GATE_RUN,
       InGameState::THROW_GATE_RUN},
  };
  for (const Case& c : cases) {
    Restage();
    Out(c.out, &u1->gameObject());
    ASSERT_TRUE(ReachState(c.during, 6.0f)) << c.label;
    ASSERT_TRUE(director->activeRestart()) << c.label;
    EXPECT_EQ(director->activeRestart()->first(), c.first) << c.label;
    // What goal detection does: the GOAL phase with its 2 s wait, whatever the restart was doing.
    director->timeToChangeState = 2.0f;
    director->state = InGameState::GOAL;
    // No frame has run since the assignment, so the restart must end with the change of state
    // itself and not at the next update.
    EXPECT_FALSE(director->activeRestart()) << c.label;
    ASSERT_TRUE(ReachState(InGameState::PLAYING, 6.5f)) << c.label;
    EXPECT_FALSE(ball->body()->isKinematic()) << c.label << ": the kick-off plays the ball";
    Frames(2);  // the ball is seen on the centre spot before it goes out again

    Out(c.out, &u1->gameObject());
    ASSERT_TRUE(ReachState(c.staged, 2.2f)) << c.label;
    ASSERT_TRUE(director->activeRestart()) << c.label;
    EXPECT_EQ(director->activeRestart()->first(), c.first) << c.label;
    EXPECT_TRUE(ball->body()->isKinematic()) << c.label;
    // A goal kick is taken by the keeper, so his state is checked here instead of a field player's
    // through Taker().
    if (c.first == InGameState::THROW_GATE) {
      EXPECT_EQ(keeperOponent->state, KState::THROW_GATE) << c.label;
    } else {
      ASSERT_TRUE(Taker()) << c.label;
      EXPECT_EQ(Taker()->state, c.first == InGameState::THROW_BAND ? PState::THROW_BAND : PState::THROW_CORNER)
          << c.label;
    }
    ASSERT_TRUE(ReachState(InGameState::PLAYING, 8.0f)) << c.label << ": the second one runs to its end";
  }
}

TEST_F(Restart, TheDirectorsClipTestCountsLetterCaseTheKeepersDoesNot) {
  u1->anim("serve_the_band");
  keeper->anim("corner_kick");
  auto& animator = *u1->GetComponent<eng::Animator>();
  EXPECT_TRUE(director->IsPlaying(animator, "serve_the_band"));
  EXPECT_FALSE(director->IsPlaying(animator, "Serve_The_Band"));
  // Still the lower-case name after the failed query, so the field holds the clip found on the
  // animator and not the name asked for.
  EXPECT_EQ(director->m_ClipName, "serve_the_band");
  EXPECT_TRUE(keeper->IsPlaying("Corner_Kick"));
}

}  // namespace
