// The one component that talks to the mobile ad SDK: it waits for the remote settings to decide whether ads run,
// starts the SDK, keeps one ad of each full-screen format loaded, retries failed loads on named timers and shows
// an app-open ad when the game resumes. Game code reaches it only through OrvoBridge. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads/AdFormats.h"
#include "platform/ads/AdTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Multicast.h"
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

/// The formats that cycle through eEventResult: one row each of the controller's table, in the order the
/// start-up loads them (the banner is not loaded at start-up).
enum class AdSlot : int { Interstitial, Rewarded, RewardedInterstitial, InterstitialOnlyText, Banner };
inline constexpr int kAdSlotCount = 5;

struct AdSdkFormat;

/// What a format is: fixed for the run, one line of the table.
struct AdFormatRow {
  AdSlot slot;
  /// The deferred action's name; it also addresses the format's pending retry call.
  const char* action;
  /// Seconds before a failed load is requested again.
  float retryDelay;
  /// The format's unit among the running platform's units.
  std::string AdUnitIds::*unit;
  /// How the SDK's class of this format is made, loaded, shown and destroyed.
  const AdSdkFormat& sdk;
  /// "Rewarded" pays, and a show with no ad tells the player instead of starting a load.
  bool rewards = false;
  /// A load request while ads are off leaves the state as it was (it may stay `requested` with nothing on its
  /// way), where the others go back to `none`.
  bool offKeepsState = false;
  /// Loaded when the ads start; the others wait for their first show.
  bool loadsAtStart = true;
};

/// One format's row and where its ad stands.
struct AdFormatSlot {
  explicit AdFormatSlot(const AdFormatRow& r) : row(r) {}
  const AdFormatRow& row;
  eEventResult state = eEventResult::none;
  /// A load is on its way (the state may read `requested` without one after ads were off).
  bool loading = false;
  /// Asked for while ads were off: a format that waits for its first show is loaded when they come on.
  bool askedWhileOff = false;
  /// The current ad, of the row's SDK class (a banner view, an interstitial, ...); may be empty.
  std::shared_ptr<void> ad;
};

class GoogleAdMobController : public eng::Component {
  // First, so the named views below can refer into it.
  std::array<AdFormatSlot, kAdSlotCount> slots_;

 public:
  GoogleAdMobController();

  /// The controller that most recently woke up.
  static inline eng::Ref<GoogleAdMobController> instance;

  /// The toast of a rewarded request with no ad that can come (none asked for, ads off).
  static constexpr const char* kNotReadyToast = "Rewarded ad is not ready yet.";
  /// The toast of a rewarded request while its ad is still loading; the load carries on.
  static constexpr const char* kOnItsWayToast = "Your video is on its way. Try again in a moment.";

  /// A rewarded format earned its reward (main thread); the facade pays the stored callback.
  eng::Multicast<AdSlot> RewardedNotifies;
  /// Something to tell the player in a toast (main thread).
  eng::Multicast<std::string_view> ToastNotifies;

  /// Set while ads are off: until remote settings switch them on (a run without settings, headless or in a
  /// window, shows none), and whenever the settings switch them off. Every load request then does nothing.
  bool disableAds = true;
  /// The loaded, not yet shown app-open ad.
  std::shared_ptr<ads::AppOpenAd> appOpenAd;
  /// True while an app-open ad is on screen.
  bool isShowingAppOpenAd = false;
  /// Where banners are made (the "adsBannerPosition" setting: "Top" or "Bottom", the default).
  AdPosition bannerPos = AdPosition::Bottom;
  /// True after ShowBanner showed a loaded banner; cleared when it is hidden or destroyed.
  bool isBannerVisible = false;
  // The states of the formats, by their own names.
  eEventResult& resultBanner = slots_[static_cast<int>(AdSlot::Banner)].state;
  eEventResult& resultInt = slots_[static_cast<int>(AdSlot::Interstitial)].state;
  eEventResult& resultIntOT = slots_[static_cast<int>(AdSlot::InterstitialOnlyText)].state;
  eEventResult& resultIRV = slots_[static_cast<int>(AdSlot::RewardedInterstitial)].state;
  eEventResult& resultRV = slots_[static_cast<int>(AdSlot::Rewarded)].state;

  // The ads of the formats, by their own names.
  /// The current banner view (it may have been destroyed by HideBanner; the reference stays).
  std::shared_ptr<ads::BannerView> bannerView() const;
  std::shared_ptr<ads::InterstitialAd> interstitialAd() const;
  /// The text-only interstitial.
  std::shared_ptr<ads::InterstitialAd> interstitalAdOT() const;
  std::shared_ptr<ads::RewardedAd> rewardedAd() const;
  /// The loaded rewarded interstitial; emptied when it is dismissed or fails to show.
  std::shared_ptr<ads::RewardedInterstitialAd> rewardedInterstitialAd() const;

  AdFormatSlot& slot(AdSlot s) { return slots_[static_cast<int>(s)]; }
  const AdFormatSlot& slot(AdSlot s) const { return slots_[static_cast<int>(s)]; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// On resume an app-open ad is shown.
  void OnApplicationPause(bool paused) override;

  /// The settings notification: ads run only when the published record enables them for this version.
  void ServerCallBack(std::string_view message);
  /// Configures and initialises the SDK and starts the first loads.
  void StartAds();

  /// The deferred action of a format: load it when its state allows (none, closed or a failure).
  void DoAction(AdSlot s);
  /// Loads a new ad of the format (nothing while ads are off).
  void Request(AdSlot s);
  /// An SDK event of the format ("Loaded", "FailedToLoad", "Opening", "Closed", "FailedToShow", "Rewarded").
  void OnAd(AdSlot s, std::string_view event);
  /// Shows the format's ad when it can be shown (a banner moved to the position, when given). Otherwise a
  /// banner or interstitial starts a load; a rewarded format says its ad is on its way, or not ready.
  void Show(AdSlot s, std::optional<AdPosition> position = std::nullopt);
  /// Destroys the format's ad, if there is one.
  void Destroy(AdSlot s);

  void DoBannerAction() { DoAction(AdSlot::Banner); }
  void DoActionInt() { DoAction(AdSlot::Interstitial); }
  void DoActionIntOT() { DoAction(AdSlot::InterstitialOnlyText); }
  void DoActionRV() { DoAction(AdSlot::Rewarded); }
  void DoActionIRV() { DoAction(AdSlot::RewardedInterstitial); }

  /// A fresh request carrying the targeting keyword (the "adsKeyword" setting).
  ads::AdRequest CreateAdRequest() const;
  /// Opens the SDK's inspector page.
  void OpenAdInspector();

  void RequestBannerAd() { Request(AdSlot::Banner); }
  void RequestAndLoadInterstitialAd() { Request(AdSlot::Interstitial); }
  void RequestAndLoadInterstitialAdOnlyText() { Request(AdSlot::InterstitialOnlyText); }
  void RequestAndLoadRewardedAd() { Request(AdSlot::Rewarded); }
  void RequestAndLoadRewardedInterstitialAd() { Request(AdSlot::RewardedInterstitial); }
  void RequestAndLoadAppOpenAd();

  void OnAdBanner(std::string_view event) { OnAd(AdSlot::Banner, event); }
  void OnAdInt(std::string_view event) { OnAd(AdSlot::Interstitial, event); }
  void OnAdIntOT(std::string_view event) { OnAd(AdSlot::InterstitialOnlyText, event); }
  void OnAdRV(std::string_view event) { OnAd(AdSlot::Rewarded, event); }
  void OnAdIRV(std::string_view event) { OnAd(AdSlot::RewardedInterstitial, event); }

  void ShowBanner() { Show(AdSlot::Banner); }
  /// Shows a loaded banner and moves it to the position; a banner still to load comes at bannerPos.
  void ShowBanner(AdPosition position) { Show(AdSlot::Banner, position); }
  void ShowInterstitialAd() { Show(AdSlot::Interstitial); }
  void ShowInterstitialAdOnlyText() { Show(AdSlot::InterstitialOnlyText); }
  /// Shows the rewarded video; while it is still loading, leaves the load alone and says it is on its way;
  /// with no video at all, the toast "Rewarded ad is not ready yet.".
  void ShowRewardedAd() { Show(AdSlot::Rewarded); }
  /// The same for the rewarded interstitial.
  void ShowRewardedInterstitialAd() { Show(AdSlot::RewardedInterstitial); }
  void ShowAppOpenAd();
  /// Not showing an app-open ad, and one is loaded.
  bool IsOpenAdAvailable() const;

  /// Clears isBannerVisible, forgets the banner's result and destroys the banner view.
  void DestroyBannerAd() { Destroy(AdSlot::Banner); }
  void DestroyInterstitialAd() { Destroy(AdSlot::Interstitial); }
  void DestroyInterstitialAdOnlyText() { Destroy(AdSlot::InterstitialOnlyText); }
  /// True while a banner is shown, loaded or still being asked for (loading or waiting to retry).
  bool IsBannerWanted() const;
  /// Whether a banner view exists (shown, loading or destroyed by HideBanner).
  bool HasBannerView() const;

  /// Calls the format's event operation with the event while this controller lives (main thread).
  std::function<void()> EventTo(AdSlot s, const char* event);
  /// The same, handed over to the next frame's main thread from whichever thread raises it.
  std::function<void()> HandedOverTo(AdSlot s, const char* event);
};

/// Puts the ad controller and the ad SDK's overlay on one object that survives scene loads (once per runtime).
/// Call before the first scene loads.
void AddAdServices(eng::Runtime& runtime);
