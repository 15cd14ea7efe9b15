// The one component that talks to the mobile ad SDK: it waits for the remote settings to decide whether ads run,
// starts the SDK, keeps one ad of each full-screen format loaded, retries failed loads on named timers and shows
// an app-open ad when the game resumes. Game code reaches it only through OrvoBridge. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ads/AdFormats.h"
#include "platform/ads/AdTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Runtime;
}

/// Where a banner sits on the screen (the ad SDK's position values).
using AdPosition = ads::AdPosition;

/// The progress of one ad format. `failed` and `rewarded` are never entered.
enum class eEventResult : std::int32_t {
  none = 0,
  failed = 1,
  loaded = 2,
  closed = 3,
  failedToLoad = 4,
  failedToShow = 5,
  rewarded = 6,
  opening = 7,
  requested = 8,
};

/// The application and ad unit identifiers of one mobile platform (settings "<platform>_Banner_Id", ...).
struct AdUnitIds {
  std::string App_Id, Banner_Id, Interstitial_Id, Interstitial_Id_Only_Text, Rewarded_Interstitial_Id, Rewarded_Id,
      OpenAd_Id;
  /// The units of the platform the build runs on (the "adsPlatform" setting: "android", the default, or "ios").
  static AdUnitIds ForRunningPlatform();
};

class GoogleAdMobController : public eng::Component {
 public:
  /// The controller that most recently woke up.
  static inline eng::Ref<GoogleAdMobController> instance;

  /// Seconds before a failed load of each format is requested again.
  static constexpr float kBannerRetryDelay = 12.0f;
  static constexpr float kInterstitialRetryDelay = 12.0f;
  static constexpr float kInterstitialOnlyTextRetryDelay = 12.0f;
  static constexpr float kRewardedRetryDelay = 5.0f;
  static constexpr float kRewardedInterstitialRetryDelay = 9.0f;
  /// The toast of a rewarded request with no ad that can come (none asked for, ads off).
  static constexpr const char* kNotReadyToast = "Rewarded ad is not ready yet.";
  /// The toast of a rewarded request while its ad is still loading; the load carries on.
  static constexpr const char* kOnItsWayToast = "Your video is on its way. Try again in a moment.";

  /// Set while ads are off: until remote settings switch them on (a run without settings, headless or in a
  /// window, shows none), and whenever the settings switch them off. Every load request then does nothing.
  bool disableAds = true;
  /// The loaded, not yet shown app-open ad.
  std::shared_ptr<ads::AppOpenAd> appOpenAd;
  /// The current banner view (it may have been destroyed by HideBanner; the reference stays).
  std::shared_ptr<ads::BannerView> bannerView;
  std::shared_ptr<ads::InterstitialAd> interstitialAd;
  /// The text-only interstitial.
  std::shared_ptr<ads::InterstitialAd> interstitalAdOT;
  std::shared_ptr<ads::RewardedAd> rewardedAd;
  /// The loaded rewarded interstitial; emptied when it is dismissed or fails to show.
  std::shared_ptr<ads::RewardedInterstitialAd> rewardedInterstitialAd;
  /// True while an app-open ad is on screen.
  bool isShowingAppOpenAd = false;
  /// Where banners are made (the "adsBannerPosition" setting: "Top" or "Bottom", the default).
  AdPosition bannerPos = AdPosition::Bottom;
  /// True after ShowBanner showed a loaded banner; cleared when it is hidden or destroyed.
  bool isBannerVisible = false;
  eEventResult resultBanner = eEventResult::none;
  eEventResult resultInt = eEventResult::none;
  eEventResult resultIntOT = eEventResult::none;
  eEventResult resultIRV = eEventResult::none;
  eEventResult resultRV = eEventResult::none;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// On resume an app-open ad is shown.
  void OnApplicationPause(bool paused) override;

  /// The settings notification: ads run only when the published record enables them for this version.
  void ServerCallBack(std::string_view message);
  /// Configures and initialises the SDK and starts the first loads.
  void StartAds();

  // Deferred actions: load the format when its state allows.
  void DoBannerAction();
  void DoActionInt();
  void DoActionIntOT();
  void DoActionRV();
  void DoActionIRV();

  /// A fresh request carrying the targeting keyword (the "adsKeyword" setting).
  ads::AdRequest CreateAdRequest() const;
  /// Opens the SDK's inspector page.
  void OpenAdInspector();

  // Requests.
  void RequestBannerAd();
  void RequestAndLoadInterstitialAd();
  void RequestAndLoadInterstitialAdOnlyText();
  void RequestAndLoadRewardedAd();
  void RequestAndLoadRewardedInterstitialAd();
  void RequestAndLoadAppOpenAd();

  // Events of each format ("Loaded", "FailedToLoad", "Opening", "Closed", "FailedToShow", "Rewarded").
  void OnAdBanner(std::string_view event);
  void OnAdInt(std::string_view event);
  void OnAdIntOT(std::string_view event);
  void OnAdRV(std::string_view event);
  void OnAdIRV(std::string_view event);

  // Shows.
  void ShowBanner();
  /// Shows a loaded banner and moves it to the position; a banner still to load comes at bannerPos.
  void ShowBanner(AdPosition position);
  void ShowInterstitialAd();
  void ShowInterstitialAdOnlyText();
  /// Shows the rewarded video; while it is still loading, leaves the load alone and says it is on its way;
  /// with no video at all, the toast "Rewarded ad is not ready yet.".
  void ShowRewardedAd();
  /// The same for the rewarded interstitial.
  void ShowRewardedInterstitialAd();
  void ShowAppOpenAd();
  /// Not showing an app-open ad, and one is loaded.
  bool IsOpenAdAvailable() const;

  // Destroys.
  /// Clears isBannerVisible, forgets the banner's result and destroys the banner view.
  void DestroyBannerAd();
  void DestroyInterstitialAd();
  void DestroyInterstitialAdOnlyText();
  /// Whether a banner view exists (shown, loading or destroyed by HideBanner).
  /// True while a banner is shown, loaded or still being asked for (loading or waiting to retry).
  bool IsBannerWanted() const;
  bool HasBannerView() const;

 private:
  /// A rewarded-interstitial load is on its way (its state may read `requested` without one after ads were off).
  bool irvLoading_ = false;
  /// A screen asked for its banner while ads were off (before any settings, too): it loads when they come on.
  bool bannerAskedWhileOff_ = false;
  using Handler = void (GoogleAdMobController::*)(std::string_view);
  /// Tells the player there is no rewarded ad to show.
  void NotReady();
  /// The common event rule of every stateful format.
  void HandleEvent(eEventResult& state, std::string_view event, const char* actionName, float retryDelay,
                   void (GoogleAdMobController::*action)(), void (*rewarded)());
  /// The common deferred action: request when the state is none, closed or a failure.
  void DoAction(eEventResult& state, void (GoogleAdMobController::*request)());
  /// The request of both interstitials (plain and text only).
  void RequestInterstitial(std::shared_ptr<ads::InterstitialAd>& slot, eEventResult& state, const std::string& unitId,
                           Handler onEvent);
  /// A handler that calls the event operation on this controller while it is alive (main thread).
  std::function<void()> EventTo(Handler handler, const char* event);
  /// The same, handed over to the next frame's main thread from whichever thread raises it.
  std::function<void()> HandedOverTo(Handler handler, const char* event);
};

/// Puts the ad controller and the ad SDK's overlay on one object that survives scene loads (once per runtime).
/// Call before the first scene loads.
void AddAdServices(eng::Runtime& runtime);
