// The facade through which every screen reaches the in-house services (for now the ads the match asks for).
// All static; while the ad controller is absent each operation quietly does nothing, so the game runs without ads.
#pragma once

class OrvoBridge {
 public:
  /// Game time (seconds) when the last interstitial of either kind was handed to the ad controller.
  static inline float lastAdsShownedTime = 0.0f;
  /// Minimum gap between two interstitials, seconds (from the remote settings).
  static inline float delayInAds = 0.0f;
  /// Interstitials handed to the controller so far; only whether it is 0 matters.
  static inline int firstAdCount = 0;

  /// Asks the ad controller for a banner.
  static void ShowBanner();
  /// Paced interstitial: dropped within delayInAds of the last one (the first of a run is never held back).
  static void ShowInterstitialAd();
  /// Paced like ShowInterstitialAd, sharing its gap.
  static void ShowInterstialAdOnlyText();

 private:
  enum class Interstitial { Plain, OnlyText };
  static void ShowPaced(Interstitial kind);
};
