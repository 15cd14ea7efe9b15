// The match environment inside the real "Football_Match" scene: what the builder puts in place, every kind
// of restart completing, a goal with its net, and a whole short match from the countdown to the result page
// under a scripted user who also takes the user's restarts.
#include <gtest/gtest.h>

#include <set>

#include "data/AudioManager.h"
#include "data/SoundManager.h"
#include "match/Camera_Script.h"
#include "match/Corner_Script.h"
#include "match/GoalInTheMatch.h"
#include "match/Goal_Script.h"
#include "match/MatchFixture.h"
#include "match/Timer.h"
#include "platform/anim/Animator.h"
#include "platform/core/Settings.h"
#include "platform/render/Mesh.h"
#include "platform/ui/Text.h"

namespace matchtest {
namespace {

/// Presses the pass key while a restart of the user's team waits for it, as a person would.
class RestartTaker : public eng::InputSource {
 public:
  explicit RestartTaker(eng::Runtime& rt) : rt_(rt) {}
  void Feed(eng::InputSystem& input) override {
    auto* d = rt_.FindObjectOfType<InGameState_Script>();
    bool want = false;
    // Throw-ins and corners share one path, since both keep their taker in candidateTothrowBand. A
    // taker from the computer's team never gets a key press here.
    if (d && (d->state == InGameState::THROW_BAND_AIMING || d->state == InGameState::CORNER_AIMING)) {
      eng::SceneObject* taker = d->candidateTothrowBand.get();
      // The count comes last in the chain, so it only advances while a player of the user's team
      // is the taker. The key goes down on the 31st such frame, 31/64 s at the fixture's frame
      // time.
      want = taker && taker->CompareTag("PlayerTeam1") && ++aimingFrames_ > 30;  // half a second of aiming
    } else {
      aimingFrames_ = 0;
    }
    // Only changes are pushed. Once the director leaves the aiming state, want turns false and the
    // next feed releases the key, so each restart gets one press and one release.
    if (want != held_) {
      input.PushKey(eng::Key::Space, want);
      held_ = want;
    }
  }

 private:
  eng::Runtime& rt_;
  int aimingFrames_ = 0;
  bool held_ = false;
};

// Adds keeper lookup and two ways of waiting on the director's state. Both waits are bounded in
// game time, so a stuck state machine ends in a failed check and not in a hang.
class GoalScene : public MatchFixture {
 protected:
  GoalKeeper_Script& Keeper(const char* tag) {
    return *runtime->FindWithTag(tag)->GetComponent<GoalKeeper_Script>();
  }
  // The state is tested before a frame is run, so this returns at once if the director is already
  // there. False means the time ran out.
  bool RunUntilState(InGameState s, float seconds) {
    const double end = Now() + seconds;
    while (Now() < end && director().state != s) Frames(1);
    return director().state == s;
  }
  /// Waits for the director to leave PLAYING and come back to it; returns the states passed through.
  std::set<InGameState> UntilPlayingAgain(float seconds) {
    std::set<InGameState> seen;
    const double end = Now() + seconds;
    while (Now() < end) {
      Frames(1);
      seen.insert(director().state);
      // Two different states in the set prove that the director was outside PLAYING at some point.
      // Called during GOAL it collects GOAL, KICK_OFF, PLAYING and stops; called before the ball
      // is ruled out it does not stop on the first PLAYING frame. A timeout just returns what was
      // seen, so callers check the contents or the state.
      if (seen.size() > 1 && director().state == InGameState::PLAYING) break;
    }
    return seen;
  }
};

using RestartScene = GoalScene;

TEST_F(GoalScene, TheBuilderWiresKeepersGoalsVolumesClockAndCamera) {
  Frames(1);
  InGameState_Script& d = director();
  GoalKeeper_Script& mine = Keeper("GoalKeeper");
  GoalKeeper_Script& theirs = Keeper("GoalKeeper_Oponent");
  // The user's team defends the negative z end and attacks the positive one. The staged balls in
  // the tests below rely on these signs.
  EXPECT_LT(mine.transform().position().z, -30.0f);
  EXPECT_GT(theirs.transform().position().z, 30.0f);
  EXPECT_EQ(d.keeper.get(), &mine.gameObject());
  EXPECT_EQ(d.keeper_oponent.get(), &theirs.gameObject());
  for (GoalKeeper_Script* k : {&mine, &theirs}) {
    EXPECT_TRUE(k->GetComponent<eng::RigidBody>()->isKinematic());
    EXPECT_TRUE(k->hand_bone && k->sphere && k->center_field && k->capsuleCollider);
    EXPECT_FALSE(k->Name.empty()) << "named by the squad setter";
    for (const char* clip : {"guard", "run", "goalkeeper_front_guard", "goalkeeper_lifts_ball",
                             "goalkeeper_serve_high_hand", "repose", "goalkeeper_high_left", "goalkeeper_high_right",
                             "goalkeeper_low_left", "goalkeeper_low_right", "steps_behind", "corner_kick"})
      EXPECT_TRUE(k->GetComponent<eng::Animator>()->HasState(clip)) << clip;
  }
  EXPECT_EQ(runtime->FindGameObjectsWithTag("GoalKeeper_Jump_Left").size(), 4u);
  EXPECT_EQ(runtime->FindGameObjectsWithTag("GoalKeeper_Jump_Right").size(), 4u);
  EXPECT_EQ(runtime->FindObjectsOfType<Goal_Script>().size(), 2u);
  const auto corners = runtime->FindObjectsOfType<Corner_Script>();
  ASSERT_EQ(corners.size(), 2u);
  int computerEnds = 0;
  for (Corner_Script* c : corners) {
    // The comparison adds 0 or 1, so the later check for 1 means exactly one of the two corner
    // objects carries the computer's tag.
    computerEnds += c->gameObject().CompareTag("Corner_Oponent");
    if (c->gameObject().CompareTag("Corner_Oponent")) {
      EXPECT_EQ(c->goalKeeper.get(), &theirs.gameObject());
    }
  }
  EXPECT_EQ(computerEnds, 1);
  ASSERT_TRUE(Timer::instance);
  // The length comes from the "matchMinutes" setting, which outlives a fixture. ClockFullMatch
  // therefore puts back 3 when it found no value.
  EXPECT_FLOAT_EQ(Timer::instance->Minutes, 3.0f);
  EXPECT_FLOAT_EQ(Timer::instance->Seconds, 0.0f);
  EXPECT_NE(d.GetComponent<Camera_Script>(), nullptr);
  EXPECT_TRUE(AudioManager::instance);
  EXPECT_TRUE(SoundManager::instance);
  EXPECT_FALSE(d.goalInTheMatch->gameObject().activeSelf());
  EXPECT_FALSE(d.youGoalText->activeSelf());
  EXPECT_FALSE(d.timeUpText->gameObject().activeSelf());
}

TEST_F(GoalScene, AShotPastTheKeeperBulgesTheNetAndTheKickOffFollows) {
  UntilLive();
  Seconds(1.5f);
  // Players go to rows at z = -30 and z = 30 and the keepers are parked, so nobody plays the ball
  // on its way in.
  FreezeEveryone();
  Player_Script& scorer = *users()[8];
  // PlaceBall clears the owner but leaves lastOwner alone, so the scorer set here is still on
  // record when the ball goes in.
  ball().lastOwner = &scorer.gameObject();
  PlaceBall({2.0f, 0.8f, 36.0f});
  // Must follow PlaceBall, which zeroes the velocity. From z = 36 at 25 units a second the ball
  // needs about 0.16 s to reach z = 40, so the 0.3 s run below covers the goal and ends while the
  // director is still in GOAL.
  ballBody().SetVelocity({0.0f, 0.0f, 25.0f});
  Goal_Script* goal = nullptr;
  for (Goal_Script* g : runtime->FindObjectsOfType<Goal_Script>())
    if (g->transform().position().z > 0) goal = g;
  ASSERT_NE(goal, nullptr);
  Seconds(0.3f);
  ASSERT_EQ(director().state, InGameState::GOAL);
  EXPECT_EQ(director().score_eq1, 1);
  int moved = 0;
  const auto& now = goal->red->mesh.vertices;
  // The live vertices are compared index by index with the saved rest shape; one displaced vertex
  // is enough.
  for (size_t i = 0; i < now.size(); ++i) moved += now[i] != goal->arrayOriginalVertices[i];
  EXPECT_GT(moved, 0) << "the net gave way around the ball";
  EXPECT_LT(glm::length(ballBody().velocity()), 25.0f);
  EXPECT_TRUE(director().goalInTheMatch->gameObject().activeSelf());
  ASSERT_TRUE(UntilPlayingAgain(7.0f).count(InGameState::KICK_OFF));
  // Read again after the kick-off: the ball spent many frames in the goal, and they must count as
  // one goal.
  EXPECT_EQ(director().score_eq1, 1);
  EXPECT_FLOAT_EQ(ballBody().drag(), 0.5f);
}

TEST_F(RestartScene, ThrowInsCornersAndGoalKicksOfBothSidesCompleteAndPlayResumes) {
  // Without this source the user's throw-in and corner would wait in their aiming state for a key.
  runtime->Get<eng::InputSystem>().AddSource(std::make_shared<RestartTaker>(*runtime));
  UntilLive();
  Seconds(1.5f);
  struct Case {
    const char* label;
    glm::vec3 out;          // where the ball goes out
    int toucher;            // 1 a user's player, 2 a computer's player, 3 the user's keeper, 4 the computer's keeper
    InGameState expected;   // a state the restart passes through
    const char* takerTag;   // who takes it
  };
  // An x beyond the side line gives a throw-in against the side that touched last. Beyond an end
  // line the toucher decides: at z = 40.3, the computer's end, a touch by its own keeper gives the
  // user a corner, while a touch by a user's player gives the computer a goal kick.
  const Case cases[] = {
      {"computer throw-in", {26.3f, 0.22f, 5.0f}, 1, InGameState::THROW_BAND_REMOVING, "OponentTeam"},
      {"computer throw-in after the user's keeper's touch", {-26.3f, 0.22f, -12.0f}, 3,
       InGameState::THROW_BAND_REMOVING, "OponentTeam"},
      {"user throw-in after the computer's keeper's touch", {-26.3f, 0.22f, 12.0f}, 4,
       InGameState::THROW_BAND_REMOVING, "PlayerTeam1"},
      {"user corner", {12.0f, 0.22f, 40.3f}, 4, InGameState::CORNER_REMOVING_2, "PlayerTeam1"},
      {"computer corner", {-12.0f, 0.22f, -40.3f}, 1, InGameState::CORNER_REMOVING_2, "OponentTeam"},
      {"computer goal kick", {12.0f, 0.22f, 40.3f}, 1, InGameState::THROW_GATE_REMOVING, "GoalKeeper_Oponent"},
      {"user goal kick", {-12.0f, 0.22f, -40.3f}, 2, InGameState::THROW_GATE_REMOVING, "GoalKeeper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(director().state, InGameState::PLAYING);
    eng::SceneObject* toucher = nullptr;
    if (c.toucher == 1) toucher = &users()[0]->gameObject();
    if (c.toucher == 2) toucher = &computers()[0]->gameObject();
    if (c.toucher == 3) toucher = runtime->FindWithTag("GoalKeeper");
    if (c.toucher == 4) toucher = runtime->FindWithTag("GoalKeeper_Oponent");
    PlaceBall(c.out);
    // Set in the same gap between frames as the ball's position, so the step that finds the ball
    // out already knows who touched it.
    director().lastTouched = toucher;
    Frames(1);
    const std::set<InGameState> seen = UntilPlayingAgain(12.0f);
    EXPECT_TRUE(seen.count(c.expected));
    ASSERT_EQ(director().state, InGameState::PLAYING);
    EXPECT_FALSE(ballBody().isKinematic());
    const bool goalKick = c.expected == InGameState::THROW_GATE_REMOVING;
    // Goal kicks record their taker in goalKeeper, the other restarts in candidateTothrowBand.
    // Both are read after play has resumed, so the director must not clear them on the way.
    eng::SceneObject* taker = goalKick ? director().goalKeeper.get() : director().candidateTothrowBand.get();
    ASSERT_TRUE(taker);
    EXPECT_EQ(taker->tag(), c.takerTag);
    // Let the ball come back into play before the next case (a goal from a restart is fine too).
    Seconds(0.5f);
    if (director().state == InGameState::GOAL) {
      ASSERT_TRUE(UntilPlayingAgain(8.0f).count(InGameState::KICK_OFF));
    }
    director().timeToChangeState = 0.0f;
    // Freezing first puts both teams back in their rows; releasing afterwards undoes the parked
    // state and the selection lock that Freeze sets. In the opposite order the players would stay
    // parked for the next case.
    FreezeEveryone();
    for (Player_Script* p : users()) Release(*p, State::MOVE_AUTOMATIC);
    for (Player_Script* p : computers()) Release(*p, State::MOVE_AUTOMATIC);
    // Release handles field players only, so the keepers need their own way out of the THROW_GATE
    // state in which FreezeEveryone left them.
    for (const char* tag : {"GoalKeeper", "GoalKeeper_Oponent"}) Keeper(tag).state = GoalKeeper_Script::GO_ORIGIN;
    PlaceBall({0.0f, 0.22f, 0.0f});
    Frames(2);
  }
}

TEST_F(RestartScene, TheCameraStandsBehindTheCornerTaker) {
  UntilLive();
  Seconds(1.5f);
  PlaceBall({12.0f, 0.22f, 40.3f});
  director().lastTouched = runtime->FindWithTag("GoalKeeper_Oponent");
  // No RestartTaker is installed here, so the user's corner stays in aiming while the camera is
  // measured.
  ASSERT_TRUE(RunUntilState(InGameState::CORNER_AIMING, 3.0f));
  Frames(1);
  const eng::Transform& t = director().candidateTothrowBand->transform();
  // The director sits on the camera object, so its own transform is the camera's: 15 units behind
  // the taker and 3 above, along the taker's own axes.
  const glm::vec3 expected = t.position() - t.forward() * 15.0f + t.up() * 3.0f;
  EXPECT_LT(glm::distance(director().transform().position(), expected), 1e-3f);
}

class ClockFullMatch : public MatchFixture {
 protected:
  void SetUp() override {
    hadMinutes_ = eng::Settings::Has("matchMinutes");
    previous_ = eng::Settings::Get("matchMinutes");
    // Has to be written before the base SetUp, which loads the scene and with it the clock.
    eng::Settings::Set("matchMinutes", "1");
    MatchFixture::SetUp();
  }
  void TearDown() override {
    MatchFixture::TearDown();
    eng::Settings::Set("matchMinutes", hadMinutes_ ? previous_ : "3");
  }
  bool hadMinutes_ = false;
  std::string previous_;
};

TEST_F(ClockFullMatch, FromTheCountdownToTheResultPageWithGoalsAndRestarts) {
  runtime->Get<eng::InputSystem>().AddSource(std::make_shared<Autopilot>(*runtime));
  runtime->Get<eng::InputSystem>().AddSource(std::make_shared<RestartTaker>(*runtime));
  Frames(1);
  ASSERT_FLOAT_EQ(Timer::instance->Minutes, 1.0f);
  UntilLive();
  const double kickOff = Now();
  // The clock already shows 0:59 when play goes live, which is why full time is expected 59 s
  // after kickOff and not 60.
  EXPECT_EQ(Timer::instance->timerTxt->text(), "0:59");

  std::set<InGameState> seen;
  int goals = 0;
  bool staged[4] = {};
  double fullTimeAt = -1.0;
  // The loop runs on for about 11 s past full time, so the checks after it also show that the
  // result is recorded once and stays.
  while (Now() - kickOff < 70.0) {
    Frames(1);
    InGameState_Script& d = director();
    seen.insert(d.state);
    const double t = Now() - kickOff;
    // Besides whatever the play brings, put the ball out and in at set times, as a wild match would.
    const auto stage = [&](int i, double at, glm::vec3 where, eng::SceneObject* toucher) {
      // Each event fires once, on the first PLAYING frame at or after its time. One that falls due
      // during a restart waits until play resumes.
      if (staged[i] || t < at || d.state != InGameState::PLAYING) return;
      staged[i] = true;
      PlaceBall(where);
      // Only the last event, at height 0.9, passes both conditions and flies on at 20 units a
      // second; the others lie at 0.22 and start at rest.
      ballBody().SetVelocity(where.z > 0 && where.y > 0.5f ? glm::vec3(0.0f, 0.0f, 20.0f) : glm::vec3(0.0f));
      d.lastTouched = toucher;
    };
    stage(0, 8.0, {-26.3f, 0.22f, 10.0f}, &computers()[3]->gameObject());           // user throw-in
    stage(1, 18.0, {15.0f, 0.22f, 40.3f}, &users()[2]->gameObject());               // computer goal kick
    stage(2, 28.0, {-15.0f, 0.22f, 40.3f}, &computers()[1]->gameObject());          // user corner
    stage(3, 40.0, {1.0f, 0.9f, 40.1f}, &users()[9]->gameObject());                 // a shot over the line
    if (d.score_eq1 + d.score_eq2 > goals) goals = d.score_eq1 + d.score_eq2;
    // Keeps the first frame on which a result exists. Open clears finalResult, so one left by an
    // earlier match cannot trigger this.
    if (fullTimeAt < 0 && !InGameState_Script::finalResult.empty()) fullTimeAt = t;
  }
  // The tolerance of 0.05 s is about three frames of 1/64 s.
  EXPECT_NEAR(fullTimeAt, 59.0, 0.05);
  EXPECT_GE(goals, 1);
  for (const InGameState s : {InGameState::THROW_BAND_REMOVED, InGameState::CORNER_REMOVED, InGameState::GOAL,
                              InGameState::KICK_OFF, InGameState::THROW_GATE_REMOVING})
    EXPECT_TRUE(seen.count(s)) << "state " << static_cast<int>(s) << " never reached";
  InGameState_Script& d = director();
  const char* expected = d.score_eq1 > d.score_eq2 ? "win" : d.score_eq1 < d.score_eq2 ? "lose" : "draw";
  EXPECT_EQ(InGameState_Script::finalResult, expected);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("played", 0), 1);
  // The result word doubles as the key of its counter. The profile folder is fresh, so both
  // counters must be exactly 1.
  EXPECT_EQ(eng::PlayerPrefs::GetInt(expected, 0), 1);
  EXPECT_TRUE(d.resultPage->activeSelf());
  EXPECT_TRUE(d.timeUpText->gameObject().activeSelf());
  EXPECT_EQ(Timer::instance->timerTxt->text(), "0:00");
  EXPECT_FALSE(InGameState_Script::gameHasStated);
}

}  // namespace
}  // namespace matchtest
