// The audio service: every playing voice, the global listener volume, the shared mixer and the backend
// that sends the mix to a sound device (none headless; SDL on desktop, pulling Mix from its own thread).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/System.h"

namespace eng {

class AudioClip;
class AudioSource;
class AudioSystem;

using VoiceId = std::uint64_t;

/// One sound playing: what, from which source, where and how loud.
struct VoiceState {
  VoiceId id = 0;
  Ref<AudioSource> source;             // main thread only
  std::shared_ptr<AudioClip> clip;
  float volumeScale = 1.0f;            // the one-shot's scale (1 for the main clip)
  float volume = 1.0f;                 // source volume x volumeScale
  bool loop = false;
  bool mute = false;
  bool oneShot = false;
  double time = 0.0;                   // seconds into the clip, on unscaled frame time
};

/// Adds one voice into out (mono, sampleRate Hz) from clip time `from` seconds at the gain, wrapping when
/// looping; returns the clip time after the last sample written (past the length once a one-shot ends).
double MixVoice(const AudioClip& clip, double from, float gain, bool loop, int sampleRate, std::span<float> out);

/// Overwrites out with the voices' sum, each read from its `time`, at the listener volume; muted voices add
/// nothing. Pure: it changes nothing but out, so tests and the device backends share it.
void MixVoices(std::span<const VoiceState> voices, float listenerVolume, int sampleRate, std::span<float> out);

/// A sound device. The system starts it once it owns it; from then on the backend may call
/// AudioSystem::Mix from any one thread until Stop returns.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Start(AudioSystem& system) = 0;
  /// Stops pulling; Mix is not called after this returns.
  virtual void Stop() = 0;
  /// Output rate in Hz.
  virtual int sampleRate() const { return 22050; }
  /// True when sound really reaches a device: finished voices then drain to the device before they go.
  virtual bool live() const { return false; }
};

/// Keeps all state and mixes nothing (headless default).
class NullAudioBackend final : public AudioBackend {
 public:
  void Start(AudioSystem&) override {}
  void Stop() override {}
};

class AudioSystem : public System {
 public:
  explicit AudioSystem(Runtime& runtime);
  ~AudioSystem() override;

  /// Voices playing now, oldest first (main thread).
  const std::vector<VoiceState>& voices() const { return voices_; }
  const VoiceState* FindVoice(VoiceId id) const;

  /// Global gain 0..1 (clamped), applied to every voice.
  float listenerVolume() const;
  void SetListenerVolume(float volume);

  /// Replaces the backend (stopping the old one); null restores the null backend.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() { return *backend_; }

  /// Backend thread: overwrites out with the next frames of every voice at the backend's rate and listener volume.
  void Mix(float* out, int frames);

  /// Advances every voice by the unscaled frame time and drops the ones that ended.
  void BeginFrame(float unscaledDt) override;

  // Used by AudioSource (main thread).
  VoiceId Start(AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale, bool oneShot);
  void StopSource(const AudioSource& source);
  void StopVoice(VoiceId id);
  /// Re-reads volume, mute and loop of the source's voices.
  void Refresh(const AudioSource& source);
  /// The source's main voice, or null.
  const VoiceState* MainVoice(const AudioSource& source) const;
  bool IsPlaying(const AudioSource& source) const;

 private:
  /// A voice as the device renders it: the backend's own read position runs on the device clock.
  struct Tail {
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    bool mute = false;
    double mixTime = 0.0;
    bool done = false;
  };
  void RemoveVoice(std::size_t index, bool drain);

  // The main thread is the only writer of voices_ (under the lock) and reads it freely; Mix reads it and
  // writes mixTimes_ and tails_ under the lock.
  mutable std::mutex mutex_;
  std::vector<VoiceState> voices_;
  std::vector<double> mixTimes_;       // parallel to voices_: seconds rendered by the backend
  std::vector<Tail> tails_;            // ended on game time but still sounding on a live device
  float listenerVolume_ = 1.0f;
  VoiceId nextId_ = 1;
  std::unique_ptr<AudioBackend> backend_;
};

/// The global listener of the current runtime.
namespace AudioListener {
/// 0..1.
float volume();
void SetVolume(float volume);
}  // namespace AudioListener

}  // namespace eng
