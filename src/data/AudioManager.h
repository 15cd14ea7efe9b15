// The match's player of numbered sound slots (goal, full time) and music slots; one per scene.
// It ignores the "Sound" switch: only the global listener volume silences it.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class AudioSource;
}

class AudioManager : public eng::Component {
 public:
  /// Sound slots of the match.
  static constexpr int kAnyGoal = 0;
  static constexpr int kUserGoal = 1;
  static constexpr int kOpponentGoal = 2;
  static constexpr int kFullTime = 3;

  /// The player of the current scene; set when the component starts.
  static inline eng::Ref<AudioManager> instance;

  std::vector<eng::Ref<eng::AudioSource>> allSounds;
  std::vector<eng::Ref<eng::AudioSource>> allMusic;

  /// Plays sound slot i; nothing for a slot the scene does not have.
  void PlaySound(int i);
  /// Plays music slot i; nothing for a slot the scene does not have.
  void PlayMusic(int i);

  void Start() override;
};
