// Audio sources forward to the audio service, which owns the voices.
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace eng {

// Keeps one source's settings (clip, volume, loop, mute) and turns calls into requests to the
// audio system, which holds the voices. Starting a sound uses Get, while stopping, querying and
// refreshing use Find and do nothing when there is no audio system. The volume, loop and mute
// setters store their value first and then call Refresh, which is handed the source itself.
AudioSystem& AudioSource::system() const { return runtime().Get<AudioSystem>(); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  // Setting the same clip again leaves its voice playing.
  if (clip == clip_) return;
  // The old clip's voice no longer belongs to this source's clip; one-shots carry on.
  if (auto* s = runtime().Find<AudioSystem>())
    if (const VoiceState* v = s->MainVoice(*this)) s->StopVoice(v->id);
  clip_ = std::move(clip);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    LogWarning("AudioSource on \"" + name() + "\": cannot play while disabled or inactive");
    return;
  }
  // The main clip passes scale 1 and false; PlayOneShot passes true as the last argument.
  if (clip_) system().Start(*this, clip_, 1.0f, false);
}

void AudioSource::Stop() {
  if (auto* s = runtime().Find<AudioSystem>()) s->StopSource(*this);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip) {
    LogWarning("AudioSource on \"" + name() + "\": PlayOneShot without a clip");
    return;
  }
  if (!isActiveAndEnabled()) {
    LogWarning("AudioSource on \"" + name() + "\": cannot play while disabled or inactive");
    return;
  }
  // A NaN or infinite scale becomes 0; finite ones go on unclamped, so 2 arrives as 2.
  system().Start(*this, std::move(clip), std::isfinite(volumeScale) ? volumeScale : 0.0f, true);
}

bool AudioSource::isPlaying() const {
  const auto* s = runtime().Find<AudioSystem>();
  return s && s->IsPlaying(*this);
}

void AudioSource::SetVolume(float volume) {
  // std::clamp would let a NaN through, so non-finite input becomes 0 first; 1.7 is stored as 1.
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  if (auto* s = runtime().Find<AudioSystem>()) s->Refresh(*this);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (auto* s = runtime().Find<AudioSystem>()) s->Refresh(*this);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (auto* s = runtime().Find<AudioSystem>()) s->Refresh(*this);
}

float AudioSource::time() const {
  const auto* s = runtime().Find<AudioSystem>();
  const VoiceState* v = s ? s->MainVoice(*this) : nullptr;
  return v ? static_cast<float>(v->time) : 0.0f;
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) system().Start(*this, clip_, 1.0f, false);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace eng
