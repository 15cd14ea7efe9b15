// Audio sources on the real runtime: clip lifetimes on unscaled time, looping, overlapping one-shots,
// and the voice state the audio service exposes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "support/EngineTest.h"

namespace {

using namespace eng;

// Drives audio sources through a real runtime and checks them from two sides: what the source
// reports, and which voices the audio system holds for it. Tone supplies constant-valued clips of
// a chosen length, and MakeSource puts a source on a new object. Time moves only when a test calls
// Frames, at 60 frames a second, so expected positions and endings are worked out by counting
// frames.
std::shared_ptr<AudioClip> Tone(float seconds, float value = 0.5f) {
  return std::make_shared<AudioClip>("tone", std::vector<float>(static_cast<std::size_t>(seconds * 22050), value));
}

class AudioSourceTest : public EngineTest {
 protected:
  // The clip and the flag are set inside the Build callback, and a source made with playOnAwake is
  // expected to be playing already when this returns. The runtime owns the component, so the
  // reference is good only while its object lives.
  AudioSource& MakeSource(std::shared_ptr<AudioClip> clip = nullptr, bool playOnAwake = false) {
    AudioSource* source = nullptr;
    runtime->Build([&] {
      source = &runtime->CreateObject("Speaker").AddComponent<AudioSource>();
      source->SetClip(std::move(clip));
      source->SetPlayOnAwake(playOnAwake);
    });
    return *source;
  }
  AudioSystem& audio() { return runtime->Get<AudioSystem>(); }
};

TEST_F(AudioSourceTest, ClipPlaysForItsLengthOnUnscaledTime) {
  AudioSource& source = MakeSource(Tone(0.5f));
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0f);
  Time::SetTimeScale(0.0f);  // a paused game still hears its sounds out
  Frames(27);                // 0.45 s
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.45f, 1e-4f);
  // The clip lasts 30 frames. Stopping at 27 and then 31 keeps both checks clear of the exact end,
  // where rounding could decide the result.
  Frames(4);                 // 0.517 s
  EXPECT_FALSE(source.isPlaying());
  // An ended clip reads 0 again instead of staying at its length.
  EXPECT_EQ(source.time(), 0.0f);
  EXPECT_TRUE(audio().voices().empty());
}

TEST_F(AudioSourceTest, LoopingKeepsPlayingUntilStoppedOrLoopCleared) {
  AudioSource& source = MakeSource(Tone(0.5f));
  source.SetLoop(true);
  source.Play();
  Frames(180);  // 3 s, six passes
  EXPECT_TRUE(source.isPlaying());
  EXPECT_LT(source.time(), 0.5f);
  // Clearing loop lets the current pass finish.
  source.SetLoop(false);
  // One frame more than a whole pass, so the clip ends wherever in the pass it was when loop was
  // cleared.
  Frames(31);
  EXPECT_FALSE(source.isPlaying());

  source.SetLoop(true);
  source.Play();
  Frames(5);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheClip) {
  AudioSource& source = MakeSource(Tone(2.0f));
  source.SetVolume(0.8f);
  source.Play();
  source.PlayOneShot(Tone(0.25f), 0.5f);
  Frames(6);  // 0.1 s
  source.PlayOneShot(Tone(0.25f));
  // ASSERT guards the indexing below. Voices are listed in the order they started: the clip, then
  // the two one-shots.
  ASSERT_EQ(audio().voices().size(), 3u);
  EXPECT_FALSE(audio().voices()[0].oneShot);
  EXPECT_FLOAT_EQ(audio().voices()[0].volume, 0.8f);
  // A one-shot's own scale multiplies the source volume: 0.8 * 0.5 = 0.4, and 0.5 * 0.5 = 0.25
  // after the change below.
  EXPECT_FLOAT_EQ(audio().voices()[1].volume, 0.4f);
  EXPECT_FLOAT_EQ(audio().voices()[2].volume, 0.8f);
  EXPECT_NEAR(source.time(), 0.1f, 1e-4f) << "time follows the clip, not the newest one-shot";

  source.SetVolume(0.5f);  // reaches sounds already playing
  EXPECT_FLOAT_EQ(audio().voices()[1].volume, 0.25f);
  // A 0.25 s one-shot lasts 15 frames. The first began at frame 0 and the second at frame 6, so at
  // frame 16 only the first is over; by frame 26 both are.
  Frames(10);  // the first one-shot (0.25 s) ended, the second has not
  ASSERT_EQ(audio().voices().size(), 2u);
  Frames(10);
  ASSERT_EQ(audio().voices().size(), 1u);
  EXPECT_TRUE(source.isPlaying());

  // Play restarts the clip rather than adding a voice; Stop silences one-shots too.
  source.Play();
  source.PlayOneShot(Tone(1.0f));
  ASSERT_EQ(audio().voices().size(), 2u);
  EXPECT_EQ(source.time(), 0.0f);
  source.Stop();
  EXPECT_TRUE(audio().voices().empty());
}

TEST_F(AudioSourceTest, PlayOnAwakeDisableAndDestroy) {
  AudioSource& awake = MakeSource(Tone(1.0f), true);
  AudioSource& quiet = MakeSource(Tone(1.0f), false);
  EXPECT_TRUE(awake.isPlaying());
  EXPECT_FALSE(quiet.isPlaying());

  awake.SetEnabled(false);
  EXPECT_FALSE(awake.isPlaying());
  awake.SetEnabled(true);  // enabling again plays on awake again
  EXPECT_TRUE(awake.isPlaying());

  quiet.Play();
  quiet.gameObject().SetActive(false);
  EXPECT_FALSE(quiet.isPlaying());
  {
    LogCapture warnings;
    quiet.Play();  // an inactive source cannot start
    EXPECT_TRUE(warnings.Contains(LogLevel::Warning, "cannot play"));
  }
  // The one voice left belongs to the awake source; the refused Play added none.
  EXPECT_TRUE(audio().voices().size() == 1u);

  runtime->Destroy(awake.gameObject());
  // The voice is checked a frame after Destroy, and the awake reference is not used again.
  Frames(1);
  EXPECT_TRUE(audio().voices().empty());
}

TEST_F(AudioSourceTest, MuteKeepsTimeAndChangingTheClipStopsTheOldOne) {
  AudioSource& source = MakeSource(Tone(1.0f));
  source.Play();
  source.SetMute(true);
  Frames(6);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_TRUE(audio().voices()[0].mute);
  EXPECT_NEAR(source.time(), 0.1f, 1e-4f);

  source.PlayOneShot(Tone(1.0f));
  source.SetClip(Tone(1.0f));
  // SetClip drops the old clip's voice without starting the new clip, and the one-shot plays on.
  ASSERT_EQ(audio().voices().size(), 1u);
  EXPECT_TRUE(audio().voices()[0].oneShot);
}

TEST_F(AudioSourceTest, ListenerVolumeIsClampedAndPerRuntime) {
  struct Case {
    float set, read;
  };
  for (Case c : {Case{0.5f, 0.5f}, Case{2.0f, 1.0f}, Case{-1.0f, 0.0f}}) {
    AudioListener::SetVolume(c.set);
    EXPECT_FLOAT_EQ(AudioListener::volume(), c.read);
  }
  // Resetting first destroys the old runtime before the new one is built; assigning directly would
  // have both alive for a moment. The loop left the volume at 0, so reading 1 shows that nothing
  // carried over.
  runtime.reset();
  runtime = std::make_unique<Runtime>();
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

}  // namespace
