// Recipe parsing and synthesis of clips, and the clip cache.
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/serial/ParseError.h"

namespace eng {
namespace {

using nlohmann::json;

constexpr double kMaxSeconds = 30.0;
constexpr int kMaxRepeat = 64;
constexpr double kNyquist = AudioClip::kSampleRate / 2.0;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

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

[[noreturn]] void Fail(const std::string& path, const std::string& problem) { throw ParseError(path, problem, 0, 0); }

const json& Require(const json& object, const char* key, const std::string& path) {
  auto it = object.find(key);
  if (it == object.end()) Fail(path, std::string("missing member \"") + key + "\"");
  return *it;
}

/// The number at key (or fallback when absent), checked against [lo, hi].
double Number(const json& object, const char* key, const std::string& path, double fallback, double lo, double hi) {
  auto it = object.find(key);
  const std::string where = path.empty() ? std::string(key) : path + "." + key;
  if (it == object.end()) return fallback;
  if (!it->is_number()) Fail(where, "expected a number");
  const double v = it->get<double>();
  if (!std::isfinite(v) || v < lo || v > hi)
    Fail(where, "value " + it->dump() + " is outside " + json(lo).dump() + ".." + json(hi).dump());
  return v;
}

void CheckMembers(const json& object, std::initializer_list<const char*> known, const std::string& path) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
      Fail(path.empty() ? it.key() : path + "." + it.key(), "unknown member");
  }
}

Recipe ParseRecipe(std::string_view text) {
  json doc;
  try {
    doc = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    // nlohmann reports the byte after the fault; point at the offending character itself, and keep only
    // what went wrong from its "[json.exception...] parse error at line L, column C: ..." message.
    const std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
    std::string what = e.what();
    if (const auto bracket = what.find("] "); what.starts_with("[json.exception") && bracket != std::string::npos)
      what.erase(0, bracket + 2);
    if (what.starts_with("parse error"))
      if (const auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    throw ParseError::At(text, at, "", what);
  }
  if (!doc.is_object()) Fail("", "expected a recipe object");
  CheckMembers(doc, {"volume", "repeat", "gap", "segments"}, "");

  Recipe r;
  r.volume = Number(doc, "volume", "", 1.0, 0.0, 4.0);
  if (auto it = doc.find("repeat"); it != doc.end() && !it->is_number_integer()) Fail("repeat", "expected a whole number");
  r.repeat = static_cast<int>(Number(doc, "repeat", "", 1, 1, kMaxRepeat));
  r.gap = Number(doc, "gap", "", 0.0, 0.0, kMaxSeconds);

  const json& segs = Require(doc, "segments", "");
  if (!segs.is_array() || segs.empty()) Fail("segments", "expected a non-empty list of segments");
  double cursor = 0;
  for (std::size_t i = 0; i < segs.size(); ++i) {
    const std::string path = "segments[" + std::to_string(i) + "]";
    const json& s = segs[i];
    if (!s.is_object()) Fail(path, "expected a segment object");
    CheckMembers(s, {"wave", "duration", "freq", "freqEnd", "vibratoHz", "vibratoDepth", "attack", "release", "volume", "at"},
                 path);
    Segment seg;
    const json& wave = Require(s, "wave", path);
    if (!wave.is_string()) Fail(path + ".wave", "expected a text");
    const auto& w = wave.get_ref<const std::string&>();
    if (w == "sine") seg.wave = Wave::Sine;
    else if (w == "square") seg.wave = Wave::Square;
    else if (w == "saw") seg.wave = Wave::Saw;
    else if (w == "triangle") seg.wave = Wave::Triangle;
    else if (w == "noise") seg.wave = Wave::Noise;
    else Fail(path + ".wave", "unknown waveform \"" + w + "\" (sine, square, saw, triangle or noise)");

    Require(s, "duration", path);
    seg.duration = Number(s, "duration", path, 0, 0, kMaxSeconds);
    if (seg.duration <= 0) Fail(path + ".duration", "must be above 0");
    const bool noise = seg.wave == Wave::Noise;
    if (!noise) Require(s, "freq", path);
    seg.freq = Number(s, "freq", path, 0, noise ? 0.0 : 1.0, kNyquist);
    seg.freqEnd = Number(s, "freqEnd", path, seg.freq, noise ? 0.0 : 1.0, kNyquist);
    seg.vibratoHz = Number(s, "vibratoHz", path, 0, 0, 1000);
    seg.vibratoDepth = Number(s, "vibratoDepth", path, 0, 0, 0.9);
    seg.attack = Number(s, "attack", path, 0.005, 0, kMaxSeconds);
    seg.release = Number(s, "release", path, 0.02, 0, kMaxSeconds);
    seg.volume = Number(s, "volume", path, 1, 0, 4);
    seg.start = Number(s, "at", path, cursor, 0, kMaxSeconds);
    cursor = seg.start + seg.duration;
    r.segments.push_back(seg);
  }
  return r;
}

/// xorshift64*: a fixed sequence per segment, so every build synthesises the same noise.
struct Noise {
  std::uint64_t state;
  float Next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    const std::uint64_t v = state * 2685821657736338717ULL;
    return static_cast<float>(static_cast<double>(v >> 11) * (2.0 / 9007199254740992.0) - 1.0);
  }
};

void Render(const Segment& seg, std::size_t index, double masterVolume, std::vector<float>& out) {
  const double sr = AudioClip::kSampleRate;
  const auto first = static_cast<std::size_t>(std::llround(seg.start * sr));
  const auto count = static_cast<std::size_t>(std::llround(seg.duration * sr));
  double attack = seg.attack, release = seg.release;
  if (attack + release > seg.duration) {
    const double k = seg.duration / (attack + release);
    attack *= k;
    release *= k;
  }
  Noise noise{0x9E3779B97F4A7C15ULL ^ ((index + 1) * 0xBF58476D1CE4E5B9ULL)};
  double phase = 0;
  double lowpass = 0;
  const double gain = seg.volume * masterVolume;
  for (std::size_t n = 0; n < count && first + n < out.size(); ++n) {
    const double t = static_cast<double>(n) / sr;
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
          const double a = 1.0 - std::exp(-2.0 * std::numbers::pi * f / sr);
          lowpass += a * (white - lowpass);
          v = lowpass * std::sqrt((2.0 - a) / a);
        }
        break;
      }
    }
    phase += f / sr;
    phase -= std::floor(phase);

    double env = 1.0;
    if (attack > 0 && t < attack) env = t / attack;
    const double left = seg.duration - t;
    if (release > 0 && left < release) env = std::min(env, std::max(0.0, left / release));
    out[first + n] += static_cast<float>(v * env * gain);
  }
}

std::vector<float> Synthesise(const Recipe& r) {
  double seqLength = 0;
  for (const Segment& s : r.segments) seqLength = std::max(seqLength, s.start + s.duration);
  const double total = seqLength * r.repeat + r.gap * (r.repeat - 1);
  if (total > kMaxSeconds) Fail("", "the clip would last " + std::to_string(total) + " s, more than 30 s");

  const auto seqFrames = static_cast<std::size_t>(std::llround(seqLength * AudioClip::kSampleRate));
  const auto gapFrames = static_cast<std::size_t>(std::llround(r.gap * AudioClip::kSampleRate));
  std::vector<float> seq(seqFrames, 0.0f);
  for (std::size_t i = 0; i < r.segments.size(); ++i) Render(r.segments[i], i, r.volume, seq);
  for (float& s : seq) s = std::clamp(s, -1.0f, 1.0f);

  std::vector<float> out;
  out.reserve(seqFrames * static_cast<std::size_t>(r.repeat) + gapFrames * static_cast<std::size_t>(r.repeat - 1));
  for (int k = 0; k < r.repeat; ++k) {
    if (k > 0) out.insert(out.end(), gapFrames, 0.0f);
    out.insert(out.end(), seq.begin(), seq.end());
  }
  return out;
}

bool SafeName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/')) return false;
  return name.find("//") == std::string_view::npos;
}

std::mutex g_cacheMutex;
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> g_cache;

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate) {}

float AudioClip::length() const { return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_); }

std::shared_ptr<AudioClip> AudioClip::FromRecipe(std::string name, std::string_view text, std::string_view source) {
  const std::string where = source.empty() ? name : std::string(source);
  try {
    return std::make_shared<AudioClip>(std::move(name), Synthesise(ParseRecipe(text)));
  } catch (const ParseError& e) {
    throw AssetError(Assets::Describe(where, e));
  }
}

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
