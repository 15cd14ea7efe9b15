/*
 * Simulates an ad SDK whose start-up, loads and failures follow the game settings and a seeded
 * random generator. The settings are parsed when the SDK is constructed, and a refused value is
 * logged while its default stays. A load fixes its outcome on the main thread, then posts a job to
 * the worker with a due time on the simulated clock. Each frame advances that clock, waits for the
 * worker to finish what is due, and then runs what was queued for the main thread. Worker jobs
 * carry copies of what they report, so the counters and status are touched on the main thread
 * alone.
 */
#include "platform/ads/AdSdk.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/ads/AdOverlay.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"

namespace ads {

// These names are also the middle part of the settings keys read in FromSettings, so changing one
// changes the key that configures the format. A value outside the enum gives "unknown".
const char* FormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::RewardedInterstitial: return "rewardedInterstitial";
    case AdFormat::AppOpen: return "appOpen";
    case AdFormat::TextInterstitial: return "textInterstitial";
  }
  return "unknown";
}

namespace {

constexpr size_t kMaxListText = 4096;
constexpr size_t kMaxListItems = 32;

// Uses %g so that limits read short in the log: 60 prints as "60", not "60.000000".
std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

/// A number setting within [lo, hi]; anything else is logged with its key and leaves the value alone.
void ReadNumber(const std::string& key, float lo, float hi, float& value) {
  if (!eng::Settings::Has(key)) return;
  const std::string text = eng::Settings::Get(key);
  float parsed = 0.0f;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // The whole text must be consumed, so "1.5x" is refused although 1.5 parses. The finite check is
  // needed because from_chars accepts "nan" and "inf", and a NaN would pass both range
  // comparisons.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed) || parsed < lo || parsed > hi) {
    eng::LogError("settings: " + key + " must be a number from " + Number(lo) + " to " + Number(hi) + ", got '" +
                  text.substr(0, 40) + "'; keeping " + Number(value));
    return;
  }
  value = parsed;
}

// Sets the flag from a true/false setting; a missing key or unreadable text leaves the value as it
// was.
void ReadFlag(const std::string& key, bool& value) {
  if (!eng::Settings::Has(key)) return;
  const int unknown = 2;
  // Asks twice with opposite fallbacks to detect unreadable text. Real true text gives true at the
  // first call and real false text gives false at both; an answer that follows the fallback, false
  // then true, means the text was neither.
  const int v = eng::Settings::GetBool(key, false) ? 1 : (eng::Settings::GetBool(key, true) ? unknown : 0);
  if (v == unknown) {
    eng::LogError("settings: " + key + " must be true or false, got '" + eng::Settings::Get(key).substr(0, 40) + "'");
    return;
  }
  value = v == 1;
}

/// Items of a "|"-separated setting, empty ones skipped; an overlong list is refused with one line.
std::vector<std::string> ReadList(const std::string& key, bool& ok) {
  // Tells a refused list from an absent one, since both come back empty.
  ok = true;
  std::vector<std::string> items;
  if (!eng::Settings::Has(key)) return items;
  const std::string text = eng::Settings::Get(key);
  if (text.size() > kMaxListText) {
    eng::LogError("settings: " + key + " is longer than " + std::to_string(kMaxListText) + " characters; ignored");
    ok = false;
    return {};
  }
  size_t start = 0;
  // For "a||b" the bars are found at 1 and 2: "a" is taken, the empty item at 2 is skipped, and
  // the last search finds no bar, so the end (4) closes "b". Start then becomes 5 and the loop
  // ends.
  while (start <= text.size()) {
    const size_t bar = std::min(text.find('|', start), text.size());
    if (bar > start) items.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  if (items.size() > kMaxListItems) {
    eng::LogError("settings: " + key + " has more than " + std::to_string(kMaxListItems) + " items; ignored");
    ok = false;
    return {};
  }
  return items;
}

// Counts for the whole process, across runtimes; atomic so that calls from different threads are
// all counted.
std::atomic<int> partnerInitializations{0};

}  // namespace

Simulation Simulation::FromSettings() {
  Simulation s;
  // The index serves as both the enum value and the array slot, so kAdFormatCount must match the
  // enum. Index 0 reads "adSim.banner.fillRate" and its siblings.
  for (int i = 0; i < kAdFormatCount; ++i) {
    const std::string prefix = std::string("adSim.") + FormatName(static_cast<AdFormat>(i)) + ".";
    FormatSimulation& f = s.formats[i];
    ReadNumber(prefix + "fillRate", 0.0f, 1.0f, f.fillRate);
    ReadNumber(prefix + "latency", 0.0f, 60.0f, f.latency);
    ReadFlag(prefix + "failToLoad", f.failToLoad);
    ReadFlag(prefix + "failToShow", f.failToShow);
  }
  ReadNumber("adSim.rewardedVideoSeconds", 0.1f, 120.0f, s.rewardedVideoSeconds);
  ReadNumber("adSim.closeButtonDelay", 0.0f, 30.0f, s.closeButtonDelay);
  ReadNumber("adSim.initLatency", 0.0f, 60.0f, s.initLatency);
  // Read as a number and then cut to a whole one: 7.9 gives seed 7.
  float seed = 1.0f;
  ReadNumber("adSim.seed", 0.0f, 1.0e9f, seed);
  s.seed = static_cast<std::uint64_t>(seed);
  bool ok = true;
  s.textOnlyUnits = ReadList("adSim.textOnlyUnits", ok);
  const std::vector<std::string> adapters = ReadList("adSim.adapters", ok);
  // The presence check keeps the default adapters when the key is missing, because ReadList then
  // returns an empty list with ok still true.
  if (ok && eng::Settings::Has("adSim.adapters")) {
    std::vector<std::pair<std::string, AdapterState>> parsed;
    for (const std::string& item : adapters) {
      // Splits at the last colon, so an adapter name may contain colons itself: "a:b:ready" gives
      // the name "a:b".
      const size_t colon = item.rfind(':');
      const std::string state = colon == std::string::npos ? "" : item.substr(colon + 1);
      // A colon at 0 means an empty name. An item without a colon has an empty state and is
      // refused by the same test.
      if (colon == 0 || (state != "ready" && state != "notready")) {
        eng::LogError("settings: adSim.adapters item '" + item.substr(0, 60) +
                      "' must read Name:ready or Name:notready; the adapters keep their defaults");
        // One bad item discards the whole list, so the adapters are either all from the setting or
        // all defaults.
        parsed.clear();
        ok = false;
        break;
      }
      parsed.emplace_back(item.substr(0, colon), state == "ready" ? AdapterState::Ready : AdapterState::NotReady);
    }
    if (ok) s.adapters = std::move(parsed);
  }
  return s;
}

// The generator takes its seed from simulation_, which must therefore stay declared before rng_ in
// the class.
AdSdk::AdSdk(eng::Runtime& runtime)
    : eng::System(runtime), simulation_(Simulation::FromSettings()), thread_(std::make_unique<SdkThread>()),
      rng_(simulation_.seed) {}

AdSdk::~AdSdk() {
  thread_.reset();  // joins; jobs not yet due go with it
  // Must follow the join: until then a running job could still queue a callback that captures this
  // SDK, and the queue outlives it.
  NextFrame::Clear();
}

AdSdk& AdSdk::Current() { return eng::Runtime::Current().Get<AdSdk>(); }

// The order lets a result reach the main thread in the frame it falls due. With Initialize called
// at clock 0, a latency of 0.25 and frames of 0.1, the third frame (0.3) runs the worker's job,
// and the drain below runs the completion it queued.
void AdSdk::BeginFrame(float unscaledDt) {
  clock_ += unscaledDt;
  thread_->AdvanceTo(clock_);
  if (const int failed = thread_->TakeFailures())
    eng::LogError("ad SDK: " + std::to_string(failed) + " callback(s) failed on the SDK thread");
  NextFrame::Drain();
}

// The adapter states are copied at the call, so later changes to the simulation do not alter this
// result. If a name is listed twice, the last entry wins. The stored status is updated before
// onComplete runs, so the callback can already query it.
void AdSdk::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  initializing_ = true;
  InitializationStatus status;
  for (const auto& [name, state] : simulation_.adapters)
    status.adapterStatusMap[name] = {state, state == AdapterState::Ready ? "Ready" : "Adapter is not set up"};
  // The adapters start on the SDK thread; the completion is handed to the main thread, as the SDK promises.
  thread_->Post(clock_ + simulation_.initLatency, [this, status, onComplete = std::move(onComplete)] {
    NextFrame::Post([this, status, onComplete] {
      initialized_ = true;
      initializing_ = false;
      status_ = status;
      if (onComplete) onComplete(status_);
    });
  });
}

// The page's lines are a snapshot taken at opening; they do not follow later loads.
void AdSdk::OpenAdInspector(std::function<void(std::optional<AdError>)> onClosed) {
  std::vector<std::string> lines;
  lines.push_back(std::string("SDK initialised: ") + (initialized_ ? "yes" : "no"));
  for (const auto& [name, status] : status_.adapterStatusMap)
    lines.push_back("Adapter " + name + ": " +
                    (status.initializationState == AdapterState::Ready ? "ready" : "not ready"));
  std::string devices;
  for (const std::string& d : configuration_.testDeviceIds) devices += (devices.empty() ? "" : ", ") + d;
  lines.push_back("Test devices: " + (devices.empty() ? std::string("none") : devices));
  for (int i = 0; i < kAdFormatCount; ++i) {
    const FormatRecord& r = records_[i];
    const FormatSimulation& f = simulation_.formats[i];
    lines.push_back(std::string(FormatName(static_cast<AdFormat>(i))) + ": " + std::to_string(r.loads) + " loads, " +
                    std::to_string(r.filled) + " filled, " + std::to_string(r.failed) + " failed, " +
                    std::to_string(r.shows) + " shows; fill " + std::to_string(static_cast<int>(f.fillRate * 100)) +
                    "%" + (r.lastUnit.empty() ? "" : "; unit " + r.lastUnit));
  }
  FullScreenContent page;
  page.kind = FullScreenContent::Kind::Inspector;
  page.lines = std::move(lines);
  // The page closes on the main thread, so the callback is handed over to the worker. It is due at
  // the current clock, which lets the worker take it without waiting for the next frame.
  page.closed = [this, onClosed = std::move(onClosed)] {
    if (onClosed) thread_->Post(clock_, [onClosed] { onClosed(std::nullopt); });
  };
  if (!AdOverlay::Ensure(runtime()).Present(std::move(page)) && onClosed)
    thread_->Post(clock_, [onClosed] { onClosed(AdError{kErrorAlreadyShowing, "An ad is already showing."}); });
}

// The counters and the last request are updated at the call, so a load counts as filled or failed
// before its latency has passed and onResult has run.
void AdSdk::StartLoad(AdFormat format, const std::string& unitId, const AdRequest& request,
                      std::function<void(std::optional<AdError>)> onResult) {
  FormatRecord& r = record(format);
  ++r.loads;
  r.lastUnit = unitId;
  r.lastRequest = request;
  const FormatSimulation& f = simulation_[format];
  std::optional<AdError> outcome;
  // The draw is made on the main thread, in request order, so the same seed gives the same fills.
  const double draw = std::uniform_real_distribution<double>(0.0, 1.0)(rng_);
  // The checks run in order of priority, after the draw, so a load that fails for another reason
  // still uses up one draw and later fills keep their sequence. The draw is below 1: fillRate 1
  // refuses none, 0 refuses all, and at 0.3 a draw of 0.3 is already no fill.
  if (unitId.empty())
    outcome = AdError{kErrorInternal, "Invalid ad unit."};
  else if (f.failToLoad)
    outcome = AdError{kErrorInternal, "Internal error."};
  else if (draw >= f.fillRate)
    outcome = AdError{kErrorNoFill, "No fill."};
  if (outcome) ++r.failed; else ++r.filled;
  thread_->Post(clock_ + f.latency, [onResult = std::move(onResult), outcome] { onResult(outcome); });
}

// Call it once per show attempt, since each call adds to the count, whether or not the show fails.
bool AdSdk::ShowFails(AdFormat format) {
  ++record(format).shows;
  return simulation_[format].failToShow;
}

bool AdSdk::IsTextOnlyUnit(const std::string& unitId) const {
  return std::find(simulation_.textOnlyUnits.begin(), simulation_.textOnlyUnits.end(), unitId) !=
         simulation_.textOnlyUnits.end();
}

namespace PartnerNetwork {
// Only counts the call; the total is read back through initializations().
void Initialize() { ++partnerInitializations; }
int initializations() { return partnerInitializations.load(); }
}  // namespace PartnerNetwork

}  // namespace ads
