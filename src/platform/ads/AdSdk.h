// The simulated mobile ad SDK of one runtime: initialisation, request configuration, the worker thread on a
// simulated clock, the run-on-next-frame queue, and the fill, latency and failure settings of each format.
// Main thread, except where an operation says otherwise; the formats live in AdFormats.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/AdTypes.h"
#include "platform/ads/SdkThread.h"
#include "platform/core/System.h"

namespace ads {

/// How one format's loads and shows turn out.
struct FormatSimulation {
  /// Share of loads that fill, 0..1 (default 1).
  float fillRate = 1.0f;
  /// Seconds of unscaled time from a load request to its result (default 0.5).
  float latency = 0.5f;
  /// Every load fails with an internal error.
  bool failToLoad = false;
  /// Every show fails.
  bool failToShow = false;
};

/// The simulation's settings, read from the game settings ("adSim.<format>.fillRate", ".latency",
/// ".failToLoad", ".failToShow", and the keys below).
struct Simulation {
  std::array<FormatSimulation, kAdFormatCount> formats{};
  /// Length of a rewarded video, seconds of unscaled time ("adSim.rewardedVideoSeconds").
  float rewardedVideoSeconds = 5.0f;
  /// Delay before a full-screen ad offers its close button, unscaled seconds ("adSim.closeButtonDelay").
  float closeButtonDelay = 1.5f;
  /// Seconds from Initialize to its completion ("adSim.initLatency").
  float initLatency = 0.25f;
  /// The mediation adapters and whether each reports ready ("adSim.adapters": "Name:ready|Name:notready").
  std::vector<std::pair<std::string, AdapterState>> adapters{{"SimulatedNetwork", AdapterState::Ready},
                                                             {"PartnerNetwork", AdapterState::NotReady}};
  /// Units whose creatives are text only ("adSim.textOnlyUnits", separated by "|").
  std::vector<std::string> textOnlyUnits;
  /// Seed of the fill draws ("adSim.seed").
  std::uint64_t seed = 1;

  FormatSimulation& operator[](AdFormat f) { return formats[static_cast<int>(f)]; }
  const FormatSimulation& operator[](AdFormat f) const { return formats[static_cast<int>(f)]; }
  /// The defaults, overridden by the game settings; a bad value is logged with its key and the default kept.
  static Simulation FromSettings();
};

/// What the SDK saw of one format (for the inspector and for tests).
struct FormatRecord {
  int loads = 0;
  int filled = 0;
  int failed = 0;
  int shows = 0;
  std::string lastUnit;
  AdRequest lastRequest;
};

class AdSdk final : public eng::System {
 public:
  explicit AdSdk(eng::Runtime& runtime);
  ~AdSdk() override;

  /// The SDK of the current runtime, made on first use.
  static AdSdk& Current();

  /// Moves the simulated clock by the frame's unscaled time, lets the SDK thread finish what is due, then runs
  /// the run-on-next-frame queue.
  void BeginFrame(float unscaledDt) override;

  Simulation& simulation() { return simulation_; }
  /// The simulated clock: unscaled seconds since the SDK was made.
  double now() const { return clock_; }
  SdkThread& thread() { return *thread_; }

  // Initialisation.
  void Initialize(std::function<void(const InitializationStatus&)> onComplete);
  bool initialized() const { return initialized_; }
  const InitializationStatus& initializationStatus() const { return status_; }
  void SetRequestConfiguration(RequestConfiguration config) { configuration_ = std::move(config); }
  const RequestConfiguration& requestConfiguration() const { return configuration_; }
  /// Whether the game is paused while a full-screen ad is displayed.
  void SetAppPauseOnFullScreenAd(bool pause) { pauseOnFullScreen_ = pause; }
  bool pauseOnFullScreenAd() const { return pauseOnFullScreen_; }
  /// Opens the inspector page; onClosed runs on the SDK thread when it is closed (no error).
  void OpenAdInspector(std::function<void(std::optional<AdError>)> onClosed);

  // Used by the formats.
  /// Starts a load: its outcome is drawn now, and onResult runs on the SDK thread after the format's latency
  /// (with no error when the ad filled).
  void StartLoad(AdFormat format, const std::string& unitId, const AdRequest& request,
                 std::function<void(std::optional<AdError>)> onResult);
  /// Whether a show of the format must fail (counts the show attempt).
  bool ShowFails(AdFormat format);
  bool IsTextOnlyUnit(const std::string& unitId) const;
  FormatRecord& record(AdFormat format) { return records_[static_cast<int>(format)]; }

 private:
  Simulation simulation_;
  std::unique_ptr<SdkThread> thread_;
  std::mt19937_64 rng_;
  double clock_ = 0.0;
  bool initialized_ = false;
  bool initializing_ = false;
  bool pauseOnFullScreen_ = false;
  InitializationStatus status_;
  RequestConfiguration configuration_;
  std::array<FormatRecord, kAdFormatCount> records_{};
};

/// The initialisation of the further ad network whose adapter the game starts when mediation reports ready.
namespace PartnerNetwork {
void Initialize();
/// How often Initialize was called in this process.
int initializations();
}  // namespace PartnerNetwork

}  // namespace ads
