// SDL audio device. The callback runs on SDL's thread; AudioSystem::Mix guards the voices with its own lock.
#include "platform/desktop/SdlAudio.h"

#include <SDL.h>

#include <string>

#include "platform/core/Log.h"

namespace eng {

SdlAudioBackend::~SdlAudioBackend() { Stop(); }

void SdlAudioBackend::Callback(void* self, std::uint8_t* stream, int bytes) {
  auto* backend = static_cast<SdlAudioBackend*>(self);
  backend->system_->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void SdlAudioBackend::Start(AudioSystem& system) {
  system_ = &system;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log(std::string("sound: no audio device (") + SDL_GetError() + "), playing silently");
    return;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &SdlAudioBackend::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // SDL converts mono float to whatever the device wants; only the rate may change, and Mix follows it.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) {
    Log(std::string("sound: cannot open the audio device (") + SDL_GetError() + "), playing silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    return;
  }
  rate_ = have.freq;
  SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioBackend::Stop() {
  if (device_) {
    // Closing waits for a callback in progress, so Mix is never called after this returns.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
}

}  // namespace eng
