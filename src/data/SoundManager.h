// The sound-effects player of the whole run: one instance survives scene loads and plays clips by sound
// type through a small pool of audio sources, honouring the profile's "Sound" switch. Every scene builds one,
// and its waking puts the saved switch in force before the scene's first frame.
#pragma once

#include <memory>
#include <vector>

#include "data/eSoundType.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class AudioClip;
class AudioSource;
class Runtime;
class SceneObject;
}  // namespace eng

/// One clip the player can serve for a sound type.
struct SoundData {
  eSoundType soundType = eSoundType::none;
  std::shared_ptr<eng::AudioClip> clip;
  float volume = 1.0f;  ///< 0..1
};

class SoundManager : public eng::Component {
 public:
  /// The one player of the run; the first scene holding one publishes it.
  static inline eng::Ref<SoundManager> instance;

  std::vector<eng::Ref<eng::AudioSource>> listOfAudioSources;  ///< the pool, in order
  std::vector<SoundData> soundData;

  /// Plays every entry of the type on the first idle pooled source each; dropped when all are busy or
  /// when "Sound" is not "ON". Never interrupts a playing sound.
  void PlayClip(eSoundType soundType);
  /// PlayClip on the instance; nothing when there is none.
  static void Play(eSoundType soundType);
  /// Sets the global listener volume from the "Sound" switch (1 when it holds "ON" or nothing, else 0),
  /// which silences every source of the runtime: these clips, the match's numbered slots and the music alike.
  static void ApplySoundSwitch();

  /// Builds a player object with a pool of sources and the game's clips (synthesised recipes); a later
  /// scene's copy destroys itself when it wakes, so every scene builder may call this.
  static SoundManager& Create(eng::Runtime& rt, int poolSize = 4);

  void Awake() override;
};
