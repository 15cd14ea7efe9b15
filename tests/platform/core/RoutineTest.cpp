// Routines and named timers: game-time waits, end of frame, predicates, children, pause and owner death.
#include <gtest/gtest.h>

#include <vector>

#include "support/EngineTest.h"

using namespace eng;

namespace {

// The routines under test leave a numbered mark at each stage, so a test can read both the order
// and the game time of what ran.
struct Steps : Component {
  std::vector<std::pair<int, double>> marks;  // step, game time
  bool flag = false;
  void Mark(int step) { marks.push_back({step, Time::time()}); }

  Routine Countdown() {
    Mark(0);
    co_await WaitForSeconds{1};
    Mark(1);
    co_await WaitForSeconds{1};
    Mark(2);
  }
  Routine Until() {
    // The predicate reads flag through this, so the routine must not be resumed once the component
    // is gone.
    co_await WaitUntil{[this] { return flag; }};
    Mark(3);
  }
  Routine Child() {
    co_await WaitForSeconds{0.5f};
    Mark(10);
  }
  Routine Parent() {
    // The parent continues only after the child has ended, so 10 comes before 11, half a second of
    // game time after the start.
    co_await Child();
    Mark(11);
  }
  Routine EndOfFrame() {
    co_await WaitForEndOfFrame{};
    Mark(20);
  }
  Routine Throws() {
    // Waiting first makes the exception arise while a frame resumes the routine, not inside
    // StartCoroutine.
    co_await NextFrame{};
    throw std::runtime_error("routine failed");
  }
};

class RoutineTest : public EngineTest {
 protected:
  Steps& Make() { return runtime->CreateObject("Director").AddComponent<Steps>(); }
  static std::vector<int> StepsOf(const Steps& s) {
    std::vector<int> out;
    for (auto& m : s.marks) out.push_back(m.first);
    return out;
  }
};

TEST_F(RoutineTest, WaitsOnGameSecondsExactly) {
  Steps& s = Make();
  s.StartCoroutine(s.Countdown());
  EXPECT_EQ(StepsOf(s), std::vector<int>{0}) << "runs at once up to its first wait";
  // Sixty frames make one second, so 59 are just short of the wait and the next one completes it.
  Frames(59);
  EXPECT_EQ(StepsOf(s), std::vector<int>{0});
  Frames(1);
  EXPECT_EQ(StepsOf(s), (std::vector<int>{0, 1}));
  Frames(60);
  EXPECT_EQ(StepsOf(s), (std::vector<int>{0, 1, 2}));
  EXPECT_NEAR(s.marks[2].second, 2.0, 1e-6);
}

TEST_F(RoutineTest, PauseDelaysRoutinesAndTimersByThePause) {
  Steps& s = Make();
  int fired = 0;
  s.StartCoroutine(s.Countdown());
  s.Invoke("ShowResultPage", 1.5f, [&] { ++fired; });
  // Half a second passes, then 600 frames that add no game time. Thirty more frames reach 1.0 s,
  // which gives step 1, and the last sixty reach 2.0 s, past the timer's 1.5 s.
  Frames(30);
  Time::SetTimeScale(0);
  Frames(600);
  EXPECT_EQ(StepsOf(s), std::vector<int>{0});
  EXPECT_EQ(fired, 0);
  Time::SetTimeScale(1);
  Frames(30);
  EXPECT_EQ(StepsOf(s), (std::vector<int>{0, 1}));
  Frames(60);
  EXPECT_EQ(fired, 1);
}

TEST_F(RoutineTest, PredicateChildAndEndOfFrame) {
  Steps& s = Make();
  s.StartCoroutine(s.Until());
  s.StartCoroutine(s.Parent());
  Frames(10);
  // The flag is still false, and the child's half second takes 30 frames, of which ten have
  // passed.
  EXPECT_TRUE(s.marks.empty());
  s.flag = true;
  Frames(1);
  EXPECT_EQ(StepsOf(s), std::vector<int>{3});
  // With the 11 frames before, this makes 31, just past the child's wait.
  Frames(20);
  EXPECT_EQ(StepsOf(s), (std::vector<int>{3, 10, 11}));
  s.marks.clear();
  s.StartCoroutine(s.EndOfFrame());
  EXPECT_TRUE(s.marks.empty());
  Frames(1);
  EXPECT_EQ(StepsOf(s), std::vector<int>{20});
}

TEST_F(RoutineTest, StoppedWithOwnerAndOnDeactivation) {
  Steps& s = Make();
  s.StartCoroutine(s.Countdown());
  RoutineId id = s.StartCoroutine(s.Until());
  EXPECT_TRUE(s.IsRunning(id));
  // Deactivation ends the routines for good. After reactivation the flag is true and two seconds
  // pass, yet neither step 3 nor steps 1 and 2 appear.
  s.gameObject().SetActive(false);
  EXPECT_FALSE(s.IsRunning(id));
  s.gameObject().SetActive(true);
  s.flag = true;
  Frames(120);
  EXPECT_EQ(StepsOf(s), std::vector<int>{0});

  Steps& t = Make();
  t.StartCoroutine(t.Countdown());
  runtime->Destroy(t.gameObject());
  Frames(120);  // the frame of a destroyed owner is released without being resumed
}

TEST_F(RoutineTest, FinishedRoutinesLendTheirFramesToTheNextOnes) {
  Steps& s = Make();
  s.StartCoroutine(s.Countdown());
  s.StartCoroutine(s.Parent());  // a parent and its child at once: two frames in use together
  // Three seconds outlast the two of Countdown, so the frames of Countdown, Parent and Child are
  // all back in the pool before the counts are taken.
  Frames(180);
  const Routine::FramePoolCounts warm = Routine::framePoolCounts();
  EXPECT_GE(warm.free, 3u) << "ended routines hand their frames back";
  for (int round = 0; round < 20; ++round) {
    s.StartCoroutine(s.Countdown());
    s.StartCoroutine(s.Parent());
    // 2.5 seconds, again longer than Countdown, so a round never overlaps the next and needs no
    // extra frames.
    Frames(150);
  }
  EXPECT_EQ(Routine::framePoolCounts().allocated, warm.allocated) << "no new frame once one of each size is free";
  // Countdown leaves three marks and Parent with its child two, over the warm-up and 20 rounds: 21
  // times 5 is 105.
  EXPECT_EQ(StepsOf(s).size(), 21u * 5u) << "every routine ran to its end";
}

TEST_F(RoutineTest, ExceptionInRoutineIsLoggedWithOwner) {
  ExpectErrors();
  Steps& s = Make();
  s.StartCoroutine(s.Throws());
  Frames(3);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Director"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "routine failed"));
}

TEST_F(RoutineTest, NamedTimersRepeatAndCancelByName) {
  Steps& s = Make();
  int ticks = 0, once = 0;
  s.InvokeRepeating("Tick", 1.0f, 1.0f, [&] { ++ticks; });
  s.Invoke("Once", 0.5f, [&] { ++once; });
  EXPECT_TRUE(s.IsInvoking("Tick"));
  // The first tick comes after the delay of one second and the others a second apart, so three
  // seconds give exactly three.
  Frames(60 * 3);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(s.IsInvoking("Once"));
  s.CancelInvoke("Tick");
  Frames(120);
  EXPECT_EQ(ticks, 3);
  s.Invoke("Again", 0.1f, [&] { ++once; });
  // The timer is due after 6 frames and is still waiting here; the 30 frames below give it ample
  // time to fire if it had been kept.
  runtime->Destroy(s.gameObject());
  Frames(30);
  EXPECT_EQ(once, 1) << "a timer of a destroyed component is dropped";
}

}  // namespace
