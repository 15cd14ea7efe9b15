// The SDL sound device behind eng::AudioSystem: SDL's audio thread pulls the shared mix (mono float) at the
// device's rate. Without a sound device (Xvfb, CI) it stays silent and the game runs as before.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/audio/Audio.h"

namespace eng {

class SdlAudioBackend final : public AudioBackend {
 public:
  SdlAudioBackend() = default;
  ~SdlAudioBackend() override;

  /// Opens the default device and starts pulling; logs one info line and stays silent when there is none.
  void Start(AudioSystem& system) override;
  void Stop() override;
  int sampleRate() const override { return rate_.load(); }
  bool live() const override { return device_ != 0; }

 private:
  static void Callback(void* self, std::uint8_t* stream, int bytes);
  AudioSystem* system_ = nullptr;
  std::uint32_t device_ = 0;
  bool subsystem_ = false;
  std::atomic<int> rate_{22050};
};

}  // namespace eng
