// The mixer shared by tests and device backends, and the pull path a device thread takes.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "support/EngineTest.h"

namespace {

using namespace eng;

/// A clip whose sample i is (i + 1) / 1000, so every read position is recognisable.
std::shared_ptr<AudioClip> Ramp(int frames) {
  std::vector<float> s(static_cast<std::size_t>(frames));
  std::iota(s.begin(), s.end(), 1.0f);
  for (float& v : s) v /= 1000.0f;
  return std::make_shared<AudioClip>("ramp", std::move(s));
}

VoiceState Voice(std::shared_ptr<AudioClip> clip, float volume = 1.0f, double time = 0.0, bool loop = false) {
  VoiceState v;
  v.clip = std::move(clip);
  v.volume = volume;
  v.time = time;
  v.loop = loop;
  return v;
}

TEST(AudioMixTest, ListenerVolumeScalesTheMix) {
  auto clip = Ramp(100);
  const std::vector<VoiceState> voices{Voice(clip)};
  std::vector<float> full(64, 9.0f), half(64, 9.0f);
  MixVoices(voices, 1.0f, 22050, full);
  MixVoices(voices, 0.5f, 22050, half);
  for (std::size_t i = 0; i < full.size(); ++i) {
    ASSERT_FLOAT_EQ(full[i], clip->samples()[i]) << i;
    ASSERT_FLOAT_EQ(half[i], full[i] * 0.5f) << i;
  }
}

TEST(AudioMixTest, VoicesSumFromTheirPositionsAndStopOrWrapAtTheEnd) {
  auto clip = Ramp(10);
  const double sample = 1.0 / 22050;
  std::vector<float> out(8);

  // From sample 6 of 10: four samples, then silence.
  MixVoices(std::vector{Voice(clip, 1.0f, 6 * sample)}, 1.0f, 22050, out);
  EXPECT_EQ(out, (std::vector<float>{0.007f, 0.008f, 0.009f, 0.010f, 0, 0, 0, 0}));

  // Looping wraps to the start.
  MixVoices(std::vector{Voice(clip, 1.0f, 8 * sample, true)}, 1.0f, 22050, out);
  EXPECT_FLOAT_EQ(out[1], 0.010f);
  EXPECT_FLOAT_EQ(out[2], 0.001f);

  // Two voices add; a muted one and one at volume 0 add nothing.
  VoiceState muted = Voice(clip);
  muted.mute = true;
  MixVoices(std::vector{Voice(clip, 1.0f), Voice(clip, 0.5f), muted, Voice(clip, 0.0f)}, 1.0f, 22050, out);
  EXPECT_FLOAT_EQ(out[0], 0.0015f);
  EXPECT_FLOAT_EQ(out[3], 0.006f);

  // MixVoice returns where the voice got to.
  std::vector<float> buffer(4, 0.0f);
  EXPECT_NEAR(MixVoice(*clip, 0.0, 1.0f, false, 22050, buffer), 4 * sample, 1e-12);
  EXPECT_NEAR(MixVoice(*clip, 8 * sample, 1.0f, true, 22050, buffer), 2 * sample, 1e-12);
}

/// A device that plays nothing but lets the test pull the mix like a device thread would.
class PullBackend : public AudioBackend {
 public:
  explicit PullBackend(int* starts, int* stops) : starts_(starts), stops_(stops) {}
  void Start(AudioSystem&) override { ++*starts_; }
  void Stop() override { ++*stops_; }
  bool live() const override { return true; }

 private:
  int* starts_;
  int* stops_;
};

class AudioBackendTest : public EngineTest {};

TEST_F(AudioBackendTest, DevicePullsTheMixAtListenerVolumeAndHearsEndedSoundsOut) {
  int starts = 0, stops = 0;
  AudioSystem& audio = runtime->Get<AudioSystem>();
  audio.SetBackend(std::make_unique<PullBackend>(&starts, &stops));
  EXPECT_EQ(starts, 1);

  AudioSource* source = nullptr;
  runtime->Build([&] { source = &runtime->CreateObject("Speaker").AddComponent<AudioSource>(); });
  auto clip = Ramp(400);  // 18 ms, shorter than one frame
  source->PlayOneShot(clip);
  AudioListener::SetVolume(0.5f);

  std::vector<float> out(300, 9.0f);
  audio.Mix(out.data(), 100);
  EXPECT_FLOAT_EQ(out[0], 0.0005f);
  EXPECT_FLOAT_EQ(out[99], 0.05f);

  // Game time ends the voice before the device has played it all; the device still gets the rest.
  Frames(2);
  EXPECT_FALSE(source->isPlaying());
  audio.Mix(out.data(), 300);
  EXPECT_FLOAT_EQ(out[0], 0.0505f);
  EXPECT_FLOAT_EQ(out[299], 0.2f);
  audio.Mix(out.data(), 300);
  EXPECT_FLOAT_EQ(out[0], 0.0f) << "then silence";
  EXPECT_FLOAT_EQ(out[299], 0.0f);

  // Stop cuts at once, even on a live device.
  source->PlayOneShot(clip);
  source->Stop();
  audio.Mix(out.data(), 300);
  EXPECT_FLOAT_EQ(out[0], 0.0f);

  audio.SetBackend(nullptr);
  EXPECT_EQ(stops, 1);
}

}  // namespace
