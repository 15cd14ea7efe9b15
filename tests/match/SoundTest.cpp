// The two sound players: the run-wide effects player (pool, "Sound" switch, one instance across scenes)
// and the match's numbered slots.
#include <gtest/gtest.h>

#include "data/AudioManager.h"
#include "data/GameData.h"
#include "data/SoundManager.h"
#include "match/EnvironmentFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

using namespace env_test;

namespace {

// Both players are tested by looking at their audio sources: which of them are busy, with which
// clip and at what volume. The effects player is called through its static Play(), which reaches
// the current instance, so each test makes its player first and runs a frame.
class Sound : public EnvironmentTest {
 protected:
  /// A player with two pooled sources and one long clip for goalAudience and goalPlayer each.
  SoundManager& TwoSourcePlayer() {
    SoundManager* made = nullptr;
    runtime->Build([&] {
      eng::SceneObject& o = runtime->CreateObject("Sounds");
      made = &o.AddComponent<SoundManager>();
      for (int i = 0; i < 2; ++i) {
        auto& s = o.AddComponent<eng::AudioSource>();
        // A source that started by itself would count as busy and leave fewer to hand out.
        s.SetPlayOnAwake(false);
        made->listOfAudioSources.emplace_back(&s);
      }
      made->soundData.push_back({eSoundType::goalAudience, eng::AudioClip::Load("crowd"), 0.7f});
      made->soundData.push_back({eSoundType::goalPlayer, eng::AudioClip::Load("goal"), 1.0f});
    });
    return *made;
  }

  // Each playing source adds 1, as a bool converts to 0 or 1.
  static int Busy(const SoundManager& m) {
    int n = 0;
    for (const auto& s : m.listOfAudioSources) n += s->isPlaying();
    return n;
  }
};

TEST_F(Sound, TheEffectsPlayerUsesIdleSourcesAndDropsWhatDoesNotFit) {
  SoundManager& player = TwoSourcePlayer();
  Frames(1);
  // Sources are taken in list order: the first sound goes to source 0 and the next, while that one
  // is busy, to source 1. Clip and volume both come from the entry of the sound's type.
  SoundManager::Play(eSoundType::goalAudience);
  EXPECT_EQ(Busy(player), 1);
  EXPECT_EQ(player.listOfAudioSources[0]->clip()->name(), "crowd");
  EXPECT_FLOAT_EQ(player.listOfAudioSources[0]->volume(), 0.7f);
  SoundManager::Play(eSoundType::goalPlayer);
  EXPECT_EQ(player.listOfAudioSources[1]->clip()->name(), "goal");
  const float playedFor = player.listOfAudioSources[0]->time();
  SoundManager::Play(eSoundType::goalAudience);  // both busy: dropped, nothing interrupted
  EXPECT_EQ(player.listOfAudioSources[0]->clip()->name(), "crowd");
  EXPECT_EQ(player.listOfAudioSources[1]->clip()->name(), "goal");
  EXPECT_FLOAT_EQ(player.listOfAudioSources[0]->time(), playedFor);
  SoundManager::Play(eSoundType::click);  // no entry of that type: nothing
  EXPECT_EQ(Busy(player), 2);
}

TEST_F(Sound, WithTheSoundSwitchOffTheEffectsPlayerIsSilent) {
  SoundManager& player = TwoSourcePlayer();
  Frames(1);
  // The switch is read at each Play(), so turning it takes effect on the next sound without a new
  // player. The sound refused while it was off is not made up for later.
  GameData::SetIsONOff("Sound", "OFF");
  SoundManager::Play(eSoundType::goalAudience);
  EXPECT_EQ(Busy(player), 0);
  GameData::SetIsONOff("Sound", "ON");
  SoundManager::Play(eSoundType::goalAudience);
  EXPECT_EQ(Busy(player), 1);
}

TEST_F(Sound, OneEffectsPlayerServesTheWholeRun) {
  eng::Runtime::RegisterScene("SoundScene", [](eng::Runtime& rt) { SoundManager::Create(rt); });
  runtime->LoadScene("SoundScene");
  SoundManager* first = SoundManager::instance.get();
  ASSERT_TRUE(first);
  // Being persistent is what carries the first player over the scene change below.
  EXPECT_TRUE(first->gameObject().persistent());
  EXPECT_GE(first->listOfAudioSources.size(), 2u);
  EXPECT_FALSE(first->soundData.empty());
  runtime->LoadScene("SoundScene");  // the next scene brings its own copy
  // The frame gives the surplus copy time to go; the instance must still be the first player, not
  // the latest.
  Frames(1);
  EXPECT_EQ(SoundManager::instance.get(), first);
  EXPECT_EQ(runtime->FindObjectsOfType<SoundManager>().size(), 1u);
  // The survivor must still work after the change, not merely exist.
  SoundManager::Play(eSoundType::click);
  EXPECT_EQ(Busy(*first), 1);
}

TEST_F(Sound, TheMatchPlayerPlaysItsSlotsAndIgnoresTheSwitch) {
  AudioManager* manager = nullptr;
  std::vector<eng::AudioSource*> sources;
  runtime->Build([&] {
    eng::SceneObject& o = runtime->CreateObject("AudioManager");
    manager = &o.AddComponent<AudioManager>();
    // The order of creation gives the slot numbers: "net" is 0 and "goal" is 1.
    for (const char* recipe : {"net", "goal"}) {
      auto& s = runtime->CreateObject(recipe, &o.transform()).AddComponent<eng::AudioSource>();
      s.SetPlayOnAwake(false);
      s.SetClip(eng::AudioClip::Load(recipe));
      manager->allSounds.emplace_back(&s);
      sources.push_back(&s);
    }
  });
  Frames(1);
  ASSERT_EQ(AudioManager::instance.get(), manager);
  // Switched off on purpose: unlike the effects player, this one must still sound.
  GameData::SetIsONOff("Sound", "OFF");
  manager->PlaySound(1);
  EXPECT_FALSE(sources[0]->isPlaying());
  EXPECT_TRUE(sources[1]->isPlaying());
  manager->PlaySound(7);   // a slot the scene does not have
  // Slot 0 does exist, yet it has to stay quiet after this call too. The numbers around it, 7 and
  // -1, lie beyond either end of the list and are ignored without an error.
  manager->PlayMusic(0);
  manager->PlaySound(-1);
  EXPECT_FALSE(sources[0]->isPlaying());
}

}  // namespace
