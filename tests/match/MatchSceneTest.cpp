// The whole "Football_Match" scene headless: what it contains, and a full minute of play from the kick-off with a
// scripted user against the computer team.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "data/GameData.h"
#include "match/MatchFixture.h"
#include "platform/anim/Animator.h"
#include "platform/input/Joystick.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace matchtest {
namespace {

using MatchSceneTest = MatchFixture;

// Squad players are looked up by tag and their parts checked one by one. The goalkeepers carry
// tags of their own, so they do not count among the ten.
TEST_F(MatchSceneTest, HoldsBothSquadsTheBallTheCameraAndTheHud) {
  Frames(1);
  for (const char* tag : {"PlayerTeam1", "OponentTeam"}) {
    const auto team = Team(tag);
    ASSERT_EQ(team.size(), 10u) << tag;
    std::map<Player_Script::TypePlayer, int> roles;
    for (Player_Script* p : team) {
      ++roles[p->type];
      auto* body = p->GetComponent<eng::RigidBody>();
      ASSERT_NE(body, nullptr);
      EXPECT_TRUE(body->isKinematic());
      EXPECT_NE(p->GetComponent<eng::CapsuleCollider>(), nullptr);
      auto* renderer = p->GetComponent<eng::Renderer>();
      ASSERT_NE(renderer, nullptr);
      EXPECT_EQ(renderer->shape, eng::Shape::Figure);
      auto* animator = p->GetComponent<eng::Animator>();
      ASSERT_NE(animator, nullptr);
      EXPECT_TRUE(animator->HasState("serve_the_band"));
      // The tag is a char pointer, so it is turned into a std::string to compare the letters and
      // not the addresses.
      EXPECT_EQ(p->isOpponent, std::string(tag) == "OponentTeam");
      EXPECT_TRUE(p->goalPosition && p->headOverPoint && p->headTransform && p->hand_bone && p->sphere);
    }
    // operator[] gives 0 for a role nobody has, so a missing role fails the count. 4 + 4 + 2 makes
    // up the ten, which leaves no room for another role.
    EXPECT_EQ(roles[Player_Script::TypePlayer::DEFENDER], 4);
    EXPECT_EQ(roles[Player_Script::TypePlayer::MIDDLER], 4);
    EXPECT_EQ(roles[Player_Script::TypePlayer::ATTACKER], 2);
  }
  // The two squads carry different names: the computer's use the next roster slots.
  std::set<std::string> names;
  for (Player_Script* p : users()) names.insert(p->playerName);
  for (Player_Script* p : computers()) names.insert(p->playerName);
  // The set drops duplicates, so 20 out of 2 x 10 insertions means no name is shared, within a
  // squad or across the two.
  EXPECT_EQ(names.size(), 20u);
  const auto* keeper = runtime->FindWithTag("GoalKeeper")->GetComponent<GoalKeeper_Script>();
  const auto* keeperOponent = runtime->FindWithTag("GoalKeeper_Oponent")->GetComponent<GoalKeeper_Script>();
  EXPECT_FALSE(keeper->Name.empty());
  EXPECT_NE(keeper->Name, keeperOponent->Name);

  eng::SceneObject* ballObject = runtime->FindWithTag("Ball");
  ASSERT_NE(ballObject, nullptr);
  EXPECT_FALSE(ballBody().isKinematic());
  EXPECT_TRUE(ballBody().continuous());
  EXPECT_NE(ballObject->GetComponent<eng::SphereCollider>(), nullptr);

  eng::SceneObject* cam = runtime->FindWithTag("MainCamera");
  ASSERT_NE(cam, nullptr);
  EXPECT_NE(cam->GetComponent<InGameState_Script>(), nullptr);
  EXPECT_EQ(eng::Camera::main(), cam->GetComponent<eng::Camera>());
  EXPECT_NE(runtime->FindWithTag("PlayerSelected"), nullptr);
  EXPECT_NE(runtime->FindWithTag("GoalKeeper"), nullptr);
  EXPECT_NE(runtime->FindWithTag("GoalKeeper_Oponent"), nullptr);
  EXPECT_NE(runtime->FindObjectOfType<eng::Canvas>(), nullptr);
  EXPECT_NE(eng::Joystick::Find("UjoyStick"), nullptr);
  for (const char* button : {"PassButton", "KickButton", "PauseButton"}) {
    eng::SceneObject* o = runtime->Find(button);
    ASSERT_NE(o, nullptr) << button;
    EXPECT_NE(o->GetComponent<eng::Button>(), nullptr) << button;
  }

  InGameState_Script& d = director();
  EXPECT_EQ(d.countDownTexts.size(), 4u);
  EXPECT_EQ(d.countDownAudio.size(), 3u);
  EXPECT_TRUE(d.sphere && d.center && d.score_eq1_t && d.score_eq2_t && d.timeUpText && d.resultPage &&
              d.pausePage && d.teamData && d.playerNamesManager && d.opponentPlayerNamesManager && d.imgFlagYou &&
              d.imgFlagOpponent && d.youGoalText && d.opponentGoalText && d.bar.obj && d.goalInTheMatch);
  EXPECT_FALSE(d.resultPage->activeSelf());
  EXPECT_FALSE(d.pausePage->activeSelf());
  EXPECT_TRUE(ball().shadowBall);
}

TEST_F(MatchSceneTest, ThePauseButtonPausesThePage) {
  auto script = std::make_shared<eng::ScriptedInput>();
  script->AtFrame(10).Tap("PauseButton").AtFrame(20).Tap("buttonResume");
  eng::ScriptedInput::Run(*runtime, script);
  // Twelve frames take in the tap at frame 10 but stop short of the one at 20, so the page is
  // examined while paused. The next ten end at frame 22. Scripted input has to go on counting
  // frames while timeScale is 0, or the resume tap would never come.
  Frames(12);
  EXPECT_EQ(runtime->time().timeScale, 0.0f);
  EXPECT_TRUE(director().pausePage->activeSelf());
  Frames(10);
  EXPECT_EQ(runtime->time().timeScale, 1.0f);
  EXPECT_FALSE(director().pausePage->activeSelf());
}

TEST_F(MatchSceneTest, ABallInTheComputersGoalScoresForTheUser) {
  UntilLive();
  Seconds(1.0f);
  Player_Script& scorer = *users()[9];
  // The ball is thrown by hand here, with no kick before it, so the player to be credited in
  // totalGoal is named directly.
  ball().lastOwner = &scorer.gameObject();
  // A carried ball is kept in front of its carrier, so it must be free before it is placed and
  // thrown.
  ball().owner.reset();
  // From z = 39 at 15 units per second the ball can cover up to 7.5 units in the half second that
  // follows, along the middle of the pitch and into the computer's goal.
  ballBody().SetPosition({0.0f, 1.0f, 39.0f});
  ballBody().SetVelocity({0.0f, 0.0f, 15.0f});
  Seconds(0.5f);
  EXPECT_EQ(director().score_eq1, 1);
  EXPECT_EQ(director().state, InGameState::GOAL);
  EXPECT_EQ(scorer.totalGoal, 1);
  Seconds(0.1f);
  EXPECT_EQ(director().score_eq1_t->text(), "1");
  // The kick-off follows and play goes on.
  Seconds(6.5f);
  EXPECT_EQ(director().state, InGameState::PLAYING);
  // Still 1 after the restart: the ball in the goal was counted once, not again on later frames.
  EXPECT_EQ(director().score_eq1, 1);
}

/// What happened over a stretch of play, sampled every frame.
struct PlayLog {
  // Both ownership counts are in frames, 64 to the second. Frames with a free ball or a goalkeeper
  // holding it go into neither, so the two need not add up to the whole minute.
  int userOwnedFrames = 0;
  int computerOwnedFrames = 0;
  int userCarrierMovedFrames = 0;
  // Counts an owner that differs from the frame before, where a free ball is no owner. The first
  // pick-up counts, and a player who loses the ball and takes it again counts twice: A, none, A
  // gives 2.
  int possessionChanges = 0;
  std::set<State> computerStates;
  float maxBallSpeed = 0.0f;
  bool ballFinite = true;
  int userPasses = 0;
  int userShots = 0;
  int passesReceived = 0;  // a user's pass followed by a team-mate taking the ball
};

class MatchSceneMinute : public MatchFixture {
 protected:
  /// Plays one minute of live play at a difficulty with the autopilot as the user.
  PlayLog PlayAMinute(const char* gameType, std::uint64_t seed = 6) {
    Reopen(seed, gameType);
    // The autopilot is built on the current runtime, so it is added after Reopen.
    runtime->Get<eng::InputSystem>().AddSource(std::make_shared<Autopilot>(*runtime));
    UntilLive();
    PlayLog seen;
    eng::SceneObject* lastOwner = nullptr;
    std::map<eng::SceneObject*, glm::vec3> lastAt;
    eng::SceneObject* passer = nullptr;
    for (int i = 0; i < 64 * 60; ++i) {
      Frames(1);
      eng::SceneObject* owner = ball().owner.get();
      // The passer is noted while still holding the ball in the PASSING state and is remembered
      // while the ball is free, so the next different owner settles whether the pass arrived.
      for (Player_Script* p : users())
        if (p->state == State::PASSING && ball().owner.get() == &p->gameObject()) passer = &p->gameObject();
      if (owner && owner != passer && passer) {
        // Say A passes and the ball rolls free for 30 frames: if B of PlayerTeam1 takes it, the
        // count goes up by one, and if a computer player or a goalkeeper does, the pass is just
        // forgotten.
        if (owner->CompareTag("PlayerTeam1")) ++seen.passesReceived;
        passer = nullptr;
      }
      if (owner != lastOwner && owner) ++seen.possessionChanges;
      if (owner && owner->CompareTag("PlayerTeam1")) {
        ++seen.userOwnedFrames;
        // The count check comes first because operator[] would insert a zero position for an
        // unknown owner and fake a long move. The threshold of 0.01 per frame is 0.64 units per
        // second, well under the running pace of 5.
        if (lastAt.count(owner) && glm::length(owner->transform().position() - lastAt[owner]) > 0.01f)
          ++seen.userCarrierMovedFrames;
      }
      if (owner && owner->CompareTag("OponentTeam")) ++seen.computerOwnedFrames;
      lastOwner = owner;
      // Positions are stored after the comparison above. Stored before it, they would be this
      // frame's own and no carrier would seem to move.
      for (Player_Script* p : users()) lastAt[&p->gameObject()] = p->transform().position();
      for (Player_Script* p : computers()) seen.computerStates.insert(p->state);
      const glm::vec3 at = ball().transform().position();
      // One bad frame leaves the flag false for good. It is needed beside the speed check, since
      // std::max with the old maximum first ignores a NaN speed.
      seen.ballFinite &= std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z);
      seen.maxBallSpeed = std::max(seen.maxBallSpeed, glm::length(ballBody().velocity()));
    }
    for (Player_Script* p : users()) {
      seen.userPasses += GameData::GetPassCount(p->playerName);
      seen.userShots += GameData::GetShootCount(p->playerName);
    }
    EXPECT_TRUE(InGameState_Script::gameHasStated);  // a three-minute clock: still playing
    return seen;
  }
};

TEST_F(MatchSceneMinute, BothTeamsPlayAFullMinuteUnderAScriptedUserAtEveryDifficulty) {
  std::set<State> computerStates;
  int userPasses = 0;
  int userShots = 0;
  int passesReceived = 0;
  for (const char* gameType : {"", "advance", "pro"}) {
    const PlayLog seen = PlayAMinute(gameType);
    SCOPED_TRACE(std::string("game type \"") + gameType + "\"");
    EXPECT_TRUE(seen.ballFinite);
    // A pass leaves at no more than about 41 units per second and a shot at about 32, so 80 leaves
    // room for ordinary play and still catches a physics blow-up.
    EXPECT_LT(seen.maxBallSpeed, 80.0f);
    // 32 frames are half a second of movement with the ball; the 64 below are one second of
    // possession.
    EXPECT_GT(seen.userCarrierMovedFrames, 32) << "the user never dribbled";
    EXPECT_GT(seen.computerOwnedFrames, 64) << "the computer never carried the ball";
    EXPECT_GE(seen.possessionChanges, 6);
    for (State s : {State::STOLE_BALL, State::MOVE_AUTOMATIC, State::OPONENT_ATTACK})
      EXPECT_TRUE(seen.computerStates.count(s)) << "computer state " << static_cast<int>(s) << " never seen";
    // Passing and shooting depend on chance and position, so they are looked for in the union of
    // the three runs, while the three states above must show up in each run.
    computerStates.insert(seen.computerStates.begin(), seen.computerStates.end());
    // The profile folder is shared by the three runs, so the counters add up.
    userPasses = seen.userPasses;
    userShots = seen.userShots;
    // Unlike the two profile totals, this count starts from zero in each log, so it has to be
    // added.
    passesReceived += seen.passesReceived;
  }
  // Whether a pass of the scripted user finds a team-mate within a minute depends on the seed: a few more
  // minutes at the default difficulty must show one.
  for (std::uint64_t seed = 7; seed < 13 && passesReceived == 0; ++seed) passesReceived += PlayAMinute("", seed).passesReceived;
  // The extra minutes add to passesReceived alone, so the computer's pass and shot and the user's
  // totals must come from the three runs above.
  EXPECT_TRUE(computerStates.count(State::PASSING)) << "the computer never passed";
  EXPECT_TRUE(computerStates.count(State::SHOOTING)) << "the computer never shot";
  EXPECT_GT(userPasses, 0);
  EXPECT_GT(passesReceived, 0) << "no user's pass reached a team-mate";
  EXPECT_GT(userShots, 0);
}

TEST_F(MatchSceneTest, TheSameSeedAndInputGiveTheSameMatch) {
  const auto play = [this](std::uint64_t seed) {
    Reopen(seed, "");
    runtime->Get<eng::InputSystem>().AddSource(std::make_shared<Autopilot>(*runtime));
    // There is no UntilLive here, so the 20 seconds start at the reopening and the lead-up to live
    // play is covered too.
    Seconds(20.0f);
    // The ball and the twenty field players are folded into one vector. Float sums depend on their
    // order, so both runs must add in the same one.
    glm::vec3 sum = ball().transform().position();
    for (Player_Script* p : users()) sum += p->transform().position();
    for (Player_Script* p : computers()) sum += p->transform().position();
    return sum;
  };
  const glm::vec3 first = play(5);
  const glm::vec3 again = play(5);
  // Exact equality is meant: a tolerance would hide a small divergence that grows later. State
  // left over from the first run would also show here, as both run in one process.
  EXPECT_EQ(first, again);
}

}  // namespace
}  // namespace matchtest
