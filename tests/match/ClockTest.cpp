// The match clock: started by the director at the end of the countdown, shown as M:SS, full time reported
// exactly once at M x 60 - 1 s, delayed by pauses, silent afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/EnvironmentFixture.h"
#include "match/Timer.h"
#include "platform/ui/Text.h"

using namespace env_test;

namespace {

// The tests build a clock of a chosen length, wait for the director's countdown to start it, then
// run frames and watch the text and the number of matches recorded as played. The director has no
// ball, as nothing here depends on play. Build must come before anything else in a test, because
// SetUp leaves the scene empty.
class Clock : public EnvironmentTest {
 protected:
  void Build(float minutes, float seconds) {
    // The result is static and outlives a runtime, so it is cleared before each match.
    InGameState_Script::finalResult.clear();
    runtime->Build([&] {
      director = &MakeDirector(nullptr);
      eng::SceneObject& o = runtime->CreateObject("Timer");
      text = &o.AddComponent<eng::Text>();
      clock = &o.AddComponent<Timer>();
      clock->Minutes = minutes;
      clock->Seconds = seconds;
    });
  }

  /// Runs until the director's countdown has started the clock; returns that frame's game time.
  double UntilKickOff() {
    EXPECT_TRUE(RunUntil([] { return InGameState_Script::gameHasStated; }, 6.0f));
    return Now();
  }

  // Full time adds one to the stored "played" counter, so its value tells how often it was
  // reported.
  int FullTimes() const { return eng::PlayerPrefs::GetInt("played", 0); }

  InGameState_Script* director = nullptr;
  eng::Text* text = nullptr;
  Timer* clock = nullptr;
};

TEST_F(Clock, CountsDownOncePerSecondInMinutesAndTwoDigitSeconds) {
  Build(2, 0);
  Frames(1);
  EXPECT_EQ(Timer::instance.get(), clock);
  EXPECT_EQ(clock->timerTxt.get(), text);
  UntilKickOff();
  std::vector<std::string> shown{text->text()};
  // 125 s of frames run past the end of a two-minute clock, so texts shown after zero would be
  // caught too.
  for (int i = 0; i < 125 * 60; ++i) {
    Frames(1);
    // Only changes are stored, so index i holds the text at 119 - i seconds: index 49 is 70 s, or
    // "1:10".
    if (text->text() != shown.back()) shown.push_back(text->text());
  }
  ASSERT_EQ(shown.size(), 120u);
  EXPECT_EQ(shown[0], "1:59") << "the first tick comes at once";
  EXPECT_EQ(shown[49], "1:10");
  EXPECT_EQ(shown[50], "1:09");
  EXPECT_EQ(shown[59], "1:00");
  EXPECT_EQ(shown[60], "0:59");
  EXPECT_EQ(shown[110], "0:09");
  EXPECT_EQ(shown.back(), "0:00") << "never negative";
}

TEST_F(Clock, ReportsFullTimeExactlyOnceAtTheStartMinusOneSecond) {
  for (const float minutes : {1.0f, 2.0f}) {
    // A second match within one test needs a new runtime and a repeated SetUp by hand.
    runtime.reset();
    SetUp();
    Build(minutes, 0);
    const double start = UntilKickOff();
    ASSERT_TRUE(RunUntil([&] { return FullTimes() > 0; }, minutes * 60.0f + 1.0f));
    EXPECT_NEAR(Now() - start, minutes * 60.0 - 1.0, 1.5 / 60.0) << minutes;
    EXPECT_EQ(InGameState_Script::finalResult, "draw");
    EXPECT_FALSE(InGameState_Script::gameHasStated);
    // Half a minute more gives a second report the time to show up.
    Frames(30 * 60);
    EXPECT_EQ(FullTimes(), 1) << "once";
    EXPECT_EQ(text->text(), "0:00");
    EXPECT_LT(clock->Minutes, 0.0f);
    // Otherwise the next match would start with a count of 1 and its wait would end at once.
    eng::PlayerPrefs::DeleteKey("played");
  }
  int timeUps = 0;
  for (const eng::LogEntry& e : log.entries()) timeUps += e.text == "Time Up";
  EXPECT_EQ(timeUps, 2) << "one per match";
}

TEST_F(Clock, PausingDelaysFullTimeByThePause) {
  Build(1, 0);
  UntilKickOff();
  // Game time stands still during a pause, so the delay has to be measured in unscaled time.
  const double startUnscaled = runtime->time().unscaledTime;
  Frames(20 * 60);
  director->PauseGame();
  const double pauseFrom = runtime->time().unscaledTime;
  const std::string before = text->text();
  Frames(437);  // 7.28 s of frames with the game frozen
  EXPECT_EQ(text->text(), before);
  director->ResumeGame();
  const double pause = runtime->time().unscaledTime - pauseFrom;
  ASSERT_TRUE(RunUntil([&] { return FullTimes() > 0; }, 60.0f));
  // A one-minute match reports after 59 s of play. With a pause of about 7.28 s, that makes
  // roughly 66.28 s of real time.
  EXPECT_NEAR(runtime->time().unscaledTime - startUnscaled, 59.0 + pause, 1.5 / 60.0);
}

TEST_F(Clock, AStoppedClockNeverReportsFullTime) {
  // Three seconds would be over well within the ten that follow, so silence can only come from the
  // stop.
  Build(0, 3);
  UntilKickOff();
  clock->StopTimer();
  Frames(10 * 60);
  EXPECT_EQ(FullTimes(), 0);
}

}  // namespace
