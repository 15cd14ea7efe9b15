// A mono sound (22050 Hz float samples) synthesised from a short recipe in assets/sounds/<name>.json.
// Recipes keep binary sound files out of the repository; loaded clips are cached by name and never change.
// A recipe's samples are made the first time they are read: the length is known from the recipe alone, and a
// run without a sound device (headless) only ever needs the length.
//
// Recipe format (every member optional unless marked):
//   {
//     "volume": 1.0,        gain of the whole clip
//     "repeat": 1,          plays the segment sequence this many times (1..64) ...
//     "gap": 0.0,           ... with this many seconds of silence between repeats
//     "segments": [         required, at least one
//       { "wave": "sine",   required: "sine", "square", "saw", "triangle" or "noise"
//         "duration": 0.2,  required, seconds (> 0)
//         "freq": 440,      start frequency in Hz, required for tones (noise: low-pass cut-off, 0 = white)
//         "freqEnd": 880,   end frequency, swept linearly (default: freq)
//         "vibratoHz": 0,   frequency wobble rate ... "vibratoDepth": 0 ... and depth as a fraction of freq
//         "attack": 0.005,  fade-in seconds;  "release": 0.02  fade-out seconds (shape of each segment)
//         "volume": 1.0,    segment gain (0..4)
//         "at": 0.3 }       start at this time in the sequence instead of where the previous segment ended
//     ]                     (the next segment follows this one; overlapping segments add up, which is
//                           how layers are written; the sum is clipped to -1..1)
//   }
// Unknown members, wrong types and out-of-range values are errors naming the line, column and member; the
// whole clip is capped at 30 s, a recipe at 256 segments lasting 60 s together (layers included).
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AudioClip {
 public:
  static constexpr int kSampleRate = 22050;

  AudioClip(std::string name, std::vector<float> samples, int sampleRate = kSampleRate);
  /// A clip of `frames` samples that `synthesise` makes on the first read of samples() (from any thread).
  AudioClip(std::string name, std::size_t frames, std::function<std::vector<float>()> synthesise);

  const std::string& name() const { return name_; }
  /// Seconds.
  float length() const;
  int sampleRate() const { return sampleRate_; }
  /// The samples, synthesised now if they were not yet.
  const std::vector<float>& samples() const;
  int frames() const { return static_cast<int>(frames_); }
  /// True once the samples exist (a clip made from samples has them from the start).
  bool synthesised() const { return ready_.load(std::memory_order_acquire); }

  /// The clip of assets/sounds/<recipe>.json, synthesised on first use and cached by name.
  /// Throws AssetError naming the file and the fault (line and column, or the member such as
  /// "segments[1].wave") for a missing or malformed recipe.
  static std::shared_ptr<AudioClip> Load(std::string_view recipe);
  /// Synthesises a clip from recipe text (not cached); throws AssetError naming source (default: name).
  static std::shared_ptr<AudioClip> FromRecipe(std::string name, std::string_view json, std::string_view source = {});
  /// Forgets every cached clip (clips still in use stay alive).
  static void ClearCache();

 private:
  std::string name_;
  std::size_t frames_;
  mutable std::vector<float> samples_;
  mutable std::function<std::vector<float>()> synthesise_;
  // The sound device's thread may be the first to read the samples.
  mutable std::once_flag synthesised_;
  mutable std::atomic<bool> ready_{false};
  int sampleRate_;
};

}  // namespace eng
