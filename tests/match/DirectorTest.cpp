// The match director: scene creation, the countdown and the live start, pause, goals and the kick-off,
// full time with its profile counters, retry and home.
#include <gtest/gtest.h>

#include "data/AvatarManager.h"
#include "data/FootballTeamsDataScriptable.h"
#include "data/GameData.h"
#include "match/MatchFixture.h"
#include "platform/device/Haptics.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace matchtest {
namespace {

using DirectorTest = MatchFixture;

// Returns the index of the caption on screen, or -1 when none is. Empty slots are skipped. The
// loop runs on after a hit instead of returning, so that a second active caption is caught by the
// check inside it.
int ActiveCaption(InGameState_Script& d) {
  int shown = -1;
  for (size_t i = 0; i < d.countDownTexts.size(); ++i)
    if (d.countDownTexts[i] && d.countDownTexts[i]->activeSelf()) {
      EXPECT_EQ(shown, -1) << "two captions at once";
      shown = static_cast<int>(i);
    }
  return shown;
}

TEST_F(DirectorTest, SceneCreationNamesDressesAndFlagsBothSquads) {
  InGameState_Script& d = director();
  const auto& teams = *FootballTeamsDataScriptable::Shared();
  // Names are in place before any player starts: the director sets them when the scene is created.
  for (Player_Script* p : users()) {
    // The expected name is looked up with each player's own id and type, so the test holds
    // whatever names the team table contains.
    EXPECT_EQ(p->playerName, teams.GetPlayerName("Germany", p->uniqueId, p->playerType));
    EXPECT_FALSE(p->playerName.empty());
  }
  EXPECT_EQ(d.imgFlagYou->sprite(), teams.GetFlag("Germany"));
  EXPECT_EQ(d.imgFlagOpponent->sprite(), teams.GetFlag("Brazil"));
  for (auto* caption : {d.countDownTexts[0].get(), d.countDownTexts[3].get()}) EXPECT_FALSE(caption->activeSelf());
  EXPECT_FALSE(InGameState_Script::gameHasStated);

  Frames(1);
  EXPECT_EQ(InGameState_Script::instance.get(), &d);
  EXPECT_EQ(d.players.size(), 10u);
  EXPECT_EQ(d.oponents.size(), 10u);
  EXPECT_TRUE(d.keeper);
  EXPECT_TRUE(d.keeper_oponent);
  // The phase is already PLAYING while the countdown still runs. Whether the match is live is told
  // by gameHasStated alone, so the two must not be taken for one another.
  EXPECT_EQ(d.state, InGameState::PLAYING);
  // Each player wears its country's kit: the user's side Germany, the computer's Brazil.
  const auto* germany = teams.Find("Germany");
  const auto* brazil = teams.Find("Brazil");
  EXPECT_EQ(users()[0]->GetComponent<AvatarManager>()->body->material.name, germany->mat.name);
  EXPECT_EQ(computers()[0]->GetComponent<AvatarManager>()->body->material.name, brazil->mat.name);

  // An assertion that ends the test, because the next lines index the first event.
  ASSERT_EQ(eng::Analytics::Events().size(), 1u);
  EXPECT_EQ(eng::Analytics::Events()[0].status, eng::ProgressionStatus::Start);
  EXPECT_EQ(eng::Analytics::Events()[0].progression01, "MatchStartQuick1");
}

TEST_F(DirectorTest, GoesLiveFiveSecondsAfterTheStartWithOneCaptionAtATime) {
  InGameState_Script& d = director();
  const double start = kDt;  // the director starts in the first frame
  struct Probe {
    double at;
    int caption;
  };
  // The probes fall at the half seconds, well away from the whole ones, so a frame of rounding
  // cannot decide which caption is expected.
  for (Probe probe : {Probe{0.5, -1}, {1.5, 0}, {2.5, 1}, {3.5, 2}, {4.5, 3}}) {
    while (Now() < start + probe.at) Frames(1);
    EXPECT_EQ(ActiveCaption(d), probe.caption) << "at " << probe.at;
    EXPECT_FALSE(InGameState_Script::gameHasStated);
  }
  while (Now() < start + 5.0 - 1.5 * kDt) Frames(1);  // one frame before the live start
  // The half frame in the loop's bound absorbs rounding in the summed clock. The loop therefore
  // stops exactly one frame short of the fifth second, and the single frame that follows has to be
  // the one that goes live.
  EXPECT_FALSE(InGameState_Script::gameHasStated);
  Frames(1);
  EXPECT_TRUE(InGameState_Script::gameHasStated) << "live at " << Now();
  EXPECT_EQ(ActiveCaption(d), -1);
}

TEST_F(DirectorTest, PausingDuringTheCountdownDelaysTheLiveStartByThePause) {
  InGameState_Script& d = director();
  Seconds(2.0f);
  d.PauseGame();
  EXPECT_TRUE(d.pausePage->activeSelf());
  EXPECT_EQ(runtime->time().timeScale, 0.0f);
  const double gameTime = Now();
  Seconds(3.0f);  // real time passes, game time does not
  // Compared without tolerance: a pause must not let even a fraction of a frame into the game
  // clock. Seconds cannot be waiting on that clock either, or it would never return while the
  // scale is 0.
  EXPECT_EQ(Now(), gameTime);
  EXPECT_FALSE(InGameState_Script::gameHasStated);
  d.ResumeGame();
  EXPECT_FALSE(d.pausePage->activeSelf());
  // 2 s of countdown were done before the pause; 3 remain.
  Seconds(3.0f - 4 * kDt);
  // Game time is now 5 s less 4 frames, and the next step takes it to 5 s plus 2 frames. The live
  // start, due 5 s after the director's first frame, falls inside that window.
  EXPECT_FALSE(InGameState_Script::gameHasStated);
  Seconds(6 * kDt);
  EXPECT_TRUE(InGameState_Script::gameHasStated);
}

TEST_F(DirectorTest, AGoalFreezesThePlayersAndTheKickOffComesSixSecondsLater) {
  UntilLive();
  Seconds(2.0f);
  InGameState_Script& d = director();
  Player_Script& scorer = *users()[8];
  eng::Haptics::ResetPulseCount();
  // Read right before Goal, so that the comparison after the call sees only what that call
  // allocates.
  const std::size_t framesBefore = eng::Routine::framePoolCounts().allocated;

  // What goal detection does: score, Goal, then the GOAL phase with its 2 s wait.
  d.score_eq1 += 1;
  d.Goal("You");
  EXPECT_EQ(eng::Routine::framePoolCounts().allocated, framesBefore) << "the caption's frame was set aside at load";
  d.timeToChangeState = 2.0f;
  d.state = InGameState::GOAL;
  Frames(1);
  EXPECT_EQ(d.score_eq1_t->text(), "1");
  EXPECT_EQ(d.score_eq2_t->text(), "0");
  EXPECT_EQ(eng::Haptics::PulseCount(), 1);
  // Someone is given the ball during the pause so that the check for no owner after the kick-off
  // has something to prove.
  GiveBall(scorer);

  Seconds(2.0f - kDt);
  EXPECT_TRUE(d.youGoalText->activeSelf());
  EXPECT_FALSE(d.opponentGoalText->activeSelf());
  Frames(2);
  for (Player_Script* p : users()) EXPECT_EQ(p->state, State::THROW_BAND);
  for (Player_Script* p : computers()) EXPECT_EQ(p->state, State::THROW_BAND);

  // Counted from the goal, 2 s and 2 frames have run so far. This step leads to 6 s less 2 frames,
  // still in the goal phase, and the 6 frames after it to 6 s plus 4 frames. That pins the
  // kick-off to 6 s: the 2 s wait, then 4 s with the players frozen.
  Seconds(4.0f - 4 * kDt);
  EXPECT_EQ(d.state, InGameState::GOAL);
  Seconds(6 * kDt);
  EXPECT_EQ(d.state, InGameState::PLAYING);
  EXPECT_FALSE(ball().owner);
  // 0.5 is the ball's drag in open play, while a net it presses raises it to 3. The position check
  // below allows half a unit because play may already have run for a few frames.
  EXPECT_FLOAT_EQ(ballBody().drag(), 0.5f);
  EXPECT_NEAR(glm::length(ball().transform().position() - d.center->transform().position()), 0.0f, 0.5f);
  EXPECT_FLOAT_EQ(d.timeToKickOff, 4.0f);
}

/// Stands for whatever in the scene listens to the match (its ads, for one).
class MatchListener : public eng::Component {};

TEST_F(DirectorTest, TellsItsListenersOfTheKickOffEachGoalAndFullTimeOnce) {
  InGameState_Script& d = director();
  // Each event is stored as text with its game time, so the one comparison at the end covers
  // order, number, arguments and moment together.
  std::vector<std::string> heard;
  const auto at = [&](std::string what) { heard.push_back(what + " at " + std::to_string(Now())); };
  // The listeners are added before any frame has run. The kick-off is announced in the director's
  // first frame, and one added later would miss it.
  runtime->Build([&] {
    auto& listener = runtime->CreateObject("Listener").AddComponent<MatchListener>();
    d.events.kickOff.Add(listener, [&] { at("kick-off"); });
    d.events.goal.Add(listener, [&](std::string_view byVal) {
      at("goal " + std::string(byVal) + " " + std::to_string(d.score_eq1) + "-" + std::to_string(d.score_eq2));
    });
    d.events.fullTime.Add(listener, [&](std::string_view word) {
      EXPECT_EQ(InGameState_Script::finalResult, word) << "the result is stored before the listeners hear it";
      at("full time " + std::string(word));
    });
  });
  Frames(1);  // the director starts
  UntilLive();
  // No frame runs between reading the clock and calling Goal, so the times match only if the event
  // is raised at that moment. The same goes for the second goal and full time.
  const double goalAt = Now();
  d.score_eq1 += 1;  // what goal detection does: the score first, then Goal
  d.Goal("You");
  d.timeToChangeState = 2.0f;
  d.state = InGameState::GOAL;
  Seconds(8.0f);  // past the kick-off after the goal: no second kick-off event
  const double secondGoalAt = Now();
  d.score_eq2 += 1;
  d.Goal("Opp");
  d.CheckScoreBeforeFinish();
  const double fullTimeAt = Now();
  // The extra seconds give a repeated event time to show up in the list.
  Seconds(3.0f);
  const auto when = [](double t) { return " at " + std::to_string(t); };
  EXPECT_EQ(heard, (std::vector<std::string>{"kick-off" + when(kDt), "goal You 1-0" + when(goalAt),
                                             "goal Opp 1-1" + when(secondGoalAt), "full time draw" + when(fullTimeAt)}));
}

// The director finds each member's field-player component once; whatever its team lists hold now is what a goal
// freezes: members moved about, dropped, or replaced by an object without one.
TEST_F(DirectorTest, TheGoalPauseFreezesWhomeverTheTeamListsHoldNow) {
  UntilLive();
  InGameState_Script& d = director();
  d.state = InGameState::GOAL;
  // A time below zero counts as run out, so the next frame carries out the freeze at once instead
  // of after the 2 s wait.
  d.timeToChangeState = -1.0f;
  Frames(1);
  for (Player_Script* p : users()) EXPECT_EQ(p->state, State::THROW_BAND);

  // Both players are noted before the lists change. The swap touches only places 0 and 3 of ten,
  // so the last member is still the one that pop_back removes.
  Player_Script& dropped = *d.players.back()->GetComponent<Player_Script>();
  Player_Script& replaced = *d.oponents[2]->GetComponent<Player_Script>();
  std::swap(d.players[0], d.players[3]);
  d.players.pop_back();
  d.oponents[2] = &runtime->CreateObject("NoPlayer");
  // Everyone is taken out of THROW_BAND again, so finding that state below can only come from the
  // second freeze.
  for (Player_Script* p : users()) p->state = State::RESTING;
  for (Player_Script* p : computers()) p->state = State::RESTING;
  d.timeToChangeState = -1.0f;
  Frames(1);
  for (const auto* team : {&d.players, &d.oponents})
    for (const auto& member : *team)
      if (auto* script = member->GetComponent<Player_Script>()) {
        // The object without a player component yields null and is passed over here; the director
        // has to cope with it in the same way.
        EXPECT_EQ(script->state, State::THROW_BAND);
      }
  EXPECT_NE(dropped.state, State::THROW_BAND) << "no longer listed";
  EXPECT_NE(replaced.state, State::THROW_BAND) << "no longer listed";
}

TEST_F(DirectorTest, TheKickOffSendsEveryoneHome) {
  UntilLive();
  // A second of play lets the players leave their places, so the kick-off has something to put
  // right.
  Seconds(1.0f);
  InGameState_Script& d = director();
  d.state = InGameState::KICK_OFF;
  d.timeToChangeState = -1.0f;
  Frames(1);
  EXPECT_EQ(d.state, InGameState::PLAYING);
  for (Player_Script* p : users()) {
    // Home is 20 units up field from where the scene placed the user's players.
    EXPECT_NEAR(p->transform().position().z, p->initialPosition.z, 0.5f);
  }
  // The scene placed this player at z = -32, and 20 units up field makes -12.
  EXPECT_NEAR(users()[0]->initialPosition.z, -12.0f, 1e-4f);
  EXPECT_NEAR(computers()[0]->initialPosition.z, 15.0f, 1e-4f);
}

// The word does double duty: it is the result the director stores and the key of the profile
// counter that goes up.
struct FullTimeCase {
  int mine, theirs;
  const char* word;
  const char* logLine;
};

// GoogleTest finds this overload by argument type and prints the word for a case instead of its
// raw bytes.
void PrintTo(const FullTimeCase& c, std::ostream* os) { *os << c.word; }

class DirectorFullTime : public MatchFixture, public testing::WithParamInterface<FullTimeCase> {};

TEST_P(DirectorFullTime, RecordsTheResultAndOpensTheResultPageTwoSecondsLater) {
  const FullTimeCase& c = GetParam();
  // Starting the counter at 4 shows that full time adds one to what is stored. Writing a plain 1
  // would pass on an empty profile but fails here.
  eng::PlayerPrefs::SetInt(c.word, 4);
  UntilLive();
  InGameState_Script& d = director();
  d.score_eq1 = c.mine;
  d.score_eq2 = c.theirs;
  const std::uint64_t commits = eng::PlayerPrefs::Commits();
  d.CheckScoreBeforeFinish();
  EXPECT_EQ(eng::PlayerPrefs::Commits(), commits + 1) << "\"played\" and the result go in one commit";
  EXPECT_FALSE(InGameState_Script::gameHasStated);
  EXPECT_EQ(InGameState_Script::finalResult, c.word);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("played"), 1);
  EXPECT_EQ(eng::PlayerPrefs::GetInt(c.word), 5);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Game Has Started False"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, c.logLine));
  EXPECT_TRUE(d.timeUpText->gameObject().activeSelf());
  EXPECT_EQ(d.state, InGameState::PLAYING);  // the phase is left as it was

  // The page must still be closed 2 frames before the 2 s are up and open 1 frame after them.
  Seconds(2.0f - 2 * kDt);
  EXPECT_FALSE(d.resultPage->activeSelf());
  Seconds(3 * kDt);
  EXPECT_TRUE(d.resultPage->activeSelf());

  // Players stop acting once the flag is down.
  const glm::vec3 before = users()[3]->transform().position();
  // The player is put into a state by hand after its position was noted, and the comparison is
  // exact, so any step it takes fails the test.
  users()[3]->state = State::GO_ORIGIN;
  Seconds(1.0f);
  EXPECT_EQ(users()[3]->transform().position(), before);
}

// The two spaces in "opp  win" belong to the expected log text; closing them up would break the
// lose case.
INSTANTIATE_TEST_SUITE_P(Director, DirectorFullTime,
                         testing::Values(FullTimeCase{2, 1, "win", "player win"},
                                         FullTimeCase{0, 3, "lose", "opp  win"},
                                         FullTimeCase{1, 1, "draw", "no result"}));

// A goal shortly before the whistle still counts, but "TIME UP" has the screen to itself: the goal caption neither
// comes after full time nor stays on under it.
TEST_F(DirectorTest, NoGoalCaptionIsShownWithTimeUp) {
  // The caption is due 2 s after the goal. At 0.5 s and 1.9 s it is still to come and must be
  // called off; at 3 s it is already showing and must be taken down.
  for (const float beforeFullTime : {0.5f, 1.9f, 3.0f}) {
    Reopen(7, "");
    UntilLive();
    // Fetched anew on each pass, because Reopen replaces the match and the director with it.
    InGameState_Script& d = director();
    d.score_eq1 += 1;
    d.Goal("You");
    d.timeToChangeState = 2.0f;
    d.state = InGameState::GOAL;
    Seconds(beforeFullTime);
    d.CheckScoreBeforeFinish();
    EXPECT_EQ(InGameState_Script::finalResult, "win") << beforeFullTime << " s before full time";
    for (int i = 0; i < 4 * 64; ++i) {
      // The first pass runs before any frame, so the caption has to be gone as soon as
      // CheckScoreBeforeFinish returns. Stopping at the first bad frame avoids hundreds of
      // repeated failures.
      ASSERT_TRUE(d.timeUpText->gameObject().activeSelf());
      ASSERT_FALSE(d.youGoalText->activeSelf()) << beforeFullTime << " s before full time, frame " << i;
      Frames(1);
    }
  }
}

TEST_F(DirectorTest, RetryReloadsTheMatchUnpausedAndHomeLoadsTheMenu) {
  int menuLoads = 0;
  eng::Runtime::RegisterScene("Menu", [&menuLoads](eng::Runtime&) { ++menuLoads; });
  Seconds(1.0f);
  director().PauseGame();
  const int loads = runtime->sceneLoads();
  // The director is asked for again at each use and never kept, since the reload puts a new one in
  // its place.
  director().OnRetryGame();
  Frames(1);
  EXPECT_EQ(runtime->sceneLoads(), loads + 1);
  EXPECT_EQ(runtime->activeScene(), kFootballMatchScene);
  // The time scale belongs to the runtime, not to the scene. Left at the pause's 0, it would carry
  // over and the new match would stand still.
  EXPECT_EQ(runtime->time().timeScale, 1.0f);
  Frames(1);
  EXPECT_FALSE(director().pausePage->activeSelf());
  EXPECT_FALSE(InGameState_Script::gameHasStated);

  director().PauseGame();
  director().OnHomeClick();
  Frames(1);
  EXPECT_EQ(runtime->activeScene(), "Menu");
  EXPECT_EQ(menuLoads, 1);
  EXPECT_EQ(runtime->time().timeScale, 1.0f);
}

struct DifficultyCase {
  const char* gameType;
  InGameState_Script::GameType expected;
  float value;
};

// The quotes keep the case with the empty game type visible in the test output.
void PrintTo(const DifficultyCase& c, std::ostream* os) { *os << '"' << c.gameType << '"'; }

class DirectorDifficulty : public MatchFixture, public testing::WithParamInterface<DifficultyCase> {};

TEST_P(DirectorDifficulty, TheGameTypeSetsTheComputerPlayersSpeedAndStrength) {
  Reopen(7, GetParam().gameType);
  Frames(1);
  EXPECT_EQ(director().gameType, GetParam().expected);
  for (Player_Script* p : computers()) {
    EXPECT_FLOAT_EQ(p->Speed, GetParam().value);
    EXPECT_FLOAT_EQ(p->Strong, GetParam().value);
  }
  // The user's side stays at 1 at every difficulty, which makes the computer's value a ratio: 0.65
  // is weaker than the user, 1.15 stronger.
  for (Player_Script* p : users()) {
    EXPECT_FLOAT_EQ(p->Speed, 1.0f);
    EXPECT_FLOAT_EQ(p->Strong, 1.0f);
  }
  // Checked in both directions: the line must appear for pro and must be absent for the other
  // types.
  EXPECT_EQ(log.Contains(eng::LogLevel::Info, "Load Opponent pro values"),
            GetParam().expected == InGameState_Script::GameType::pro);
}

// An empty and an unknown game type both fall back to beginner, so a bad value still gives a
// playable match.
INSTANTIATE_TEST_SUITE_P(Director, DirectorDifficulty,
                         testing::Values(DifficultyCase{"", InGameState_Script::GameType::beginner, 0.65f},
                                         DifficultyCase{"nonsense", InGameState_Script::GameType::beginner, 0.65f},
                                         DifficultyCase{"advance", InGameState_Script::GameType::advance, 0.85f},
                                         DifficultyCase{"pro", InGameState_Script::GameType::pro, 1.15f}));

}  // namespace
}  // namespace matchtest
