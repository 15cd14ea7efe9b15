// The one component that talks to the mobile ad SDK. Game code reaches it only through OrvoBridge.
// (The formats and the SDK wiring are being built; until then every operation does nothing.)
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

/// Where a banner sits on the screen (the ad SDK's position values).
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

class GoogleAdMobController : public eng::Component {
 public:
  /// The controller that most recently woke up.
  static inline eng::Ref<GoogleAdMobController> instance;

  /// Set when remote settings switch ads off.
  bool disableAds = false;
  /// True after ShowBanner showed a loaded banner; cleared when it is hidden or destroyed.
  bool isBannerVisible = false;
  /// True while an app-open ad is on screen.
  bool isShowingAppOpenAd = false;

  void Awake() override;

  void ShowBanner();
  void ShowBanner(AdPosition position);
  /// Clears isBannerVisible, forgets the banner's result and destroys the banner view.
  void DestroyBannerAd();
  /// Whether a banner view exists (shown, loading or hidden).
  bool HasBannerView() const;
  void ShowInterstitialAd();
  void ShowInterstitialAdOnlyText();
  void ShowRewardedAd();
  void ShowRewardedInterstitialAd();
  void ShowAppOpenAd();
  /// Not showing an app-open ad, and one is loaded.
  bool IsOpenAdAvailable() const;
};
