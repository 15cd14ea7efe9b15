// Sound recipes: every shipped recipe synthesises, the format's timing rules hold, and faults name file and place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Assets.h"
#include "support/TempDir.h"

namespace {

using eng::AudioClip;

// The clip cache and the assets folder are shared by the whole process. Clearing the cache on both
// sides of a case keeps a clip loaded from one folder from being returned, under the same name, to
// a case that uses another.
class AudioClipTest : public testing::Test {
 protected:
  void SetUp() override { AudioClip::ClearCache(); }
  void TearDown() override {
    eng::AppPaths::Reset();
    AudioClip::ClearCache();
  }
};

/// The error text a recipe raises, or "" when it loads.
std::string ErrorOf(std::string_view json) {
  try {
    // The last argument stands in for the file name and opens each message. An exception of
    // another type is not caught here and fails the test.
    AudioClip::FromRecipe("bad", json, "bad.json");
  } catch (const eng::AssetError& e) {
    return e.what();
  }
  return "";
}

TEST_F(AudioClipTest, EveryShippedRecipeLoads) {
  for (const char* name : {"whistle", "whistle_long", "kick", "crowd", "goal", "click", "countdown_beep",
                           "countdown_go", "net"}) {
    SCOPED_TRACE(name);
    std::shared_ptr<AudioClip> clip;
    ASSERT_NO_THROW(clip = AudioClip::Load(name));
    EXPECT_EQ(clip->name(), name);
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_GT(clip->length(), 0.01f);
    EXPECT_LT(clip->length(), 6.0f);
    float peak = 0;
    for (float s : clip->samples()) {
      // Checked for each sample because std::max would hide a NaN: comparing with it is false, so
      // the peak would simply stay as it was.
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::abs(s));
    }
    EXPECT_GT(peak, 0.05f) << "audible";
    EXPECT_LE(peak, 1.0f);
    // Compares pointers, so the second Load must return the same clip and not an equal copy.
    EXPECT_EQ(AudioClip::Load(name), clip) << "cached by name";
  }
  // Full time is longer than the ordinary whistle; the crowd bed is long enough to loop without a pattern.
  EXPECT_GT(AudioClip::Load("whistle_long")->length(), AudioClip::Load("whistle")->length() * 2);
  EXPECT_GE(AudioClip::Load("crowd")->length(), 2.0f);
}

// The length comes from the recipe alone, and the samples wait for their first read: a run with no sound
// device only asks for lengths. The samples must be the ones an eager synthesis would have made.
TEST_F(AudioClipTest, SamplesWaitForTheirFirstReadAndMatchTheLength) {
  struct Case {
    const char* recipe;
    int frames;
  };
  // At 22050 samples a second, 0.5 s is 11025 frames. In the second recipe the square starts at
  // 0.05 and ends at 0.15, inside the 0.2 s noise, so one pass is 4410 frames; three passes and
  // the two gaps of 2205 between them make 17640.
  const Case cases[] = {
      {R"({"segments":[{"wave":"sine","duration":0.5,"freq":440}]})", 11025},
      {R"({"repeat":3,"gap":0.1,"segments":[{"wave":"noise","duration":0.2,"freq":900},
           {"wave":"square","duration":0.1,"freq":220,"at":0.05}]})", 3 * 4410 + 2 * 2205},
      {R"({"segments":[{"wave":"noise","duration":0.3,"freq":300,"freqEnd":3000}]})", 6615},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    const std::shared_ptr<AudioClip> clip = AudioClip::FromRecipe("lazy", c.recipe);
    // The order of these checks matters: the first call to samples() does the synthesis, so the
    // length must be asked for before it.
    EXPECT_FALSE(clip->synthesised());
    EXPECT_EQ(clip->frames(), c.frames);
    EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.frames) / 22050.0f);
    EXPECT_FALSE(clip->synthesised()) << "the length needs no samples";
    ASSERT_EQ(clip->samples().size(), static_cast<std::size_t>(c.frames));
    EXPECT_TRUE(clip->synthesised());
    // Holds for the noise recipes too, and under a different clip name, so noise must come out the
    // same for each clip built from the same recipe.
    EXPECT_EQ(AudioClip::FromRecipe("again", c.recipe)->samples(), clip->samples()) << "the same every time";
  }
  // A clip made from ready samples has nothing left to wait for.
  EXPECT_TRUE(AudioClip("made", std::vector<float>(10, 0.5f)).synthesised());
}

TEST_F(AudioClipTest, SegmentsFollowEachOtherLayerWithAtAndRepeatWithGaps) {
  struct Case {
    const char* json;
    float length;
  };
  // Without "at", a segment starts where the one before it ended: 0.5 + 0.25 = 0.75. With "at" 0.1
  // the noise ends at 0.35, inside the first segment, so the length stays 0.5. Three repeats of
  // 0.2 have only two gaps, 0.6 + 0.2 = 0.8, with none after the last.
  const Case cases[] = {
      {R"({"segments": [{"wave": "sine", "freq": 440, "duration": 0.5}]})", 0.5f},
      {R"({"segments": [{"wave": "sine", "freq": 440, "duration": 0.5}, {"wave": "noise", "duration": 0.25}]})", 0.75f},
      {R"({"segments": [{"wave": "sine", "freq": 440, "duration": 0.5}, {"wave": "noise", "duration": 0.25, "at": 0.1}]})",
       0.5f},
      {R"({"repeat": 3, "gap": 0.1, "segments": [{"wave": "square", "freq": 440, "duration": 0.2}]})", 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto clip = AudioClip::FromRecipe("t", c.json);
    // The tolerance is one sample, as lengths are whole numbers of samples.
    EXPECT_NEAR(clip->length(), c.length, 1.0f / 22050);
  }
  // A gap is silence and each repeat is the same sound.
  auto clip = AudioClip::FromRecipe(
      "t", R"({"repeat": 2, "gap": 0.1, "segments": [{"wave": "saw", "freq": 300, "duration": 0.2, "release": 0}]})");
  const auto& s = clip->samples();
  // 0.2 s and 0.1 s in samples. The second pass starts at 4410 + 2205 = 6615 and ends with the
  // last of the 11025 samples.
  const std::size_t seq = 4410, gap = 2205;
  for (std::size_t i = seq; i < seq + gap; ++i) ASSERT_EQ(s[i], 0.0f) << i;
  for (std::size_t i = 0; i < seq; ++i) ASSERT_EQ(s[i], s[seq + gap + i]) << i;
}

TEST_F(AudioClipTest, EnvelopeAndVolumeShapeTheSound) {
  // A square wave has the same magnitude throughout, so the absolute value of a sample shows the
  // envelope times the volume directly.
  auto clip = AudioClip::FromRecipe(
      "t", R"({"volume": 0.5, "segments": [{"wave": "square", "freq": 100, "duration": 1, "attack": 0.1, "release": 0.1}]})");
  const auto& s = clip->samples();
  EXPECT_NEAR(std::abs(s[0]), 0.0f, 1e-6f) << "starts silent";
  EXPECT_NEAR(std::abs(s[22050 / 2]), 0.5f, 1e-4f) << "full at the master volume";
  // Sample 1102 is at about 0.05 s, half of the 0.1 s attack, so half of the master volume 0.5 is
  // expected.
  EXPECT_NEAR(std::abs(s[22050 / 20]), 0.25f, 0.01f) << "half way up the attack";
  EXPECT_LT(std::abs(s.back()), 0.01f) << "released at the end";
}

TEST_F(AudioClipTest, MalformedRecipesNameTheSourceAndPosition) {
  struct Case {
    const char* json;
    const char* message;
  };
  // As with the controllers, a bad value is marked where it starts, a missing member at its
  // segment's brace and an unknown one at its key. The frequency limit of 11025 is half the sample
  // rate, the highest tone such samples can hold. The last case has no position: 64 passes of 1 s
  // are too long together, and no single value is wrong.
  const Case cases[] = {
      {"{\n  \"segments\": [\n    {\"wave\": \"sine\" \"freq\": 1}\n  ]\n}", "bad.json: line 3, column "},
      {R"([1, 2])", "bad.json: line 1, column 1: expected a recipe object"},
      {R"({"segments": []})", "bad.json: line 1, column 14: segments: expected a non-empty list"},
      {R"({"segments": [{"wave": "sinus", "freq": 1, "duration": 1}]})", "bad.json: line 1, column 24: segments[0].wave: unknown waveform \"sinus\""},
      {R"({"segments": [{"wave": "sine", "freq": 440}]})", "bad.json: line 1, column 15: segments[0]: missing member \"duration\""},
      {R"({"segments": [{"wave": "sine", "duration": 1}]})", "bad.json: line 1, column 15: segments[0]: missing member \"freq\""},
      {R"({"segments": [{"wave": "noise", "duration": 1}, {"wave": "sine", "freqq": 1, "freq": 2, "duration": 1}]})",
       "bad.json: line 1, column 66: segments[1].freqq: unknown member"},
      {R"({"segments": [{"wave": "sine", "freq": "high", "duration": 1}]})", "bad.json: line 1, column 40: segments[0].freq: expected a number"},
      {R"({"segments": [{"wave": "sine", "freq": 20000, "duration": 1}]})", "bad.json: line 1, column 40: segments[0].freq: value 20000 is outside 1..11025"},
      {R"({"segments": [{"wave": "noise", "duration": 0}]})", "bad.json: line 1, column 45: segments[0].duration: must be above 0"},
      {R"({"repeat": 1.5, "segments": [{"wave": "noise", "duration": 1}]})", "bad.json: line 1, column 12: repeat: expected a whole number"},
      {R"({"repeat": 64, "segments": [{"wave": "noise", "duration": 1}]})", "bad.json: the clip would last"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_NE(ErrorOf(c.json).find(c.message), std::string::npos) << ErrorOf(c.json);
  }
}

// Recipes that once stalled or crashed start-up: thousands of overlapping segments, numbers beyond a double,
// nesting without end. Each is refused at once with its file and place.
TEST_F(AudioClipTest, OversizedRecipesAreRefusedAtOnce) {
  std::string many = R"({"segments": [)";
  for (int i = 0; i < 5000; ++i) many += std::string(i ? "," : "") + R"({"wave":"noise","duration":30,"at":0})";
  many += "]}";
  // All three start at 0 and would sound for only 25 s, but the limit is on the sum of their
  // durations. Two make 50 s and pass; the third brings 75 s and is the one named.
  std::string layered = R"({"segments": [)";
  for (int i = 0; i < 3; ++i) layered += std::string(i ? "," : "") + R"({"wave":"noise","duration":25,"at":0})";
  layered += "]}";
  // The outer object is level one and the list at column 14 level two, so the bracket at column 21
  // opens the ninth and is refused there, long before the 5000th.
  const std::string deep = R"({"segments": )" + std::string(5000, '[') + std::string(5000, ']') + "}";
  struct Case {
    std::string json;
    const char* message;
  };
  const Case cases[] = {
      {many, "bad.json: line 1, column 14: segments: 5000 segments, more than 256"},
      {layered, "bad.json: line 1, column 118: segments[2].duration: the segments so far last 75 s together, more "
                "than 60 s"},
      {R"({"segments": [{"wave": "sine", "freq": 1e999, "duration": 1}]})", "bad.json: line 1, column 4"},
      {deep, "bad.json: line 1, column 21: segments[0][0][0][0][0][0]: nested deeper than 8 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_NE(ErrorOf(c.json).find(c.message), std::string::npos) << ErrorOf(c.json);
  }
}

TEST_F(AudioClipTest, LoadReadsTheSoundsFolderAndReportsFileFaults) {
  test::TempDir dir;
  // Has to come before the first Load, which looks in the sounds folder under this path; TearDown
  // puts the path back.
  eng::AppPaths::SetAssetsDir(dir.path());
  dir.Write("sounds/beep.json", R"({"segments": [{"wave": "sine", "freq": 1000, "duration": 0.1}]})");
  dir.Write("sounds/broken.json", "{\n  \"segments\": [\n");
  EXPECT_NEAR(AudioClip::Load("beep")->length(), 0.1f, 1e-4f);

  struct Case {
    const char* name;
    std::string message;
  };
  const Case cases[] = {
      {"broken", dir.File("sounds/broken.json") + ": line 3, column 1: "},
      {"missing", dir.File("sounds/missing.json") + ": cannot read the file"},
      {"../settings", "bad sound recipe name \"../settings\""},
      {"", "bad sound recipe name \"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      AudioClip::Load(c.name);
      // Records the failure and goes on, so the remaining names are still tried.
      ADD_FAILURE() << "loaded";
    } catch (const eng::AssetError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
