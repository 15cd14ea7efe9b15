// Full one-minute matches at every difficulty over many seeds, each frame checked by the observer: restarts end
// in bounded time, somebody can always touch the ball in open play, the score moves only through goals, every
// body stays finite and near the pitch, full time comes exactly once and nothing logs an error. Every other group runs the components' updates in reverse
// order, which the game must tolerate. One ctest case per difficulty and seed group, so they run in parallel.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "platform/core/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "sim/MatchRun.h"
#include "support/TempDir.h"

namespace {

constexpr int kMatchesPerGroup = 4;

class Soak : public testing::TestWithParam<std::tuple<std::string, int>> {
 protected:
  void SetUp() override { eng::PlayerPrefs::Open(dir.path()); }
  void TearDown() override { eng::PlayerPrefs::Close(); }
  test::TempDir dir;
};

TEST_P(Soak, FullMatchesStaySound) {
  const auto [difficulty, group] = GetParam();
  for (int i = 0; i < kMatchesPerGroup; ++i) {
    MatchSetup setup;
    setup.seed = static_cast<std::uint64_t>(1000 + group * kMatchesPerGroup + i);
    setup.difficulty = difficulty;
    setup.clockSeconds = 60;
    setup.hashEvery = 1 << 30;
    MatchRun run(setup);
    run.runtime().SetReverseUpdateOrder(group % 2 == 1);
    const MatchResult r = run.Run();
    std::string faults;
    for (const std::string& f : r.faults) faults += "\n  " + f;
    SCOPED_TRACE(difficulty + " seed " + std::to_string(setup.seed));
    EXPECT_TRUE(r.finished) << faults;
    EXPECT_TRUE(r.faults.empty()) << faults;
    EXPECT_EQ(r.stats.fullTimes, 1);
    EXPECT_EQ(r.scoreYou, r.stats.goalsYou);
    EXPECT_EQ(r.scoreOpponent, r.stats.goalsOpponent);
    EXPECT_LT(run.observer().longestStoppage(), 30.0);
    EXPECT_LT(run.observer().longestUnplayable(), 30.0);
  }
}

TEST_F(Soak, TheLongestFramesTheDesktopPassesOnKeepTheMatchSound) {
  // Seeds whose matches had players run off the pitch when a quarter-second frame was one step of logic.
  const std::pair<const char*, std::uint64_t> cases[] = {{"beginner", 1}, {"advance", 14}, {"pro", 1}};
  for (const auto& [difficulty, seed] : cases) {
    MatchSetup setup;
    setup.seed = seed;
    setup.difficulty = difficulty;
    setup.clockSeconds = 60;
    setup.frameTime = 0.25f;
    setup.hashEvery = 1 << 30;
    MatchRun run(setup);
    const MatchResult r = run.Run();
    std::string faults;
    for (const std::string& f : r.faults) faults += "\n  " + f;
    EXPECT_TRUE(r.finished) << difficulty << faults;
    EXPECT_TRUE(r.faults.empty()) << difficulty << faults;
  }
}

INSTANTIATE_TEST_SUITE_P(Difficulties, Soak,
                         testing::Combine(testing::Values(std::string("beginner"), std::string("advance"), std::string("pro")), testing::Range(0, 4)),
                         [](const testing::TestParamInfo<Soak::ParamType>& info) {
                           return std::get<0>(info.param) + "_seeds" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
