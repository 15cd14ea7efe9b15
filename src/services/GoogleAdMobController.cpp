#include "services/GoogleAdMobController.h"

#include <cassert>
#include <utility>

#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/SdkThread.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "services/OrvoSettings.h"

namespace {

using Self = eng::Ref<GoogleAdMobController>;

/// An outside text (a server's error message) cut to a length fit for one log line.
std::string Clip(std::string_view text) {
  // A text of exactly 200 characters passes whole; one of 250 becomes its first 200 plus three
  // dots.
  constexpr size_t kMax = 200;
  return text.size() > kMax ? std::string(text.substr(0, kMax)) + "..." : std::string(text);
}

}  // namespace

AdUnitIds AdUnitIds::ForRunningPlatform() {
  // Any value other than "ios" selects the android units. The prefix joins the field name to form
  // the key, so "ios_" and "Banner_Id" read "ios_Banner_Id".
  const std::string platform = eng::Settings::Get("adsPlatform", "android") == "ios" ? "ios_" : "android_";
  auto unit = [&](const char* field) { return eng::Settings::Get(platform + field); };
  // The values fill the struct by position, so this order must match the order in which AdUnitIds
  // declares its fields; all are strings, and the compiler would not notice a swap.
  return {unit("App_Id"),
          unit("Banner_Id"),
          unit("Interstitial_Id"),
          unit("Interstitial_Id_Only_Text"),
          unit("Rewarded_Interstitial_Id"),
          unit("Rewarded_Id"),
          unit("OpenAd_Id")};
}

void AddAdServices(eng::Runtime& runtime) {
  // Repeated calls for one runtime add nothing. A controller that belongs to another runtime does
  // not count, so a new runtime still gets its own.
  if (GoogleAdMobController* c = GoogleAdMobController::instance.get(); c && &c->runtime() == &runtime) return;
  runtime.Build([&] {
    eng::SceneObject& o = runtime.CreateObject("GoogleAdMobController");
    auto& controller = o.AddComponent<GoogleAdMobController>();
    // Only the exact text "Top" moves banners up; a missing or misspelt setting leaves them at the
    // bottom.
    controller.bannerPos = eng::Settings::Get("adsBannerPosition", "Bottom") == "Top" ? AdPosition::Top
                                                                                      : AdPosition::Bottom;
    o.AddComponent<ads::AdOverlay>();
  });
}

// ------------------------------------------------------------------------------------------------ lifecycle

void GoogleAdMobController::Awake() {
  instance = this;
  // The object has to outlive scene changes, because loaded ads, retry timers and SDK callbacks
  // all depend on this controller.
  gameObject().DontDestroyOnLoad();
}

void GoogleAdMobController::OnEnable() {
  OrvoSettings::GameSettingsFetchNotifies.Add(*this, [this](std::string_view m) { ServerCallBack(m); });
}

// The subscription is keyed by this component, so removal needs no stored handle; a disabled
// controller no longer hears about settings.
void GoogleAdMobController::OnDisable() { OrvoSettings::GameSettingsFetchNotifies.Remove(*this); }

void GoogleAdMobController::OnApplicationPause(bool paused) {
  if (!paused) ShowAppOpenAd();
}

void GoogleAdMobController::ServerCallBack(std::string_view message) {
  eng::Log("Server Call Back " + Clip(message));
  const OrvoBasicGameSettingsData& record = OrvoSettings::Record();
  disableAds = false;
  if (record.adsVisibility != 0 && eng::Settings::Get("version") != record.disableAdsVersions) {
    StartAds();
    return;
  }
  disableAds = true;
  // A banner asked for before the answer and still loading (or waiting to retry) never appears.
  if (resultBanner == eEventResult::requested || resultBanner == eEventResult::failedToLoad) {
    CancelInvoke(slot(AdSlot::Banner).row.action);
    DestroyBannerAd();
  }
}

void GoogleAdMobController::StartAds() {
  ads::AdSdk& sdk = ads::AdSdk::Current();
  sdk.SetAppPauseOnFullScreenAd(true);
  ads::RequestConfiguration config;
  config.testDeviceIds = {"SIMULATOR", eng::Settings::Get("adsTestDeviceId")};
  config.tagForChildDirectedTreatment = ads::TagForChildDirectedTreatment::Unspecified;
  sdk.SetRequestConfiguration(std::move(config));
  sdk.Initialize([](const ads::InitializationStatus& status) {
    for (const auto& [name, adapter] : status.adapterStatusMap) {
      if (adapter.initializationState != ads::AdapterState::Ready) {
        eng::Log("Adapter: " + name + " not ready.");
      } else {
        eng::Log("Adapter: " + name + " is initialized.");
        ads::PartnerNetwork::Initialize();
      }
    }
  });
  // A format whose request left it `requested` while ads were off was never loaded; it is asked for again now.
  for (AdFormatSlot& s : slots_)
    if (s.row.offKeepsState && s.state == eEventResult::requested && !s.loading) s.state = eEventResult::none;
  // The first loads start without waiting for the adapters.
  for (const AdFormatSlot& s : slots_)
    if (s.row.loadsAtStart) DoAction(s.row.slot);
  RequestAndLoadAppOpenAd();
  // A screen that asked for its banner before the settings came (or while they kept ads off) gets it now.
  for (AdFormatSlot& s : slots_)
    if (std::exchange(s.askedWhileOff, false) && !s.row.loadsAtStart) DoAction(s.row.slot);
}

ads::AdRequest GoogleAdMobController::CreateAdRequest() const {
  ads::AdRequest request;
  request.keywords.push_back(eng::Settings::Get("adsKeyword"));
  return request;
}

void GoogleAdMobController::OpenAdInspector() {
  ads::AdSdk::Current().OpenAdInspector([](std::optional<ads::AdError>) {
    // The result is handed to the main thread and not used.
    ads::NextFrame::Post([] {});
  });
}

// ------------------------------------------------------------------------------ the SDK's classes of ads

/// How the controller drives one class of the SDK's ads. Everything an ad raises reaches the controller's event
/// operation of its format on the main thread.
struct AdSdkFormat {
  /// Makes a new ad for the unit (replacing or destroying the old one, as the class wants), wires its events and
  /// starts its load.
  void (*load)(GoogleAdMobController& c, AdFormatSlot& s, const std::string& unit, const ads::AdRequest& request);
  /// The ad at hand can be shown now.
  bool (*ready)(const AdFormatSlot& s);
  /// Shows the ad at hand; a banner is also moved to the position when one is given.
  void (*show)(GoogleAdMobController& c, AdFormatSlot& s, std::optional<AdPosition> position);
  /// Destroys the ad at hand.
  void (*destroy)(GoogleAdMobController& c, AdFormatSlot& s);
};

namespace {

template <class Ad>
Ad& The(const AdFormatSlot& s) {
  return *static_cast<Ad*>(s.ad.get());
}

/// An SDK event (with or without an error or a reward) as a plain call.
template <class... Arg>
std::function<void(Arg...)> Dropping(std::function<void()> fn) {
  return [fn = std::move(fn)](Arg...) { fn(); };
}

/// One of an ad's events and the name the controller's event operation knows it by.
template <class Ad, class... Arg>
struct Named {
  ads::AdEvent<Arg...> Ad::*event;
  const char* name;
};

/// Keeps the new ad in the slot, attaches each named event to the format's event operation (main thread) and
/// starts the load: the whole request of an SDK class that raises its events on the main thread.
template <class Ad, class... Events>
void KeepWireAndLoad(GoogleAdMobController& c, AdFormatSlot& s, std::shared_ptr<Ad> ad, const ads::AdRequest& request,
                     Events... events) {
  s.ad = ad;
  const auto wire = [&]<class... Arg>(Named<Ad, Arg...> e) {
    (*ad).*e.event += Dropping<Arg...>(c.EventTo(s.row.slot, e.name));
  };
  (wire(events), ...);
  ad->LoadAd(request);
}

// A banner view: displayed by the SDK once loaded; counted as visible from the show that finds it loaded.
const AdSdkFormat kBannerView{
    .load =
        [](GoogleAdMobController& c, AdFormatSlot& s, const std::string& unit, const ads::AdRequest& request) {
          using V = ads::BannerView;
          if (s.ad) The<V>(s).Destroy();
          KeepWireAndLoad(c, s, std::make_shared<V>(unit, ads::AdSize::Banner(), c.bannerPos), request,
                          Named<V>{&V::OnBannerAdLoaded, "Loaded"},
                          Named<V, ads::AdError>{&V::OnBannerAdLoadFailed, "FailedToLoad"},
                          Named<V>{&V::OnAdFullScreenContentOpened, "Opening"},
                          Named<V>{&V::OnAdFullScreenContentClosed, "Closed"});
        },
    .ready = [](const AdFormatSlot& s) { return s.state == eEventResult::loaded; },
    .show =
        [](GoogleAdMobController& c, AdFormatSlot& s, std::optional<AdPosition> position) {
          c.isBannerVisible = true;
          The<ads::BannerView>(s).Show();
          if (position) The<ads::BannerView>(s).SetPosition(*position);
        },
    .destroy =
        [](GoogleAdMobController& c, AdFormatSlot& s) {
          c.isBannerVisible = false;
          s.state = eEventResult::none;
          The<ads::BannerView>(s).Destroy();
        },
};

// An interstitial (plain or text only): a new one destroys the old.
const AdSdkFormat kInterstitial{
    .load =
        [](GoogleAdMobController& c, AdFormatSlot& s, const std::string& unit, const ads::AdRequest& request) {
          using I = ads::InterstitialAd;
          if (s.ad) The<I>(s).Destroy();
          KeepWireAndLoad(c, s, std::make_shared<I>(unit), request, Named<I>{&I::OnAdLoaded, "Loaded"},
                          Named<I, ads::AdError>{&I::OnAdFailedToLoad, "FailedToLoad"},
                          Named<I>{&I::OnAdOpening, "Opening"}, Named<I>{&I::OnAdClosed, "Closed"});
        },
    .ready = [](const AdFormatSlot& s) { return The<ads::InterstitialAd>(s).IsLoaded(); },
    .show = [](GoogleAdMobController&, AdFormatSlot& s, std::optional<AdPosition>) {
      The<ads::InterstitialAd>(s).Show();
    },
    .destroy = [](GoogleAdMobController&, AdFormatSlot& s) { The<ads::InterstitialAd>(s).Destroy(); },
};

// A rewarded video: the previous one is replaced, not destroyed.
const AdSdkFormat kRewarded{
    .load =
        [](GoogleAdMobController& c, AdFormatSlot& s, const std::string& unit, const ads::AdRequest& request) {
          using R = ads::RewardedAd;
          KeepWireAndLoad(c, s, std::make_shared<R>(unit), request, Named<R>{&R::OnAdLoaded, "Loaded"},
                          Named<R, ads::AdError>{&R::OnAdFailedToLoad, "FailedToLoad"},
                          Named<R>{&R::OnAdOpening, "Opening"},
                          Named<R, ads::AdError>{&R::OnAdFailedToShow, "FailedToShow"},
                          Named<R>{&R::OnAdClosed, "Closed"},
                          Named<R, ads::Reward>{&R::OnUserEarnedReward, "Rewarded"});
        },
    .ready = [](const AdFormatSlot& s) { return The<ads::RewardedAd>(s).IsLoaded(); },
    .show = [](GoogleAdMobController&, AdFormatSlot& s, std::optional<AdPosition>) {
      The<ads::RewardedAd>(s).Show();
    },
    .destroy = [](GoogleAdMobController&, AdFormatSlot&) {},  // the SDK's class has no destroy
};

// A rewarded interstitial: everything the SDK reports arrives on its own thread and is handed to the main thread
// before it acts. The ad is kept from its load until it is dismissed or fails to show.
const AdSdkFormat kRewardedInterstitial{
    .load =
        [](GoogleAdMobController& c, AdFormatSlot& s, const std::string& unit, const ads::AdRequest& request) {
          const AdSlot id = s.row.slot;
          ads::RewardedInterstitialAd::Load(
              unit, request,
              [self = Self(&c), id](std::shared_ptr<ads::RewardedInterstitialAd> ad, std::optional<ads::AdError> error) {
                ads::NextFrame::Post([self, id, ad, failed = error.has_value()] {
                  GoogleAdMobController* c = self.get();
                  if (!c) return;
                  if (failed || !ad) {
                    c->OnAd(id, "FailedToLoad");
                    return;
                  }
                  c->slot(id).ad = ad;
                  c->OnAd(id, "Loaded");
                  ad->OnAdFullScreenContentOpened += c->HandedOverTo(id, "Opening");
                  auto forgetThen = [self, id](const char* event) {
                    return [self, id, event] {
                      ads::NextFrame::Post([self, id, event] {
                        if (GoogleAdMobController* c = self.get()) {
                          c->slot(id).ad.reset();
                          c->OnAd(id, event);
                        }
                      });
                    };
                  };
                  ad->OnAdFullScreenContentClosed += forgetThen("Closed");
                  ad->OnAdFullScreenContentFailed += Dropping<ads::AdError>(forgetThen("FailedToShow"));
                });
              });
        },
    .ready = [](const AdFormatSlot&) { return true; },  // kept only once loaded
    .show =
        [](GoogleAdMobController& c, AdFormatSlot& s, std::optional<AdPosition>) {
          auto rewarded = c.HandedOverTo(s.row.slot, "Rewarded");
          The<ads::RewardedInterstitialAd>(s).Show([rewarded](const ads::Reward&) { rewarded(); });
        },
    .destroy = [](GoogleAdMobController&, AdFormatSlot& s) { The<ads::RewardedInterstitialAd>(s).Destroy(); },
};

// The table: one row per format, in the order of AdSlot.
const AdFormatRow kRows[kAdSlotCount] = {
    // slot, deferred action, retry delay (s), unit, SDK class, rewards, off keeps state, loads at start
    {AdSlot::Interstitial, "DoActionInt", 12.0f, &AdUnitIds::Interstitial_Id, kInterstitial, false, false, true},
    {AdSlot::Rewarded, "DoActionRV", 5.0f, &AdUnitIds::Rewarded_Id, kRewarded, true, false, true},
    {AdSlot::RewardedInterstitial, "DoActionIRV", 9.0f, &AdUnitIds::Rewarded_Interstitial_Id, kRewardedInterstitial,
     true, true, true},
    {AdSlot::InterstitialOnlyText, "DoActionIntOT", 12.0f, &AdUnitIds::Interstitial_Id_Only_Text, kInterstitial, false,
     false, true},
    {AdSlot::Banner, "DoBannerAction", 12.0f, &AdUnitIds::Banner_Id, kBannerView, false, false, false},
};

}  // namespace

namespace {
template <std::size_t... I>
std::array<AdFormatSlot, kAdSlotCount> SlotsOf(std::index_sequence<I...>) {
  static_assert(sizeof...(I) == std::size(kRows));
  return {AdFormatSlot(kRows[I])...};
}
}  // namespace

GoogleAdMobController::GoogleAdMobController() : slots_(SlotsOf(std::make_index_sequence<kAdSlotCount>())) {
  for (int i = 0; i < kAdSlotCount; ++i) assert(static_cast<int>(kRows[i].slot) == i);  // rows in AdSlot order
}

template <class Ad>
static std::shared_ptr<Ad> AdOf(const AdFormatSlot& s) {
  return std::static_pointer_cast<Ad>(s.ad);
}
std::shared_ptr<ads::BannerView> GoogleAdMobController::bannerView() const {
  return AdOf<ads::BannerView>(slot(AdSlot::Banner));
}
std::shared_ptr<ads::InterstitialAd> GoogleAdMobController::interstitialAd() const {
  return AdOf<ads::InterstitialAd>(slot(AdSlot::Interstitial));
}
std::shared_ptr<ads::InterstitialAd> GoogleAdMobController::interstitalAdOT() const {
  return AdOf<ads::InterstitialAd>(slot(AdSlot::InterstitialOnlyText));
}
std::shared_ptr<ads::RewardedAd> GoogleAdMobController::rewardedAd() const {
  return AdOf<ads::RewardedAd>(slot(AdSlot::Rewarded));
}
std::shared_ptr<ads::RewardedInterstitialAd> GoogleAdMobController::rewardedInterstitialAd() const {
  return AdOf<ads::RewardedInterstitialAd>(slot(AdSlot::RewardedInterstitial));
}

// --------------------------------------------------------------------------------- the common state machine

void GoogleAdMobController::DoAction(AdSlot id) {
  AdFormatSlot& s = slot(id);
  switch (s.state) {
    case eEventResult::none:
    case eEventResult::failed:
    case eEventResult::closed:
    case eEventResult::failedToLoad:
    case eEventResult::failedToShow:
      s.state = eEventResult::requested;
      Request(id);
      break;
    case eEventResult::loaded:
    case eEventResult::rewarded:
    case eEventResult::opening:
    case eEventResult::requested:
      break;
  }
}

void GoogleAdMobController::Request(AdSlot id) {
  AdFormatSlot& s = slot(id);
  if (disableAds) {
    if (!s.row.offKeepsState) s.state = eEventResult::none;
    s.askedWhileOff = true;
    return;
  }
  s.loading = true;
  s.row.sdk.load(*this, s, AdUnitIds::ForRunningPlatform().*s.row.unit, CreateAdRequest());
}

void GoogleAdMobController::OnAd(AdSlot id, std::string_view event) {
  AdFormatSlot& s = slot(id);
  if (event == "FailedToLoad") {
    s.loading = false;
    s.state = eEventResult::failedToLoad;
    // One pending retry per format: a second failure re-arms it rather than adding another.
    CancelInvoke(s.row.action);
    Invoke(s.row.action, s.row.retryDelay, [this, id] { DoAction(id); });
    return;
  }
  if (event == "FailedToShow") {
    s.state = eEventResult::failedToShow;
  } else if (event == "Closed") {
    s.state = eEventResult::closed;
  } else if (event == "Opening") {
    s.state = eEventResult::opening;
  } else if (event == "Loaded") {
    s.loading = false;
    s.state = eEventResult::loaded;
  } else if (event == "Rewarded" && s.row.rewards) {
    s.state = eEventResult::none;
    RewardedNotifies.Invoke(id);
  }
  DoAction(id);
}

void GoogleAdMobController::Show(AdSlot id, std::optional<AdPosition> position) {
  AdFormatSlot& s = slot(id);
  if (!s.row.rewards) {
    if (s.ad && s.row.sdk.ready(s))
      s.row.sdk.show(*this, s, position);
    else
      DoAction(id);  // only starts a load: the ad is not shown when it arrives
    return;
  }
  if (!s.ad) {
    ToastNotifies.Invoke(s.loading ? kOnItsWayToast : kNotReadyToast);
    return;
  }
  // A rewarded ad still loading would fail to show, and that failure starts its load over: every impatient tap
  // would then throw the coming ad away. The load is left to finish and the player told it is coming.
  if (s.state == eEventResult::requested && !s.row.sdk.ready(s)) {
    ToastNotifies.Invoke(kOnItsWayToast);
    return;
  }
  s.row.sdk.show(*this, s, position);
}

void GoogleAdMobController::Destroy(AdSlot id) {
  AdFormatSlot& s = slot(id);
  if (s.ad) s.row.sdk.destroy(*this, s);
}

std::function<void()> GoogleAdMobController::EventTo(AdSlot id, const char* event) {
  return [self = Self(this), id, event] {
    if (GoogleAdMobController* c = self.get()) c->OnAd(id, event);
  };
}

std::function<void()> GoogleAdMobController::HandedOverTo(AdSlot id, const char* event) {
  return [self = Self(this), id, event] {
    ads::NextFrame::Post([self, id, event] {
      if (GoogleAdMobController* c = self.get()) c->OnAd(id, event);
    });
  };
}

// ------------------------------------------------------------------------------------------------ banner

bool GoogleAdMobController::HasBannerView() const { return slot(AdSlot::Banner).ad != nullptr; }

bool GoogleAdMobController::IsBannerWanted() const {
  const auto view = bannerView();
  return isBannerVisible || (view && !view->IsDestroyed() && resultBanner != eEventResult::none);
}

// ----------------------------------------------------------------------------------------------- app open

void GoogleAdMobController::RequestAndLoadAppOpenAd() {
  if (disableAds) return;
  ads::AppOpenAd::Load(AdUnitIds::ForRunningPlatform().OpenAd_Id, ads::ScreenOrientation::Portrait, CreateAdRequest(),
                       [self = Self(this)](std::shared_ptr<ads::AppOpenAd> ad, std::optional<ads::AdError> error) {
                         // An ad from an earlier load stays in place when this one fails.
                         if (error || !ad) return;  // no retry
                         ads::NextFrame::Post([self, ad] {
                           if (GoogleAdMobController* c = self.get()) c->appOpenAd = ad;
                         });
                       });
}

void GoogleAdMobController::ShowAppOpenAd() {
  // Each resume comes through here, so having no ad is an ordinary case: nothing is shown,
  // requested or reported to the player.
  if (isShowingAppOpenAd || !appOpenAd) return;
  using Step = void (*)(GoogleAdMobController&, const std::shared_ptr<ads::AppOpenAd>&);
  // The SDK raises these on its own thread; each step runs on the main thread, while this controller lives.
  auto onMain = [self = Self(this), shown = std::weak_ptr<ads::AppOpenAd>(appOpenAd)](Step step) {
    // The ad stores these handlers, so they hold it weakly; a shared pointer would make the ad own
    // itself and never be freed. If the ad is gone when the step runs, lock gives null and the
    // step must cope with that.
    return [self, shown, step] {
      ads::NextFrame::Post([self, shown, step] {
        if (GoogleAdMobController* c = self.get()) step(*c, shown.lock());
      });
    };
  };
  // Being static constexpr, this can be named in the lambda below without a capture; a capturing
  // lambda would not convert to Step.
  static constexpr Step forget = [](GoogleAdMobController& c, const std::shared_ptr<ads::AppOpenAd>& ad) {
    // Cleared even when the ad no longer exists, otherwise the flag would block every later
    // app-open ad.
    c.isShowingAppOpenAd = false;
    if (!ad) return;
    ad->Destroy();
    // A newer ad may have been stored while this one was on screen. If A closes after B was
    // loaded, A is destroyed and B stays for the next resume.
    if (c.appOpenAd == ad) c.appOpenAd.reset();
  };
  appOpenAd->OnAdFullScreenContentClosed += onMain([](GoogleAdMobController& c, const std::shared_ptr<ads::AppOpenAd>& ad) {
    eng::Log("AppOpenAd dismissed.");
    forget(c, ad);
  });
  // A failed show needs the same cleanup as a dismissal, only without the log line. Neither
  // requests another ad; that happens in StartAds.
  auto failed = onMain(forget);
  appOpenAd->OnAdFullScreenContentFailed += [failed](const ads::AdError&) { failed(); };
  appOpenAd->OnAdFullScreenContentOpened += onMain([](GoogleAdMobController& c, const std::shared_ptr<ads::AppOpenAd>&) {
    // Set when the SDK reports the ad on screen, not when Show is called, so a show that fails
    // never sets it.
    c.isShowingAppOpenAd = true;
    eng::Log("AppOpenAd presented.");
  });
  appOpenAd->OnAdImpressionRecorded += onMain([](GoogleAdMobController&, const std::shared_ptr<ads::AppOpenAd>&) {
    eng::Log("AppOpenAd recorded an impression.");
  });
  appOpenAd->Show();
}

// The exact opposite of the early return in ShowAppOpenAd; the two conditions must change
// together.
bool GoogleAdMobController::IsOpenAdAvailable() const { return !isShowingAppOpenAd && appOpenAd != nullptr; }
