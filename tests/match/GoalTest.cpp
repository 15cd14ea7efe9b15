// Goal detection: the score, the scorer's credit, the parked keeper, the director's goal pause and kick-off,
// the goal sounds, and the net bulging around the ball.
#include <gtest/gtest.h>

#include <functional>

#include "data/AudioManager.h"
#include "data/GameData.h"
#include "data/SoundManager.h"
#include "match/EnvironmentFixture.h"
#include "match/GoalInTheMatch.h"
#include "match/Goal_Script.h"
#include "match/Goal_Trigger.h"
#include "match/NetBulge.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Mesh.h"
#include "platform/ui/Text.h"

using namespace env_test;

namespace {
/// Stands in for the mini-game controller component that registers the goal handler.
class MiniGameController : public eng::Component {};
}  // namespace

using KState = GoalKeeper_Script::GoalKeeper_State;

namespace {

// The match world for the goal tests: both keepers, one field player for each side, two goals with
// nets, the captions, the notice and four sounds. Restage calls the virtual SetUp, so it comes
// through here and builds all of this again; the pointers below then refer to new objects, and a
// reference taken before the call is stale.
class Goal : public PitchTest {
 protected:
  void SetUp() override {
    PitchTest::SetUp();
    // The goals need the keepers, the ball and the director to exist already, because MakeGoal
    // stores them in the goal's fields. That is why MakePitch and the keepers come first.
    runtime->Build([&] {
      MakePitch();
      keeper = &MakeEndKeeper(-1.0f);
      keeperOponent = &MakeEndKeeper(1.0f);
      scorer = &MakePlayer("PlayerTeam1", "Ace", {-10.0f, 0.0f, 0.0f}, ball, director);
      defender = &MakePlayer("OponentTeam", "Rock", {10.0f, 0.0f, 0.0f}, ball, director);
      // The goal at +41 gets the computer's keeper and the one at -41 the user's. This pairing,
      // not the position, settles which side a ball in the net counts for.
      goalOponent = &MakeGoal("GoalOponent", 41.0f, *keeperOponent);
      goalUser = &MakeGoal("GoalUser", -41.0f, *keeper);

      notice = &MakeNotice(*director);
      youCaption = &runtime->CreateObject("YouGoalText");
      youCaption->SetActive(false);
      director->youGoalText = youCaption;
      oppCaption = &runtime->CreateObject("OpponentGoalText");
      oppCaption->SetActive(false);
      director->opponentGoalText = oppCaption;

      eng::SceneObject& sounds = runtime->CreateObject("AudioManager");
      auto& audio = sounds.AddComponent<AudioManager>();
      // The order matters: each source goes to the same place in allSounds and in slots, and the
      // tests look it up in slots by AudioManager's constants. Play on awake is off, so a source
      // found playing was started by a goal.
      for (const char* recipe : {"net", "goal", "crowd", "whistle_long"}) {
        auto& source = runtime->CreateObject(recipe, &sounds.transform()).AddComponent<eng::AudioSource>();
        source.SetPlayOnAwake(false);
        source.SetClip(eng::AudioClip::Load(recipe));
        audio.allSounds.emplace_back(&source);
        slots.push_back(&source);
      }
    });
    // One frame lets the components start and brings the director to PLAYING before a test touches
    // anything.
    Frames(1);
  }

  /// A goal volume at z with a small net standing across its back.
  Goal_Script& MakeGoal(const char* name, float z, GoalKeeper_Script& defendedBy) {
    // The box is 2 deep and 2.4 high, so for z = 41 it spans z 40 to 42 and y 0 to 2.4. The keeper
    // on its line at 39 with a radius of 0.4 stays clear of it.
    eng::SceneObject& o = TriggerBox(name, {0.0f, 1.2f, z}, {7.0f, 2.4f, 2.0f});
    eng::SceneObject& net = runtime->CreateObject(std::string(name) + "Net", &o.transform());
    // The net stands on the rear face of the volume: 41 + 1 = 42 at one end, -41 - 1 = -42 at the
    // other.
    net.transform().SetPosition({0.0f, 0.0f, z + (z > 0 ? 1.0f : -1.0f)});
    auto& filter = net.AddComponent<eng::MeshFilter>();
    filter.mesh = eng::Mesh::Grid(8, 5, 7.0f, 2.4f);
    // Stand the grid up across the back, its normals (local +Y) facing into the goal.
    net.transform().SetEulerAngles({z > 0 ? -90.0f : 90.0f, 0.0f, 0.0f});
    auto& goal = o.AddComponent<Goal_Script>();
    goal.goalKeeper = &defendedBy.gameObject();
    goal.ingame = director;
    goal.red = &filter;
    return goal;
  }

  // Sets the ball down at rest inside a goal rather than kicking it. At 40.6 with a radius of 0.22
  // it lies wholly between 40 and 42. The entry is noticed at a later physics step, so a frame has
  // to run before anything is checked.
  void ShootInto(float z) { PlaceBall(*ball, {0.0f, 0.6f, z}); }

  GoalKeeper_Script* keeper = nullptr;
  GoalKeeper_Script* keeperOponent = nullptr;
  Player_Script* scorer = nullptr;
  Player_Script* defender = nullptr;
  // Guarded by the user's keeper, so a ball in here raises score_eq2, the computer's score;
  // goalOponent raises score_eq1.
  Goal_Script* goalUser = nullptr;
  Goal_Script* goalOponent = nullptr;
  GoalInTheMatch* notice = nullptr;
  eng::SceneObject* youCaption = nullptr;
  eng::SceneObject* oppCaption = nullptr;
  std::vector<eng::AudioSource*> slots;
};

// Follows one goal through the whole pause. Times count from the end of the scoring frame: the
// notice leaves after about 3.4 s and play resumes after 6.
TEST_F(Goal, ShotIntoTheComputersGoalScoresCreditsAndLeadsToAKickOffSixSecondsLater) {
  // Starting from a stored 4 separates the lasting count, which becomes 5, from the count for this
  // match, which becomes 1.
  GameData::SetGoalCount("Ace", 4);
  // The credit follows lastOwner. The current owner is set as well so that the test can see the
  // goal take the ball away from him.
  ball->lastOwner = &scorer->gameObject();
  ball->owner = &scorer->gameObject();
  ShootInto(40.6f);
  runtime->RunFrames(1, 0.02f);
  const double scoredAt = Now();

  EXPECT_EQ(director->score_eq1, 1);
  EXPECT_EQ(director->score_eq2, 0);
  EXPECT_EQ(director->state, InGameState::GOAL);
  EXPECT_FALSE(ball->owner);
  EXPECT_EQ(scorer->totalGoal, 1);
  EXPECT_EQ(GameData::GetGoalCount("Ace"), 5);
  EXPECT_TRUE(notice->gameObject().activeSelf());
  EXPECT_EQ(notice->textGoalInTheMatch->text(), "1 Goal in this match.");
  EXPECT_EQ(notice->textPlayerName->text(), "Ace");
  EXPECT_EQ(keeperOponent->state, KState::THROW_GATE);
  EXPECT_TRUE(slots[AudioManager::kAnyGoal]->isPlaying());
  EXPECT_TRUE(slots[AudioManager::kUserGoal]->isPlaying());
  EXPECT_FALSE(slots[AudioManager::kOpponentGoal]->isPlaying());

  // The ball pushing the net slows right down in it.
  Frames(2);
  // MakeBall set the drag to 0.5, so 3 can only come from the net.
  EXPECT_FLOAT_EQ(ball->body()->drag(), 3.0f);

  // The caption for the user, then the kick-off with the ball back on the centre spot.
  ASSERT_TRUE(RunUntil([&] { return youCaption->activeSelf(); }, 3.0f));
  EXPECT_FALSE(oppCaption->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return !notice->gameObject().activeSelf(); }, 3.0f)) << "the scorer notice leaves by itself";
  // RunUntil stops at the first frame where the condition holds, so the times are exact to about a
  // frame. The margin of 0.1 s is six frames of 1/60 s, and the 0.05 s for the kick-off is three.
  EXPECT_NEAR(Now() - scoredAt, 3.4, 0.1);
  ASSERT_TRUE(RunUntil([&] { return director->state == InGameState::PLAYING; }, 5.0f));
  EXPECT_NEAR(Now() - scoredAt, 6.0, 0.05);
  EXPECT_LT(glm::distance(ball->transform().position(), director->center->transform().position()), 0.05f);
  // The kick-off has to undo the net's drag, or the ball would stay slow for the rest of the
  // match.
  EXPECT_FLOAT_EQ(ball->body()->drag(), 0.5f);
  EXPECT_EQ(director->score_eq1, 1);
}

// One goal, one pause: a ball that comes back into the net during it neither scores nor holds the kick-off off.
TEST_F(Goal, ARepeatEntryDuringThePauseScoresNothingAndKeepsTheKickOffWhereItWas) {
  ball->lastOwner = &defender->gameObject();
  ShootInto(-40.6f);
  runtime->RunFrames(1, 0.02f);
  const double scoredAt = Now();
  ASSERT_EQ(director->score_eq2, 1);
  EXPECT_TRUE(slots[AudioManager::kOpponentGoal]->isPlaying());
  Frames(90);  // 1.5 s into the pause
  PlaceBall(*ball, {0.0f, 0.6f, -35.0f});
  runtime->RunFrames(2, 0.02f);
  for (eng::AudioSource* s : slots) s->Stop();
  ShootInto(-40.6f);
  runtime->RunFrames(1, 0.02f);
  EXPECT_EQ(director->score_eq1, 0);
  EXPECT_EQ(director->score_eq2, 1);
  EXPECT_EQ(defender->totalGoal, 1);
  EXPECT_LT(director->timeToChangeState, 0.5f) << "the pause runs on from the first entry";
  EXPECT_TRUE(slots[AudioManager::kAnyGoal]->isPlaying()) << "every entry plays the goal sound";
  EXPECT_FALSE(slots[AudioManager::kOpponentGoal]->isPlaying());
  ASSERT_TRUE(RunUntil([&] { return director->state == InGameState::PLAYING; }, 8.0f));
  EXPECT_NEAR(Now() - scoredAt, 6.0, 0.05);
}

// The ball lies dead in the net until the kick-off: a player of either side standing over it on the goal line
// takes nothing, so nobody can carry it back in.
TEST_F(Goal, DuringThePauseNobodyTakesTheBall) {
  for (const bool user : {true, false}) {
    Restage();
    Player_Script& taker = user ? *scorer : *defender;
    ball->lastOwner = &taker.gameObject();
    ShootInto(user ? 40.6f : -40.6f);
    runtime->RunFrames(1, 0.02f);
    ASSERT_EQ(director->state, InGameState::GOAL);
    const float line = user ? 40.0f : -40.0f;
    taker.transform().SetPosition({0.0f, 0.0f, line});
    taker.transform().SetForward({0.0f, 0.0f, user ? 1.0f : -1.0f});
    taker.timeToBeSelectable = -1.0f;
    taker.temporallyUnselectable = false;
    // At its feet, touching its body, low enough to be taken in open play.
    PlaceBall(*ball, {0.0f, kBallRadius, line + (user ? 0.45f : -0.45f)});
    ball->pressingPassButton = true;
    for (int i = 0; i < 30; ++i) {
      Frames(1);
      ASSERT_FALSE(ball->owner) << (user ? "user's player" : "computer's player") << ", frame " << i;
    }
    EXPECT_EQ(director->lastTouched.get(), &taker.gameObject()) << "the touch is still recorded";
  }
}

TEST_F(Goal, AfterFullTimeABallInTheNetScoresNothing) {
  // The flag is static and outlives the runtime, which is why the fixture clears it both before
  // and after each test.
  InGameState_Script::gameHasStated = true;
  // At 0 to 0 this settles the result as a draw. A goal counted afterwards would contradict it.
  director->CheckScoreBeforeFinish();
  ASSERT_EQ(InGameState_Script::finalResult, "draw");
  ball->lastOwner = &scorer->gameObject();
  ShootInto(40.6f);
  runtime->RunFrames(1, 0.02f);
  EXPECT_EQ(director->score_eq1, 0) << "the result stands: the score agrees with it";
  EXPECT_EQ(scorer->totalGoal, 0);
  EXPECT_EQ(GameData::GetGoalCount("Ace"), 0);
  EXPECT_FALSE(youCaption->activeSelf());
  EXPECT_EQ(InGameState_Script::finalResult, "draw");
}

// Side and credit are decided separately. In the first case the user's player puts the ball into
// his own goal: the computer gets the point, 0 to 1, and the goal is still added to Ace's own
// count.
TEST_F(Goal, TheSideComesFromTheKeeperAndTheCreditFromTheLastOwner) {
  struct Case {
    const char* label;
    float z;               // which goal
    int lastOwner;         // 0 none, 1 user's player, 2 computer's player, 3 a keeper
    InGameState phase;     // the director's phase when the ball goes in
    int you, opp;          // score afterwards
    // Ace's number is checked twice, against his count for this match and against the stored one,
    // so both have to move together.
    int aceGoals, rockGoals;
  };
  const Case cases[] = {
      {"own goal by the user's player", -40.6f, 1, InGameState::PLAYING, 0, 1, 1, 0},
      {"computer scores", -40.6f, 2, InGameState::PLAYING, 0, 1, 0, 1},
      {"nobody owned it", 40.6f, 0, InGameState::PLAYING, 1, 0, 0, 0},
      {"a keeper is never credited", 40.6f, 3, InGameState::PLAYING, 1, 0, 0, 0},
      {"straight from a corner kick", 40.6f, 1, InGameState::CORNER_REMOVING_2, 1, 0, 1, 0},
      {"during a goal kick", -40.6f, 2, InGameState::THROW_GATE_REMOVING, 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    // The director, players and keepers are new from here on, so the phase and the last owner can
    // only be set after this call.
    Restage();
    director->state = c.phase;
    director->timeToChangeState = 5.0f;  // keep the restart handler from running
    if (c.lastOwner == 1) ball->lastOwner = &scorer->gameObject();
    if (c.lastOwner == 2) ball->lastOwner = &defender->gameObject();
    if (c.lastOwner == 3) ball->lastOwner = &keeper->gameObject();
    ShootInto(c.z);
    runtime->RunFrames(1, 0.02f);
    EXPECT_EQ(director->score_eq1, c.you) << c.label;
    EXPECT_EQ(director->score_eq2, c.opp) << c.label;
    EXPECT_EQ(scorer->totalGoal, c.aceGoals) << c.label;
    EXPECT_EQ(defender->totalGoal, c.rockGoals) << c.label;
    EXPECT_EQ(GameData::GetGoalCount("Ace"), c.aceGoals) << c.label;
    EXPECT_EQ(director->state, InGameState::GOAL) << c.label;
    EXPECT_EQ((c.z > 0 ? youCaption : oppCaption)->activeSelf(), false) << "shown 2 s later";
    // The preferences lie in dataDir, which Restage does not replace. Without this the 1 stored by
    // the first case would still be there in the second, which expects 0.
    eng::PlayerPrefs::DeleteKey("GoalCountForAce");
  }
}

// Compares the net with a twin in the same place that is bent directly by NetBulge::Apply. The
// vertices must be equal to the last bit, so the twin takes over the parent, the local position
// and the local rotation exactly.
TEST_F(Goal, AtTheEndOfEveryFrameTheNetShowsTheBulgeAroundTheBallsLastPosition) {
  eng::MeshFilter& net = *goalOponent->red;
  eng::Transform& netTransform = net.transform();
  eng::SceneObject& twinObject = runtime->CreateObject("Twin", netTransform.parent());
  twinObject.transform().SetLocalPosition(netTransform.localPosition());
  twinObject.transform().SetLocalRotation(netTransform.localRotation());
  auto& twin = twinObject.AddComponent<eng::MeshFilter>();
  twin.mesh = net.mesh;
  // A copy of the undisturbed vertices, from which each bend of the twin starts.
  const std::vector<glm::vec3> rest = goalOponent->arrayOriginalVertices;

  ball->body()->SetUseGravity(false);
  PlaceBall(*ball, {0.5f, 1.0f, 40.2f});
  // At 1.5 per second the ball covers at most about 0.8 in the 33 frames, from 40.2 to about 41,
  // so it stays inside the volume and in front of the net at 42.
  ball->body()->SetVelocity({0.0f, 0.0f, 1.5f});
  Frames(3);  // the ball enters at the first step; the net gives from the next one on
  bool pressed = false;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    // No body is passed, so bending the twin leaves the ball's drag, and with it the ball's path,
    // untouched.
    NetBulge::Apply(twin, rest, ball->transform().position(), nullptr);
    ASSERT_EQ(net.mesh.vertices, twin.mesh.vertices) << "frame " << i;
    // Guards against an empty success: two nets that both hung still would be equal as well.
    pressed |= net.mesh.vertices != rest;
  }
  EXPECT_TRUE(pressed);
}

// Each stands in the middle of a goal volume for three frames. The phase has to stay PLAYING,
// since a counted entry would turn it to GOAL.
TEST_F(Goal, PlayersAndKeepersInTheGoalAreIgnored) {
  scorer->transform().SetPosition({0.0f, 0.0f, 41.0f});
  keeper->transform().SetPosition({0.0f, 0.0f, -41.0f});
  runtime->RunFrames(3, 0.02f);
  EXPECT_EQ(director->state, InGameState::PLAYING);
  EXPECT_EQ(director->score_eq1 + director->score_eq2, 0);
}

// The bulge rule on a single net, vertex by vertex.
class GoalNet : public EnvironmentTest {};

// A vertex gives way when the ball is closer than 3 and lies on the side its normal points to. It
// then moves toward the ball by e / (e + 0.1), where e is its distance at rest.
TEST_F(GoalNet, VerticesNearTheBallOnTheirNormalsSideGiveWayTheRestHangAtRest) {
  eng::SceneObject& netObject = runtime->CreateObject("Net");
  // The net is both shifted and turned, so a ball position left in world space would be measured
  // wrongly against the local vertices.
  netObject.transform().SetPosition({5.0f, 0.0f, 0.0f});
  netObject.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // local +z is world +x, local +x is world -z
  auto& net = netObject.AddComponent<eng::MeshFilter>();
  eng::SceneObject& ballObject = runtime->CreateObject("Ball");
  auto& body = ballObject.AddComponent<eng::RigidBody>();
  body.SetUseGravity(false);

  struct Case {
    const char* label;
    glm::vec3 rest;    // local
    glm::vec3 normal;  // local
    bool moves;
  };
  // The ball sits at local (0, 0, 0) of the net.
  const Case cases[] = {
      {"exactly 3 away stays", {3.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, false},
      {"2.99 away on the normal's side moves", {2.99f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, true},
      {"near but behind (ball on the back side) stays", {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, false},
      {"0.9 away lands on the ball", {0.0f, 0.9f, 0.0f}, {0.0f, -1.0f, 0.0f}, true},
      {"closer is pushed past the ball", {0.0f, 0.0f, 0.4f}, {0.0f, 0.0f, -1.0f}, true},
  };
  std::vector<glm::vec3> rest;
  for (const Case& c : cases) {
    net.mesh.vertices.push_back(c.rest + glm::vec3(0.0f, 0.0f, 0.5f));  // start away from rest: rest is restored
    net.mesh.normals.push_back(c.normal);
    rest.push_back(c.rest);
  }
  const glm::vec3 ballWorld = netObject.transform().TransformPoint({0.0f, 0.0f, 0.0f});
  const std::uint64_t version = net.mesh.version;
  NetBulge::Apply(net, rest, ballWorld, &body);
  EXPECT_GT(net.mesh.version, version);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const float e = glm::length(c.rest);
    // At e = 0.9 the step is 0.9 / 1.0 = 0.9, exactly onto the ball. At 0.4 it is 0.4 / 0.5 = 0.8,
    // ending 0.4 beyond it. At 2.99 it is about 0.97, so the vertex stops about 2.02 short.
    const glm::vec3 expected = c.moves ? c.rest + (glm::vec3(0.0f) - c.rest) / (e + 0.1f) : c.rest;
    EXPECT_NEAR(glm::distance(net.mesh.vertices[i], expected), 0.0f, 1e-5f) << c.label;
  }
  // Indices 3 and 4 are the last two rows of the table, so these two checks depend on its order.
  EXPECT_NEAR(glm::length(net.mesh.vertices[3]), 0.0f, 1e-5f);
  EXPECT_LT(net.mesh.vertices[4].z, 0.0f) << "past the ball";
  EXPECT_FLOAT_EQ(body.drag(), 3.0f);

  // A ball that pushes nothing leaves the drag alone.
  body.SetDrag(0.5f);
  NetBulge::Apply(net, rest, ballWorld + glm::vec3(0.0f, 50.0f, 0.0f), &body);
  EXPECT_FLOAT_EQ(body.drag(), 0.5f);
  // The vertices were still bent from the first call, so this also shows that a ball out of reach
  // brings them back to rest.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(net.mesh.vertices[i], rest[i]);
}

// The net as the match goal drives it: steps note the ball, and the frame's flush leaves the mesh exactly as Apply
// at the last step would, whatever moved since (the ball, the net, its parent) or rewrote the mesh.
TEST_F(GoalNet, TheFlushedBendIsApplysForTheLastStepAfterEveryKindOfChange) {
  eng::SceneObject& goal = runtime->CreateObject("Goal");
  goal.transform().SetPosition({0.0f, 0.0f, 40.0f});
  // Both nets hang under the same goal with the same local pose, so moving the goal moves them
  // alike and the comparison stays exact.
  const auto makeNet = [&](const char* name) -> eng::MeshFilter& {
    eng::SceneObject& o = runtime->CreateObject(name, &goal.transform());
    o.transform().SetLocalPosition({0.0f, 1.2f, 1.0f});
    o.transform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // normals toward the field
    auto& filter = o.AddComponent<eng::MeshFilter>();
    filter.mesh = eng::Mesh::Grid(8, 5, 7.0f, 2.4f);
    return filter;
  };
  eng::MeshFilter& net = makeNet("Net");
  eng::MeshFilter& twin = makeNet("Twin");  // bent by Apply alone, for comparison
  const std::vector<glm::vec3> rest = net.mesh.vertices;
  NetBulge::Bender bender;
  // The nets stand at z = 41 and face the field. The first two points lie in front of them within
  // reach, and the third is 11 away.
  const glm::vec3 near{0.5f, 1.0f, 40.6f}, nearer{0.3f, 1.1f, 40.8f}, away{0.0f, 1.0f, 30.0f};
  const glm::vec3 behind{0.4f, 1.0f, 41.8f};  // on the far side of the net, within reach
  // Bends the twin in its present pose, so it has to be called after a change has been made, not
  // before.
  const auto same = [&](const glm::vec3& lastBall) {
    NetBulge::Apply(twin, rest, lastBall, nullptr);
    return net.mesh.vertices == twin.mesh.vertices;
  };

  std::uint64_t version = net.mesh.version;
  bender.Flush(net, rest);
  EXPECT_EQ(net.mesh.version, version) << "no step, no bend";

  bender.Step(net, rest, near, nullptr);
  bender.Step(net, rest, nearer, nullptr);
  bender.Flush(net, rest);
  EXPECT_TRUE(same(nearer)) << "the last step counts";
  EXPECT_NE(net.mesh.vertices, rest) << "the ball presses the net";
  EXPECT_GT(net.mesh.version, version);

  version = net.mesh.version;
  bender.Step(net, rest, nearer, nullptr);
  bender.Flush(net, rest);
  // The version is how a needless rewrite shows: equal vertices alone could not tell a skipped
  // bend from a repeated one.
  EXPECT_EQ(net.mesh.version, version) << "the same ball on the same net: nothing to redo";

  // The drag comes at the step itself, and only from a ball that presses the net.
  eng::SceneObject& ballObject = runtime->CreateObject("Ball");
  auto& body = ballObject.AddComponent<eng::RigidBody>();
  body.SetUseGravity(false);
  body.SetDrag(0.5f);
  // There is no flush between these steps and the drag checks, which is what shows that the drag
  // does not wait for one.
  bender.Step(net, rest, away, &body);
  EXPECT_FLOAT_EQ(body.drag(), 0.5f);
  bender.Step(net, rest, nearer, &body);
  EXPECT_FLOAT_EQ(body.drag(), NetBulge::kNetDrag);

  // One change at a time, each followed by a step with the ball at `ball`.
  struct Change {
    const char* label;
    glm::vec3 ball;
    std::function<void()> apply;
  };
  // The changes pile up: the goal stays moved, the net stays turned and the normals stay reversed
  // for the rows that follow. The last row relies on this, because the same point behind the net
  // is now on its front side.
  const Change changes[] = {
      {"the ball moved", near, [] {}},
      {"the goal moved", near, [&] { goal.transform().SetPosition({0.4f, 0.0f, 40.1f}); }},
      {"the net turned", near,
       [&] {
         // Both nets are turned by hand, since the rotation is their own and not the goal's.
         for (eng::MeshFilter* f : {&net, &twin}) f->transform().SetLocalEulerAngles({-80.0f, 5.0f, 0.0f});
       }},
      {"the mesh was rewritten", near,
       [&] {
         // The twin needs no matching change, because Apply works from the rest positions whatever
         // the mesh held before.
         net.mesh.vertices = rest;
         net.mesh.MarkChanged();
       }},
      {"the ball went behind the net", behind, [] {}},
      {"the ball moved on behind it", behind + glm::vec3(0.3f, 0.2f, 0.1f), [] {}},
      {"the ball came back in front", near, [] {}},
      {"the normals were turned round", near,
       [&] {
         // The normals decide which side gives way, so the twin's have to be reversed too or the
         // two nets would bend by different rules.
         for (eng::MeshFilter* f : {&net, &twin})
           for (glm::vec3& normal : f->mesh.normals) normal = -normal;
         net.mesh.MarkChanged();
       }},
      {"the ball went round to the turned net's front", behind, [] {}},
  };
  for (const Change& c : changes) {
    c.apply();
    bender.Step(net, rest, c.ball, nullptr);
    bender.Flush(net, rest);
    EXPECT_TRUE(same(c.ball)) << c.label;
  }
  EXPECT_NE(net.mesh.vertices, rest) << "the turned net gives way to a ball on its new front";
  bender.Step(net, rest, away, nullptr);
  bender.Flush(net, rest);
  EXPECT_EQ(net.mesh.vertices, rest) << "a ball out of reach leaves the net at rest";
}

// The mini-game goal: its two sounds, the controller's handler while the controller lives, and the net.
class GoalTrigger : public EnvironmentTest {
 protected:
  // The handler is static and captures a local of the test by reference. It is cleared before the
  // world is taken down, so it cannot be called after that local is gone or reach into the next
  // test.
  void TearDown() override {
    Goal_Trigger::ClearGoalHandler();
    EnvironmentTest::TearDown();
  }
};

TEST_F(GoalTrigger, ABallInPlaysTheGoalSoundsAndReachesTheControllerWhileItLives) {
  Sphere* ball = nullptr;
  eng::SceneObject* controller = nullptr;
  Goal_Trigger* goal = nullptr;
  runtime->Build([&] {
    ball = &MakeBall({0.0f, 5.0f, 0.0f});
    SoundManager::Create(*runtime, 3);
    eng::SceneObject& o = TriggerBox("MiniGoal", {0.0f, 1.2f, 20.0f}, {7.0f, 2.4f, 2.0f});
    eng::SceneObject& net = runtime->CreateObject("Net", &o.transform());
    net.transform().SetPosition({0.0f, 1.2f, 21.0f});
    net.transform().SetEulerAngles({-90.0f, 0.0f, 0.0f});
    auto& filter = net.AddComponent<eng::MeshFilter>();
    filter.mesh = eng::Mesh::Grid(8, 5, 7.0f, 2.4f);
    goal = &o.AddComponent<Goal_Trigger>();
    goal->red = &filter;
    controller = &runtime->CreateObject("FootballMini");
  });
  ball->body()->SetUseGravity(false);
  Frames(1);
  // The 8 by 5 grid has 40 vertices. Their rest positions have been recorded once the first frame
  // has run.
  ASSERT_EQ(goal->arrayOriginalVertices.size(), 40u);
  std::vector<eng::SceneObject*> scored;
  // The handler is tied to the controller component passed with it, so destroying that component's
  // object is enough to end the calls.
  Goal_Trigger::SetGoalHandler(controller->AddComponent<MiniGameController>(), [&](eng::SceneObject& b) { scored.push_back(&b); });
  PlaceBall(*ball, {0.0f, 1.2f, 20.5f});
  runtime->RunFrames(3, 0.02f);
  // Three frames with the ball inside make one call: the entry counts, not the stay.
  ASSERT_EQ(scored.size(), 1u);
  EXPECT_EQ(scored[0], &ball->gameObject());
  int playing = 0;
  for (const auto& s : SoundManager::instance->listOfAudioSources) playing += s->isPlaying();
  EXPECT_EQ(playing, 2) << "the crowd and the goal cheer";
  EXPECT_NE(goal->red->mesh.vertices, goal->arrayOriginalVertices) << "the net bulges";

  // Once the controller is gone its handler is never called.
  runtime->Destroy(*controller);
  // The ball has to leave the volume, which spans 19 to 21, and come in again. Without a new entry
  // an unchanged count would prove nothing about the missing controller.
  PlaceBall(*ball, {0.0f, 1.2f, 10.0f});
  runtime->RunFrames(2, 0.02f);
  PlaceBall(*ball, {0.0f, 1.2f, 20.5f});
  runtime->RunFrames(2, 0.02f);
  EXPECT_EQ(scored.size(), 1u);
}

}  // namespace
