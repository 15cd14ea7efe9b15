// Recipe parsing and synthesis of clips, and the clip cache.
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <numbers>

#include "platform/core/Assets.h"
#include "platform/serial/JsonTree.h"
#include "platform/serial/ParseError.h"

namespace eng {
namespace {

using serial::JsonNode;
using Kind = JsonNode::Kind;

// Turns a JSON recipe into a mono clip in two stages. RecipeReader checks the text and fills a
// Recipe, and LayoutOf works out the frame counts, so a bad or overlong recipe fails while
// loading. The samples come later: the first samples() call runs Synthesise, which mixes the
// segments through Render, clamps the sum and repeats it. Load puts a name check and a
// mutex-guarded cache in front of FromRecipe.
constexpr double kMaxSeconds = 30.0;
constexpr int kMaxRepeat = 64;
constexpr double kNyquist = AudioClip::kSampleRate / 2.0;
// A recipe is a handful of short layers; these keep a damaged or hostile one from stalling start-up.
constexpr std::size_t kMaxSegments = 256;
constexpr double kMaxRenderedSeconds = 60.0;  // all segments together, before repeats
constexpr std::size_t kMaxDepth = 8;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// Times are in seconds and frequencies in Hz. Read assigns each field, so the value used for an
// absent member is the fallback passed to Number there; a changed default has to change in both
// places.
struct Segment {
  Wave wave = Wave::Sine;
  double duration = 0;
  double freq = 0;
  double freqEnd = 0;
  double vibratoHz = 0;
  double vibratoDepth = 0;
  double attack = 0.005;
  double release = 0.02;
  double volume = 1;
  double start = 0;
};

struct Recipe {
  double volume = 1;
  int repeat = 1;
  double gap = 0;
  std::vector<Segment> segments;
};

// to_chars writes no terminator, so the string ends at the returned pointer. The result is the
// shortest text that reads back to the same value: 30.0 gives "30".
std::string Shortest(double value) {
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, written.ptr);
}

/// Reads the positioned tree of a recipe; every fault names the line, column and member.
class RecipeReader {
 public:
  // Keeps only a view: the text must outlive the reader, because Fail needs it to turn a node's
  // offset into a line and column.
  explicit RecipeReader(std::string_view text) : text_(text) {}

  Recipe Read() {
    const JsonNode doc = serial::ParseJsonTree(text_, kMaxDepth);
    if (doc.kind != Kind::Object) Fail(doc, "", "expected a recipe object");
    CheckMembers(doc, {"volume", "repeat", "gap", "segments"}, "");

    Recipe r;
    r.volume = Number(doc, "volume", "", 1.0, 0.0, 4.0);
    if (const JsonNode* repeat = Member(doc, "repeat"); repeat && repeat->kind != Kind::Integer &&
                                                         repeat->kind != Kind::Unsigned)
      Fail(*repeat, "repeat", "expected a whole number");
    // The kind check above has already refused fractions, and Number keeps the value within 1..64,
    // so the cast loses nothing.
    r.repeat = static_cast<int>(Number(doc, "repeat", "", 1, 1, kMaxRepeat));
    r.gap = Number(doc, "gap", "", 0.0, 0.0, kMaxSeconds);

    const JsonNode& segs = Require(doc, "segments", "");
    if (segs.kind != Kind::Array || segs.children.empty()) Fail(segs, "segments", "expected a non-empty list of segments");
    if (segs.children.size() > kMaxSegments)
      Fail(segs, "segments", std::to_string(segs.children.size()) + " segments, more than " +
                                 std::to_string(kMaxSegments));
    double cursor = 0;
    double rendered = 0;
    for (std::size_t i = 0; i < segs.children.size(); ++i) {
      const std::string path = "segments[" + std::to_string(i) + "]";
      const JsonNode& s = segs.children[i];
      if (s.kind != Kind::Object) Fail(s, path, "expected a segment object");
      CheckMembers(s, {"wave", "duration", "freq", "freqEnd", "vibratoHz", "vibratoDepth", "attack", "release",
                       "volume", "at"},
                   path);
      Segment seg;
      const JsonNode& wave = Require(s, "wave", path);
      if (wave.kind != Kind::String) Fail(wave, path + ".wave", "expected a text");
      const std::string& w = wave.text;
      if (w == "sine") seg.wave = Wave::Sine;
      else if (w == "square") seg.wave = Wave::Square;
      else if (w == "saw") seg.wave = Wave::Saw;
      else if (w == "triangle") seg.wave = Wave::Triangle;
      else if (w == "noise") seg.wave = Wave::Noise;
      else Fail(wave, path + ".wave", "unknown waveform \"" + w + "\" (sine, square, saw, triangle or noise)");

      const JsonNode& duration = Require(s, "duration", path);
      seg.duration = Number(s, "duration", path, 0, 0, kMaxSeconds);
      // Number accepts its lower bound, so a duration of exactly 0 has to be refused separately.
      if (seg.duration <= 0) Fail(duration, path + ".duration", "must be above 0");
      const bool noise = seg.wave == Wave::Noise;
      if (!noise) Require(s, "freq", path);
      // An absent noise frequency becomes 0, which Render plays as unfiltered white noise. Tones
      // must start at 1 Hz or more.
      seg.freq = Number(s, "freq", path, 0, noise ? 0.0 : 1.0, kNyquist);
      seg.freqEnd = Number(s, "freqEnd", path, seg.freq, noise ? 0.0 : 1.0, kNyquist);
      seg.vibratoHz = Number(s, "vibratoHz", path, 0, 0, 1000);
      seg.vibratoDepth = Number(s, "vibratoDepth", path, 0, 0, 0.9);
      seg.attack = Number(s, "attack", path, 0.005, 0, kMaxSeconds);
      seg.release = Number(s, "release", path, 0.02, 0, kMaxSeconds);
      seg.volume = Number(s, "volume", path, 1, 0, 4);
      // Without "at" a segment starts where the one listed before it ended, even if an earlier
      // layer lasts longer. After a segment at 0.3 lasting 0.1 the next starts at 0.4. This
      // fallback skips the range check; LayoutOf still limits the resulting length.
      seg.start = Number(s, "at", path, cursor, 0, kMaxSeconds);
      cursor = seg.start + seg.duration;
      // Counts layers separately, since each costs its own rendering. Three 25 s segments all at 0
      // make a 25 s clip, but their 75 s together are refused.
      rendered += seg.duration;
      if (rendered > kMaxRenderedSeconds)
        Fail(duration, path + ".duration", "the segments so far last " + Shortest(rendered) + " s together, more than " +
                                               Shortest(kMaxRenderedSeconds) + " s");
      r.segments.push_back(seg);
    }
    return r;
  }

 private:
  [[noreturn]] void Fail(const JsonNode& at, const std::string& path, const std::string& problem) const {
    throw ParseError::At(text_, at.start, path, problem);
  }

  // Scans to the end, so if a key occurs twice the later one wins; null means absent.
  static const JsonNode* Member(const JsonNode& object, std::string_view key) {
    const JsonNode* found = nullptr;
    for (const JsonNode& child : object.children)
      if (child.key == key) found = &child;
    return found;
  }

  // A missing member has no position of its own, so the fault points at the object that should
  // hold it.
  const JsonNode& Require(const JsonNode& object, const char* key, const std::string& path) const {
    const JsonNode* found = Member(object, key);
    if (!found) Fail(object, path, std::string("missing member \"") + key + "\"");
    return *found;
  }

  /// The number at key (or fallback when absent), checked against [lo, hi].
  double Number(const JsonNode& object, const char* key, const std::string& path, double fallback, double lo,
                double hi) const {
    const JsonNode* found = Member(object, key);
    if (!found) return fallback;
    const std::string where = path.empty() ? std::string(key) : path + "." + key;
    if (!found->IsNumber()) Fail(*found, where, "expected a number");
    const double v = found->number;
    // NaN compares false with both bounds, so finiteness needs its own test.
    if (!std::isfinite(v) || v < lo || v > hi)
      Fail(*found, where, "value " + found->text + " is outside " + Shortest(lo) + ".." + Shortest(hi));
    return v;
  }

  void CheckMembers(const JsonNode& object, std::initializer_list<const char*> known, const std::string& path) const {
    for (const JsonNode& child : object.children) {
      if (std::none_of(known.begin(), known.end(), [&](const char* k) { return child.key == k; }))
        throw ParseError::At(text_, child.keyStart, path.empty() ? child.key : path + "." + child.key, "unknown member");
    }
  }

  std::string_view text_;
};

/// xorshift64*: a fixed sequence per segment, so every build synthesises the same noise.
struct Noise {
  // Must not be zero: the shifts and xors would keep it zero and the sequence would be constant.
  std::uint64_t state;
  float Next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    const std::uint64_t v = state * 2685821657736338717ULL;
    // The top 53 bits fit a double exactly; scaling by 2/2^53 and subtracting 1 spreads them over
    // -1..1.
    return static_cast<float>(static_cast<double>(v >> 11) * (2.0 / 9007199254740992.0) - 1.0);
  }
};

// Adds one segment into out, which must already have its full length, so overlapping segments mix.
// The index only seeds the noise, giving equal noise layers different sequences.
void Render(const Segment& seg, std::size_t index, double masterVolume, std::vector<float>& out) {
  const double sr = AudioClip::kSampleRate;
  const auto first = static_cast<std::size_t>(std::llround(seg.start * sr));
  const auto count = static_cast<std::size_t>(std::llround(seg.duration * sr));
  double attack = seg.attack, release = seg.release;
  // Fades longer than the segment shrink in proportion until they just meet. With the default
  // 0.005 and 0.02 in a 0.01 s segment, k is 0.4 and they become 0.002 and 0.008.
  if (attack + release > seg.duration) {
    const double k = seg.duration / (attack + release);
    attack *= k;
    release *= k;
  }
  Noise noise{0x9E3779B97F4A7C15ULL ^ ((index + 1) * 0xBF58476D1CE4E5B9ULL)};
  double phase = 0;
  double lowpass = 0;
  // The low-pass coefficient of the last cut-off: most noise segments hold one cut-off throughout.
  double cutoff = std::numeric_limits<double>::quiet_NaN(), a = 0, makeUp = 0;
  const double gain = seg.volume * masterVolume;
  // Start and duration are rounded separately, so they can pass the end of the buffer: half a
  // frame each rounds to 1 and 1, while their sum gives a buffer of 1. The second test stops
  // there.
  for (std::size_t n = 0; n < count && first + n < out.size(); ++n) {
    const double t = static_cast<double>(n) / sr;
    // Dividing by count - 1 makes the last sample land on freqEnd: three samples give 0, 0.5 and
    // 1. A single sample stays at freq and avoids dividing by zero.
    const double along = count > 1 ? static_cast<double>(n) / static_cast<double>(count - 1) : 0.0;
    double f = seg.freq + (seg.freqEnd - seg.freq) * along;
    if (seg.vibratoDepth > 0) f *= 1.0 + seg.vibratoDepth * std::sin(2.0 * std::numbers::pi * seg.vibratoHz * t);

    double v = 0;
    switch (seg.wave) {
      case Wave::Sine: v = std::sin(2.0 * std::numbers::pi * phase); break;
      case Wave::Square: v = phase < 0.5 ? 1.0 : -1.0; break;
      case Wave::Saw: v = 2.0 * phase - 1.0; break;
      case Wave::Triangle: v = 4.0 * std::abs(phase - 0.5) - 1.0; break;
      case Wave::Noise: {
        const double white = noise.Next();
        if (f <= 0) {
          v = white;
        } else {
          // One-pole low-pass, gain-compensated so a lower cut-off is duller, not quieter.
          if (f != cutoff) {
            cutoff = f;
            a = 1.0 - std::exp(-2.0 * std::numbers::pi * f / sr);
            // The filter scales the variance of white noise by a / (2 - a); the inverse square
            // root restores its level. The NaN start value of cutoff differs from any f, so the
            // first filtered sample computes both coefficients.
            makeUp = std::sqrt((2.0 - a) / a);
          }
          lowpass += a * (white - lowpass);
          v = lowpass * makeUp;
        }
        break;
      }
    }
    // Phase counts cycles and is accumulated rather than computed as f * t, so a sweep or vibrato
    // changes pitch without jumps in the wave. Dropping the whole part keeps it in 0..1, as the
    // waveforms above expect.
    phase += f / sr;
    phase -= std::floor(phase);

    double env = 1.0;
    if (attack > 0 && t < attack) env = t / attack;
    const double left = seg.duration - t;
    if (release > 0 && left < release) env = std::min(env, std::max(0.0, left / release));
    out[first + n] += static_cast<float>(v * env * gain);
  }
}

/// The frames of one pass of the segments and of one gap between repeats; throws for a clip over 30 s.
struct Layout {
  std::size_t seqFrames = 0, gapFrames = 0;
  std::size_t total(const Recipe& r) const {
    return seqFrames * static_cast<std::size_t>(r.repeat) + gapFrames * static_cast<std::size_t>(r.repeat - 1);
  }
};

// Sequence length is the latest segment end, not the sum of durations. Segments ending at 0.5 s,
// repeated 3 times with a 0.1 s gap, last 1.7 s: 11025 and 2205 frames, 37485 in total.
Layout LayoutOf(const Recipe& r) {
  double seqLength = 0;
  for (const Segment& s : r.segments) seqLength = std::max(seqLength, s.start + s.duration);
  const double total = seqLength * r.repeat + r.gap * (r.repeat - 1);
  if (total > kMaxSeconds) throw ParseError("", "the clip would last " + Shortest(total) + " s, more than 30 s", 0, 0);
  return {static_cast<std::size_t>(std::llround(seqLength * AudioClip::kSampleRate)),
          static_cast<std::size_t>(std::llround(r.gap * AudioClip::kSampleRate))};
}

std::vector<float> Synthesise(const Recipe& r, Layout layout) {
  const std::size_t seqFrames = layout.seqFrames, gapFrames = layout.gapFrames;
  std::vector<float> seq(seqFrames, 0.0f);
  for (std::size_t i = 0; i < r.segments.size(); ++i) Render(r.segments[i], i, r.volume, seq);
  // Clamping waits until every layer is added; clamping earlier would change how loud layers
  // cancel or add up.
  for (float& s : seq) s = std::clamp(s, -1.0f, 1.0f);

  std::vector<float> out;
  out.reserve(layout.total(r));
  for (int k = 0; k < r.repeat; ++k) {
    if (k > 0) out.insert(out.end(), gapFrames, 0.0f);
    out.insert(out.end(), seq.begin(), seq.end());
  }
  return out;
}

// Dots are not allowed, so "ui/click" passes while "../click" fails. The cast matters because
// isalnum is undefined for negative char values.
bool SafeName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/')) return false;
  return name.find("//") == std::string_view::npos;
}

std::mutex g_cacheMutex;
// Guarded by g_cacheMutex. The transparent comparator lets Load look up a string_view without
// building a string.
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> g_cache;

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)),
      frames_(samples.size()),
      samples_(std::move(samples)),
      sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate) {
  ready_ = true;
}

// The frames given must match what synthesise returns, because length() and frames() report them
// without running it.
AudioClip::AudioClip(std::string name, std::size_t frames, std::function<std::vector<float>()> synthesise)
    : name_(std::move(name)), frames_(frames), synthesise_(std::move(synthesise)), sampleRate_(kSampleRate) {}

float AudioClip::length() const { return static_cast<float>(frames_) / static_cast<float>(sampleRate_); }

const std::vector<float>& AudioClip::samples() const {
  // Concurrent first readers wait here until one has finished. If memory runs out the vector stays
  // empty while frames() keeps the planned count, so index by the vector's own size.
  std::call_once(synthesised_, [this] {
    if (!synthesise_) return;
    try {
      samples_ = synthesise_();
    } catch (const std::bad_alloc&) {
      samples_.clear();  // a clip without memory for its samples stays silent
    }
    // Frees the callable and the recipe it holds, which are no longer needed.
    synthesise_ = nullptr;
    ready_.store(true, std::memory_order_release);
  });
  return samples_;
}

std::shared_ptr<AudioClip> AudioClip::FromRecipe(std::string name, std::string_view text, std::string_view source) {
  // Copied before name is moved into the clip, since the handlers below still need it.
  const std::string where = source.empty() ? name : std::string(source);
  try {
    // Shared so that copies of the std::function refer to one recipe instead of duplicating its
    // segments.
    auto recipe = std::make_shared<const Recipe>(RecipeReader(text).Read());
    const Layout layout = LayoutOf(*recipe);
    return std::make_shared<AudioClip>(std::move(name), layout.total(*recipe),
                                       [recipe, layout] { return Synthesise(*recipe, layout); });
  } catch (const ParseError& e) {
    throw AssetError(Assets::Describe(where, e));
  } catch (const std::bad_alloc&) {
    throw AssetError(where + ": not enough memory to synthesise the clip");
  }
}

// The lock is released while the file is read and parsed, so two threads may build the same clip.
// emplace keeps the first one stored, and both callers get that one.
std::shared_ptr<AudioClip> AudioClip::Load(std::string_view recipe) {
  {
    std::lock_guard lock(g_cacheMutex);
    if (auto it = g_cache.find(recipe); it != g_cache.end()) return it->second;
  }
  // Only plain names: a recipe name must not reach outside the sounds folder.
  if (!SafeName(recipe)) throw AssetError("bad sound recipe name \"" + std::string(recipe) + "\"");
  const std::string relative = "sounds/" + std::string(recipe) + ".json";
  auto clip = FromRecipe(std::string(recipe), Assets::ReadText(relative), Assets::PathOf(relative));
  std::lock_guard lock(g_cacheMutex);
  return g_cache.emplace(std::string(recipe), std::move(clip)).first->second;
}

void AudioClip::ClearCache() {
  std::lock_guard lock(g_cacheMutex);
  g_cache.clear();
}

}  // namespace eng
