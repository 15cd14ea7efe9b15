// The kinds of sound effect the sound-effects player serves (SoundManager::PlayClip).
// Values are fixed: content refers to them by number.
#pragma once

enum class eSoundType : int {
  none = 0,
  click = 1,
  waterCar = 2,
  waterPlayer = 3,
  failed = 4,
  goalPlayer = 5,
  goalOpponent = 6,
  goalAudience = 7,
  whistleFinish = 8,
  shot = 9,
};
