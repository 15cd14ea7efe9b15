// A component that plays clips: one main clip (Play/Stop, optionally looping) and any number of overlapping one-shots.
// Playback runs on unscaled time, so sounds carry on while the game is paused; disabling the source stops it.
#pragma once

#include <memory>

#include "platform/core/Component.h"

namespace eng {

class AudioClip;
class AudioSystem;

class AudioSource final : public Component {
 public:
  void SetClip(std::shared_ptr<AudioClip> clip);
  AudioClip* clip() const { return clip_.get(); }
  const std::shared_ptr<AudioClip>& sharedClip() const { return clip_; }

  /// Plays the clip from the start (restarting it if it plays); nothing without a clip or while disabled.
  void Play();
  /// Stops the clip and every one-shot of this source.
  void Stop();
  /// Plays a clip once over whatever already plays, at volume() x volumeScale; ignores loop.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
  /// True while the clip or a one-shot of this source plays (forever for a looping clip until stopped).
  bool isPlaying() const;

  /// 0..1 (clamped); applies to sounds already playing.
  float volume() const { return volume_; }
  void SetVolume(float volume);
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  /// A muted source keeps playing silently.
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  /// Plays the clip whenever the source is enabled (default true).
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
  /// Seconds into the main clip (0 when it does not play).
  float time() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  AudioSystem& system() const;

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;
};

}  // namespace eng
