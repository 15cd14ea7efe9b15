/*
 * Both play calls share one checked lookup, so a negative number, one past the list's end or a
 * slot holding no source plays nothing.
 */
#include "data/AudioManager.h"

#include "platform/audio/AudioSource.h"

namespace {

void PlaySlot(const std::vector<eng::Ref<eng::AudioSource>>& slots, int i) {
  if (i < 0 || static_cast<size_t>(i) >= slots.size()) return;
  if (eng::AudioSource* source = slots[static_cast<size_t>(i)].get()) source->Play();
}

}  // namespace

void AudioManager::Start() { instance = this; }

void AudioManager::PlaySound(int i) { PlaySlot(allSounds, i); }

void AudioManager::PlayMusic(int i) { PlaySlot(allMusic, i); }
