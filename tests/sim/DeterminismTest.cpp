// The same seed and the same inputs give the same match, frame for frame; another seed gives another match;
// a recording of the autopilot's inputs replays to the very same match.
#include <gtest/gtest.h>

#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PlayerPrefs.h"
#include "sim/Autopilot.h"
#include "sim/MatchRun.h"
#include "sim/ScriptText.h"

namespace {

struct Trace {
  std::uint64_t hash = 0;
  std::vector<MatchHasher::Point> trail;
  MatchResult result;
  std::string inputs;  // the autopilot's actions in the script's text form
};

Trace Play(std::uint64_t seed, std::shared_ptr<eng::ScriptedInput> replay = nullptr, int every = 10) {
  eng::PlayerPrefs::Close();  // each run starts from the same (empty, in-memory) profile
  MatchSetup setup;
  setup.seed = seed;
  setup.difficulty = "advance";
  setup.clockSeconds = 40;
  setup.hashEvery = every;
  setup.keepHashTrail = true;
  setup.record = true;
  setup.replay = std::move(replay);
  MatchRun run(setup);
  Trace t;
  t.result = run.Run();
  t.hash = run.hasher().value();
  t.trail = run.hasher().trail();
  if (run.autopilot()) t.inputs = ScriptText(run.autopilot()->actions());
  return t;
}

TEST(Determinism, SameSeedSameMatchOtherSeedOtherMatch) {
  const Trace a = Play(11), b = Play(11), c = Play(12);
  ASSERT_TRUE(a.result.finished);
  EXPECT_GT(a.trail.size(), 100u);
  EXPECT_EQ(a.hash, b.hash) << "the runs part at frame " << MatchHasher::FirstDifference(a.trail, b.trail);
  EXPECT_EQ(a.result.frames, b.result.frames);
  EXPECT_EQ(a.inputs, b.inputs);
  EXPECT_NE(a.hash, c.hash);
}

TEST(Determinism, RecordedInputsReplayFrameForFrame) {
  const Trace live = Play(31, nullptr, 1);
  ASSERT_TRUE(live.result.finished);
  ASSERT_FALSE(live.inputs.empty());
  auto parsed = eng::ScriptedInput::Parse(live.inputs);
  ASSERT_TRUE(parsed.ok()) << parsed.error;

  const Trace replay = Play(31, parsed.script, 1);
  EXPECT_TRUE(parsed.script->finished()) << "the replay left inputs unplayed";
  EXPECT_EQ(live.hash, replay.hash) << "the replay parts at frame "
                                    << MatchHasher::FirstDifference(live.trail, replay.trail);
  EXPECT_EQ(live.trail.size(), replay.trail.size());
  EXPECT_EQ(live.result.scoreYou, replay.result.scoreYou);
  EXPECT_EQ(live.result.scoreOpponent, replay.result.scoreOpponent);
}

}  // namespace
