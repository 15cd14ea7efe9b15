// The facade through which every screen reaches the in-house services: ads, toasts, the more-games panel, the
// big and exit ads, the rating page and the channel page. Everything is static; when the ad controller or the
// overlay is absent, the operation that forwards to it quietly does nothing, so the game runs without them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Action.h"
#include "platform/ads/AdTypes.h"
#include "platform/core/Component.h"
#include "platform/ui/Texture.h"

class OrvoBridge : public eng::Component {
 public:
  /// Game time (seconds) when the last interstitial of either kind was handed to the ad controller.
  static inline float lastAdsShownedTime = 0.0f;
  /// Minimum gap between two interstitials, seconds (from the remote settings).
  static inline float delayInAds = 0.0f;
  /// Interstitials handed to the controller so far; only whether it is 0 matters.
  static inline int firstAdCount = 0;
  /// The reward callback of the last rewarded request; overwritten by each request, never cleared.
  /// It is tied to the component that asked, so a reward arriving after that component is gone is dropped.
  static inline eng::Action callBack;
  /// ShowAdvanceAd calls so far.
  static inline int bigAdCount = 0;
  /// Store page prefix to which a package identifier is appended ("storePagePrefix" setting, read at first use).
  static inline std::string urlPlayStore;
  /// urlPlayStore, read from the settings when still empty.
  static const std::string& UrlPlayStore();

  /// Starts every static field afresh (a new run; tests).
  static void ResetForNewRun();

  // Ads (forwarded to GoogleAdMobController::instance).
  static void ShowBanner();
  static void ShowBanner(ads::AdPosition position);
  static void HideBanner();
  static bool IsBannerVisible();
  /// Paced interstitial: dropped within delayInAds of the last one (the first of a run is never held back).
  static void ShowInterstitialAd();
  /// Paced like ShowInterstitialAd, sharing its gap.
  static void ShowInterstialAdOnlyText();
  /// Stores the reward callback (owned by `owner`), then asks the controller for a rewarded video.
  static void ShowRewardedVideo(const eng::Object& owner, std::function<void()> reward);
  /// Stores the reward callback, then asks the controller for a rewarded interstitial.
  static void ShowInterstitialRewardedVideo(const eng::Object& owner, std::function<void()> reward);
  /// The controller's report that a rewarded video earned its reward (main thread).
  static void CallBackRewarded();
  /// The controller's report that a rewarded interstitial earned its reward (main thread).
  static void CallBackIRewarded();
  static void ShowOpenAd();
  static bool IsOpenAdAvailable();
  /// Remote settings switched ads off.
  static bool IsAdsDisable();

  // The in-house overlay (forwarded to OrvoUI::instance).
  /// Big ad on every third call (the first included), a paced interstitial otherwise.
  static void ShowAdvanceAd();
  static void ShowBigAd();
  static void ShowMoreGames();
  static void ShowExitAds();
  static void HideExitAds();
  /// A one-line message for 2 seconds; a new toast replaces the old one.
  static void ToastMessage(std::string_view message);

  // Pages outside the game.
  /// Opens the game's own store page (the "storePagePrefix" setting followed by the package identifier).
  static void Rate();
  /// Opens the maker's video channel (the "channelPageUrl" setting).
  static void ButtonYouTubeSubscribe();

  /// A new 32-bit RGBA copy of the texture (no mip chain) and a sprite over all of it, pivot at the centre.
  static std::shared_ptr<eng::Sprite> ConvertTextureToSprite(const eng::Texture2D& texture);
  /// A sprite over all of a texture nobody else changes, sharing its pixels (a downloaded picture is not copied).
  static std::shared_ptr<eng::Sprite> ConvertTextureToSprite(std::shared_ptr<eng::Texture2D> texture);

  /// The settings listener: copies the record's delayInAds into the static gap.
  void GameSettingsFetchNotifies(std::string_view message);
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class Interstitial { Plain, OnlyText };
  static void ShowPaced(Interstitial kind);
};
