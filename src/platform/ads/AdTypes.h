// The plain values of the mobile ad SDK: positions, sizes, requests, errors, rewards and initialisation status.
// Shared by every ad format and by the game's ad controller.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace ads {

/// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// The formats the SDK serves; an interstitial on a text-only unit is simulated and counted on its own.
enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen, TextInterstitial };
inline constexpr int kAdFormatCount = 6;
/// "banner", "interstitial", "rewarded", "rewardedInterstitial", "appOpen", "textInterstitial".
const char* FormatName(AdFormat format);

/// A banner's size in density-independent pixels.
struct AdSize {
  int width = 320;
  int height = 50;
  /// The standard banner, 320 x 50.
  static AdSize Banner() { return {320, 50}; }
};

/// The orientation an app-open ad is made for.
enum class ScreenOrientation { Portrait, Landscape };

/// One ad request: targeting keywords travel with it.
struct AdRequest {
  std::vector<std::string> keywords;
};

/// Why a load or a show failed.
struct AdError {
  int code = 0;
  std::string message;
};
/// Error codes the SDK reports.
inline constexpr int kErrorInternal = 0;
inline constexpr int kErrorNoFill = 3;
inline constexpr int kErrorNotReady = 4;
inline constexpr int kErrorAlreadyShowing = 5;

/// What a rewarded format pays (the SDK's own amount; the game pays its own reward).
struct Reward {
  std::string type = "coins";
  double amount = 1.0;
};

/// Whether ads for children are asked for.
enum class TagForChildDirectedTreatment { Unspecified, True, False };

/// Applied before initialisation: test devices get test ads.
struct RequestConfiguration {
  std::vector<std::string> testDeviceIds;
  TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
};

enum class AdapterState { NotReady, Ready };

struct AdapterStatus {
  AdapterState initializationState = AdapterState::NotReady;
  std::string description;
};

/// The mediation adapters' status after initialisation, by adapter name.
struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapterStatusMap;
};

}  // namespace ads
