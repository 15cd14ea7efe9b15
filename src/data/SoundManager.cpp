#include "data/SoundManager.h"

#include <utility>

#include "data/GameData.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace {

/// The synthesised recipe of each sound type the game plays (assets/sounds/<recipe>.json).
struct TypeRecipe {
  eSoundType type;
  const char* recipe;
  float volume;
};
constexpr TypeRecipe kRecipes[] = {
    {eSoundType::click, "click", 1.0f},
    {eSoundType::failed, "whistle", 0.8f},
    {eSoundType::goalPlayer, "goal", 1.0f},
    {eSoundType::goalOpponent, "crowd", 0.8f},
    {eSoundType::goalAudience, "crowd", 1.0f},
    {eSoundType::whistleFinish, "whistle_long", 1.0f},
    {eSoundType::shot, "kick", 1.0f},
};

}  // namespace

void SoundManager::Awake() {
  // Every scene builder makes a player, so this is where each scene starts with the saved switch, whether
  // or not the settings page is ever opened; the copy that gives way below still does this first.
  ApplySoundSwitch();
  if (SoundManager* live = instance.get(); live && live != this) {
    // The first scene's player serves the whole run.
    runtime().Destroy(gameObject());
    return;
  }
  gameObject().DontDestroyOnLoad();
  instance = this;
}

void SoundManager::PlayClip(eSoundType soundType) {
  // The switch is read on every call, so a change applies to the next sound; an absent one counts
  // as on.
  if (!GameData::IsOnOff("Sound", "ON")) return;
  for (const SoundData& entry : soundData) {
    if (entry.soundType != soundType) continue;
    for (const auto& ref : listOfAudioSources) {
      eng::AudioSource* source = ref.get();
      if (!source || source->isPlaying()) continue;
      source->SetClip(entry.clip);
      source->SetVolume(entry.volume);
      source->Play();
      // Ends the search for this entry only: a second entry of the same type goes on to look for
      // its own idle source.
      break;
    }
  }
}

void SoundManager::Play(eSoundType soundType) {
  if (SoundManager* player = instance.get()) player->PlayClip(soundType);
}

void SoundManager::ApplySoundSwitch() {
  eng::AudioListener::SetVolume(GameData::IsOnOff("Sound", "ON") ? 1.0f : 0.0f);
}

SoundManager& SoundManager::Create(eng::Runtime& rt, int poolSize) {
  eng::SceneObject& object = rt.CreateObject("SoundManager");
  SoundManager& manager = object.AddComponent<SoundManager>();
  for (int i = 0; i < poolSize; ++i) {
    auto& source = object.AddComponent<eng::AudioSource>();
    // A pooled source must stay idle until PlayClip gives it a clip.
    source.SetPlayOnAwake(false);
    manager.listOfAudioSources.emplace_back(&source);
  }
  for (const TypeRecipe& r : kRecipes) {
    try {
      manager.soundData.push_back({r.type, eng::AudioClip::Load(r.recipe), r.volume});
    } catch (const std::exception& e) {
      // A missing recipe costs that one sound, not the scene.
      eng::LogWarning(e.what());
    }
  }
  return manager;
}
