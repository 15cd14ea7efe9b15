// The same seed and the same inputs give the same match, frame for frame, at any display rate; another seed
// gives another match; a recording of the autopilot's inputs replays to the very same match.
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

/// extraInputs: a script fed beside the autopilot (the HUD's pause and resume, say).
Trace Play(std::uint64_t seed, std::shared_ptr<eng::ScriptedInput> replay = nullptr, int every = 10,
           float frameTime = 1.0f / 60.0f, int clockSeconds = 40, const char* extraInputs = nullptr) {
  eng::PlayerPrefs::Close();  // each run starts from the same (empty, in-memory) profile
  MatchSetup setup;
  setup.seed = seed;
  setup.difficulty = "advance";
  setup.clockSeconds = clockSeconds;
  setup.frameTime = frameTime;
  setup.hashEvery = every;
  setup.keepHashTrail = true;
  setup.record = true;
  setup.replay = std::move(replay);
  MatchRun run(setup);
  if (extraInputs) {
    auto parsed = eng::ScriptedInput::Parse(extraInputs);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    if (parsed.ok()) eng::ScriptedInput::Run(run.runtime(), parsed.script);
  }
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

TEST(Determinism, EveryDisplayRatePlaysTheSameMatch) {
  // Phones draw at 60 to 144 frames a second and slow ones at 20 or 30: the match must not notice, a pause
  // through the HUD included. The hash is sampled every game frame, so the first step that differs is named.
  constexpr const char* kPause = "12.0 tap PauseButton\n14.5 tap buttonResume\n";
  const auto play = [&](int hz) { return Play(2, nullptr, 1, 1.0f / static_cast<float>(hz), 30, kPause); };
  const Trace reference = play(60);
  ASSERT_TRUE(reference.result.finished);
  ASSERT_TRUE(reference.result.faults.empty()) << reference.result.faults.front();
  EXPECT_GE(reference.result.scoreYou + reference.result.scoreOpponent, 1) << "a goal and its kick-off are played";
  // The game stood still while paused and came back when resumed.
  EXPECT_NEAR(static_cast<double>(reference.result.frames) / 60.0 - reference.result.gameSeconds, 2.5, 0.1);
  for (const int hz : {20, 30, 90, 120, 144}) {
    const Trace t = play(hz);
    EXPECT_TRUE(t.result.finished) << hz << " Hz";
    EXPECT_EQ(t.hash, reference.hash) << hz << " Hz parts from 60 Hz at game frame "
                                      << MatchHasher::FirstDifference(t.trail, reference.trail);
    EXPECT_EQ(t.result.frames, reference.result.frames) << hz << " Hz";
    EXPECT_EQ(t.result.scoreYou, reference.result.scoreYou) << hz << " Hz";
    EXPECT_EQ(t.result.scoreOpponent, reference.result.scoreOpponent) << hz << " Hz";
    EXPECT_EQ(t.inputs, reference.inputs) << hz << " Hz: the autopilot saw another match";
  }
}

TEST(Determinism, RecordedInputsReplayFrameForFrame) {
  // Recorded at 144 display frames a second and replayed at 60 and 20: the recording's @N count game frames.
  const Trace live = Play(31, nullptr, 1, 1.0f / 144.0f);
  ASSERT_TRUE(live.result.finished);
  ASSERT_FALSE(live.inputs.empty());
  for (const int hz : {60, 20}) {
    auto parsed = eng::ScriptedInput::Parse(live.inputs);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const Trace replay = Play(31, parsed.script, 1, 1.0f / static_cast<float>(hz));
    EXPECT_TRUE(parsed.script->finished()) << hz << " Hz: the replay left inputs unplayed";
    EXPECT_EQ(live.hash, replay.hash) << hz << " Hz: the replay parts at frame "
                                      << MatchHasher::FirstDifference(live.trail, replay.trail);
    EXPECT_EQ(live.trail.size(), replay.trail.size()) << hz;
    EXPECT_EQ(live.result.scoreYou, replay.result.scoreYou) << hz;
    EXPECT_EQ(live.result.scoreOpponent, replay.result.scoreOpponent) << hz;
  }
}

}  // namespace
