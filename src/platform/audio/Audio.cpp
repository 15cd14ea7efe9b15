// Voices, their clocks, the mixer and the listener volume.
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"

namespace eng {
namespace {

// Seconds in double precision: a float length would end voices a sample early or late.
double LengthOf(const AudioClip& clip) {
  return static_cast<double>(clip.frames()) / static_cast<double>(clip.sampleRate());
}

}  // namespace

double MixVoice(const AudioClip& clip, double from, float gain, bool loop, int sampleRate, std::span<float> out) {
  const std::vector<float>& s = clip.samples();
  const double length = LengthOf(clip);
  const double step = 1.0 / static_cast<double>(sampleRate > 0 ? sampleRate : AudioClip::kSampleRate);
  if (s.empty() || length <= 0) return from + step * static_cast<double>(out.size());
  if (gain == 0.0f) {
    // Silent voices still move on, so unmuting resumes where the sound would be.
    const double t = from + step * static_cast<double>(out.size());
    return loop ? std::fmod(t, length) : t;
  }
  const double rate = clip.sampleRate();
  const std::size_t n = s.size();
  for (std::size_t k = 0; k < out.size(); ++k) {
    // Each position from the start, not by summing steps, so long mixes do not drift.
    double t = from + step * static_cast<double>(k);
    if (t >= length) {
      if (!loop) break;
      t = std::fmod(t, length);
    }
    // Linear interpolation between neighbouring samples (wrapping when looping) handles device rates.
    const double pos = t * rate;
    const auto i = std::min(static_cast<std::size_t>(pos), n - 1);
    const double frac = pos - static_cast<double>(i);
    const float a = s[i];
    const float b = i + 1 < n ? s[i + 1] : (loop ? s[0] : 0.0f);
    out[k] += gain * static_cast<float>(a + (b - a) * frac);
  }
  const double t = from + step * static_cast<double>(out.size());
  return loop && t >= length ? std::fmod(t, length) : t;
}

void MixVoices(std::span<const VoiceState> voices, float listenerVolume, int sampleRate, std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  for (const VoiceState& v : voices) {
    if (!v.clip || v.mute) continue;
    MixVoice(*v.clip, v.time, v.volume * listenerVolume, v.loop, sampleRate, out);
  }
}

// Voices sounding at once in a busy moment of a match (a goal: crowd, whistle and kicks); room for them now,
// so starting a sound during play does not allocate.
constexpr std::size_t kVoiceRoom = 32;

AudioSystem::AudioSystem(Runtime& runtime) : System(runtime), backend_(std::make_unique<NullAudioBackend>()) {
  voices_.reserve(kVoiceRoom);
  mixTimes_.reserve(kVoiceRoom);
  backend_->Start(*this);
}

AudioSystem::~AudioSystem() { backend_->Stop(); }

const VoiceState* AudioSystem::FindVoice(VoiceId id) const {
  for (const VoiceState& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

float AudioSystem::listenerVolume() const { return listenerVolume_; }

void AudioSystem::SetListenerVolume(float volume) {
  std::lock_guard lock(mutex_);
  listenerVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  backend_->Stop();
  backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
  if (backend_->live())
    for (const VoiceState& v : voices_)
      if (v.clip) v.clip->samples();  // synthesised here, not on the device's thread
  {
    // A new device starts from where the game is, not from the start of every clip.
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < voices_.size(); ++i) mixTimes_[i] = voices_[i].time;
    tails_.clear();
  }
  backend_->Start(*this);
}

void AudioSystem::Mix(float* out, int frames) {
  if (!out || frames <= 0) return;
  std::span<float> buffer(out, static_cast<std::size_t>(frames));
  std::fill(buffer.begin(), buffer.end(), 0.0f);
  const int rate = backend_->sampleRate();
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    const VoiceState& v = voices_[i];
    if (!v.clip) continue;
    mixTimes_[i] = MixVoice(*v.clip, mixTimes_[i], v.mute ? 0.0f : v.volume * listenerVolume_, v.loop, rate, buffer);
  }
  for (Tail& t : tails_) {
    if (t.done) continue;
    t.mixTime = MixVoice(*t.clip, t.mixTime, t.mute ? 0.0f : t.volume * listenerVolume_, false, rate, buffer);
    t.done = t.mixTime >= LengthOf(*t.clip);
  }
}

void AudioSystem::BeginFrame(float unscaledDt) {
  // Only this thread adds or removes voices and tails, so it may see without the lock that there are none.
  if (voices_.empty() && tails_.empty()) return;
  std::lock_guard lock(mutex_);
  // Finished tails are freed here, so the device thread never releases a clip.
  std::erase_if(tails_, [](const Tail& t) { return t.done; });
  for (std::size_t i = 0; i < voices_.size();) {
    VoiceState& v = voices_[i];
    if (!v.source) {
      RemoveVoice(i, false);
      continue;
    }
    v.time += unscaledDt;
    const double length = LengthOf(*v.clip);
    if (v.time >= length) {
      if (v.loop && length > 0) {
        v.time = std::fmod(v.time, length);
      } else {
        RemoveVoice(i, true);
        continue;
      }
    }
    ++i;
  }
}

void AudioSystem::RemoveVoice(std::size_t index, bool drain) {
  // Caller holds the lock.
  VoiceState& v = voices_[index];
  if (drain && backend_->live() && mixTimes_[index] < LengthOf(*v.clip))
    tails_.push_back({v.clip, v.volume, v.mute, mixTimes_[index], false});
  voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
  mixTimes_.erase(mixTimes_.begin() + static_cast<std::ptrdiff_t>(index));
}

VoiceId AudioSystem::Start(AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale, bool oneShot) {
  if (!clip || clip->frames() == 0) return 0;
  // A clip's first sound is synthesised here rather than on the device's thread, which must not stall; with
  // no device nothing ever reads the samples.
  if (backend_->live()) clip->samples();
  std::lock_guard lock(mutex_);
  if (!oneShot) {
    for (std::size_t i = 0; i < voices_.size(); ++i) {
      if (!voices_[i].oneShot && voices_[i].source.get() == &source) {
        RemoveVoice(i, false);
        break;
      }
    }
  }
  VoiceState v;
  v.id = nextId_++;
  v.source = Ref<AudioSource>(source);
  v.clip = std::move(clip);
  v.volumeScale = oneShot ? std::max(volumeScale, 0.0f) : 1.0f;
  v.volume = source.volume() * v.volumeScale;
  v.loop = !oneShot && source.loop();
  v.mute = source.mute();
  v.oneShot = oneShot;
  voices_.push_back(std::move(v));
  mixTimes_.push_back(0.0);
  return voices_.back().id;
}

void AudioSystem::StopSource(const AudioSource& source) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < voices_.size();) {
    if (voices_[i].source.get() == &source)
      RemoveVoice(i, false);
    else
      ++i;
  }
}

void AudioSystem::StopVoice(VoiceId id) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i].id == id) {
      RemoveVoice(i, false);
      return;
    }
  }
}

void AudioSystem::Refresh(const AudioSource& source) {
  std::lock_guard lock(mutex_);
  for (VoiceState& v : voices_) {
    if (v.source.get() != &source) continue;
    v.volume = source.volume() * v.volumeScale;
    v.mute = source.mute();
    if (!v.oneShot) v.loop = source.loop();
  }
}

const VoiceState* AudioSystem::MainVoice(const AudioSource& source) const {
  for (const VoiceState& v : voices_)
    if (!v.oneShot && v.source.get() == &source) return &v;
  return nullptr;
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const VoiceState& v) { return v.source.get() == &source; });
}

namespace AudioListener {

float volume() { return Runtime::HasCurrent() ? Runtime::Current().Get<AudioSystem>().listenerVolume() : 1.0f; }

void SetVolume(float volume) {
  if (Runtime::HasCurrent()) Runtime::Current().Get<AudioSystem>().SetListenerVolume(volume);
}

}  // namespace AudioListener
}  // namespace eng
