// The saved sound, music and vibration switches hold from the first frame of every scene, whether or not the
// settings page was ever opened in this run.
#include <algorithm>
#include <cmath>
#include <vector>

#include "data/AudioManager.h"
#include "data/StaticData.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "scenes/MenuFixture.h"

namespace menutest {
namespace {

class SavedSwitchesTest : public MenuFixture {
 protected:
  /// The loudest sample of the next tenth of a second the runtime would send to a sound device.
  float Loudest() {
    auto& audio = runtime->Get<eng::AudioSystem>();
    std::vector<float> out(static_cast<size_t>(audio.backend().sampleRate() / 10));
    audio.Mix(out.data(), static_cast<int>(out.size()));
    float loudest = 0.0f;
    for (float v : out) loudest = std::max(loudest, std::abs(v));
    return loudest;
  }
};

TEST_F(SavedSwitchesTest, EverySceneStartsWithTheSavedSwitches) {
  struct Case {
    const char* scene;
    const char* sound;
    const char* music;
    const char* vibration;
  };
  const Case cases[] = {
      {"Menu", "OFF", "ON", "OFF"},  // the music plays, unheard
      {"Menu", "ON", "OFF", "ON"},
      {"Football_Match", "OFF", "ON", "OFF"},
      {"Football_Match", "ON", "ON", "ON"},
      {"FootballMini", "OFF", "ON", "OFF"},
      {"FootballMini", "ON", "ON", "ON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " sound " + c.sound + " music " + c.music + " vibration " + c.vibration);
    runtime.reset();  // a new run: the listener starts at full volume
    WithCountry();
    eng::PlayerPrefs::SetString("Sound", c.sound);
    eng::PlayerPrefs::SetString("Music", c.music);
    eng::PlayerPrefs::SetString("Vibration", c.vibration);
    Load(c.scene);

    const bool soundOn = std::string(c.sound) == "ON";
    EXPECT_EQ(eng::AudioListener::volume(), soundOn ? 1.0f : 0.0f);
    // Something sounds: the match's own goal slot, which never looks at the switch, or any source at all.
    if (std::string(c.scene) == "Football_Match") {
      ASSERT_TRUE(AudioManager::instance);
      AudioManager::instance->PlaySound(AudioManager::kAnyGoal);
    } else {
      eng::AudioSource* probe = nullptr;
      runtime->Build([&] { probe = &runtime->CreateObject("Probe").AddComponent<eng::AudioSource>(); });
      probe->SetClip(eng::AudioClip::Load("goal"));
      probe->Play();
    }
    if (soundOn) EXPECT_GT(Loudest(), 0.01f);
    else EXPECT_EQ(Loudest(), 0.0f);

    if (std::string(c.scene) == "Menu") {
      eng::SceneObject* music = Find("MenuMusic");
      const bool playing = music && music->GetComponent<eng::AudioSource>()->isPlaying();
      EXPECT_EQ(playing, std::string(c.music) == "ON");
    }
    const int pulses = eng::Haptics::PulseCount();
    StaticData::Vibrate();
    EXPECT_EQ(eng::Haptics::PulseCount(), pulses + (std::string(c.vibration) == "ON" ? 1 : 0));
  }
}

}  // namespace
}  // namespace menutest
