#include "services/GoogleAdMobController.h"

#include <utility>

#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/SdkThread.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "services/OrvoBridge.h"
#include "services/OrvoSettings.h"

namespace {

using Self = eng::Ref<GoogleAdMobController>;

/// An outside text (a server's error message) cut to a length fit for one log line.
std::string Clip(std::string_view text) {
  constexpr size_t kMax = 200;
  return text.size() > kMax ? std::string(text.substr(0, kMax)) + "..." : std::string(text);
}

}  // namespace

AdUnitIds AdUnitIds::ForRunningPlatform() {
  const std::string platform = eng::Settings::Get("adsPlatform", "android") == "ios" ? "ios_" : "android_";
  auto unit = [&](const char* field) { return eng::Settings::Get(platform + field); };
  return {unit("App_Id"),
          unit("Banner_Id"),
          unit("Interstitial_Id"),
          unit("Interstitial_Id_Only_Text"),
          unit("Rewarded_Interstitial_Id"),
          unit("Rewarded_Id"),
          unit("OpenAd_Id")};
}

void AddAdServices(eng::Runtime& runtime) {
  if (GoogleAdMobController* c = GoogleAdMobController::instance.get(); c && &c->runtime() == &runtime) return;
  runtime.Build([&] {
    eng::SceneObject& o = runtime.CreateObject("GoogleAdMobController");
    auto& controller = o.AddComponent<GoogleAdMobController>();
    controller.bannerPos = eng::Settings::Get("adsBannerPosition", "Bottom") == "Top" ? AdPosition::Top
                                                                                      : AdPosition::Bottom;
    o.AddComponent<ads::AdOverlay>();
  });
}

// ------------------------------------------------------------------------------------------------ lifecycle

void GoogleAdMobController::Awake() {
  instance = this;
  gameObject().DontDestroyOnLoad();
}

void GoogleAdMobController::OnEnable() {
  OrvoSettings::GameSettingsFetchNotifies.Add(*this, [this](std::string_view m) { ServerCallBack(m); });
}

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
    CancelInvoke("DoBannerAction");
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
  // A rewarded interstitial asked for while ads were off was never loaded; it is asked for again now.
  if (resultIRV == eEventResult::requested && !irvLoading_) resultIRV = eEventResult::none;
  // The first loads start without waiting for the adapters.
  DoActionInt();
  DoActionRV();
  DoActionIRV();
  DoActionIntOT();
  RequestAndLoadAppOpenAd();
  // A screen that asked for its banner before the settings came (or while they kept ads off) gets it now.
  if (std::exchange(bannerAskedWhileOff_, false)) DoBannerAction();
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

// --------------------------------------------------------------------------------- the common state machine

void GoogleAdMobController::DoAction(eEventResult& state, void (GoogleAdMobController::*request)()) {
  switch (state) {
    case eEventResult::none:
    case eEventResult::failed:
    case eEventResult::closed:
    case eEventResult::failedToLoad:
    case eEventResult::failedToShow:
      state = eEventResult::requested;
      (this->*request)();
      break;
    case eEventResult::loaded:
    case eEventResult::rewarded:
    case eEventResult::opening:
    case eEventResult::requested:
      break;
  }
}

void GoogleAdMobController::DoBannerAction() { DoAction(resultBanner, &GoogleAdMobController::RequestBannerAd); }
void GoogleAdMobController::DoActionInt() { DoAction(resultInt, &GoogleAdMobController::RequestAndLoadInterstitialAd); }
void GoogleAdMobController::DoActionIntOT() {
  DoAction(resultIntOT, &GoogleAdMobController::RequestAndLoadInterstitialAdOnlyText);
}
void GoogleAdMobController::DoActionRV() { DoAction(resultRV, &GoogleAdMobController::RequestAndLoadRewardedAd); }
void GoogleAdMobController::DoActionIRV() {
  DoAction(resultIRV, &GoogleAdMobController::RequestAndLoadRewardedInterstitialAd);
}

void GoogleAdMobController::HandleEvent(eEventResult& state, std::string_view event, const char* actionName,
                                        float retryDelay, void (GoogleAdMobController::*action)(),
                                        void (*rewarded)()) {
  if (event == "FailedToLoad") {
    state = eEventResult::failedToLoad;
    // One pending retry per format: a second failure re-arms it rather than adding another.
    CancelInvoke(actionName);
    Invoke(actionName, retryDelay, [this, action] { (this->*action)(); });
    return;
  }
  if (event == "FailedToShow") {
    state = eEventResult::failedToShow;
  } else if (event == "Closed") {
    state = eEventResult::closed;
  } else if (event == "Opening") {
    state = eEventResult::opening;
  } else if (event == "Loaded") {
    state = eEventResult::loaded;
  } else if (event == "Rewarded" && rewarded) {
    state = eEventResult::none;
    rewarded();
  }
  (this->*action)();
}

void GoogleAdMobController::OnAdBanner(std::string_view event) {
  HandleEvent(resultBanner, event, "DoBannerAction", kBannerRetryDelay, &GoogleAdMobController::DoBannerAction,
              nullptr);
}
void GoogleAdMobController::OnAdInt(std::string_view event) {
  HandleEvent(resultInt, event, "DoActionInt", kInterstitialRetryDelay, &GoogleAdMobController::DoActionInt, nullptr);
}
void GoogleAdMobController::OnAdIntOT(std::string_view event) {
  HandleEvent(resultIntOT, event, "DoActionIntOT", kInterstitialOnlyTextRetryDelay,
              &GoogleAdMobController::DoActionIntOT, nullptr);
}
void GoogleAdMobController::OnAdRV(std::string_view event) {
  HandleEvent(resultRV, event, "DoActionRV", kRewardedRetryDelay, &GoogleAdMobController::DoActionRV,
              &OrvoBridge::CallBackRewarded);
}
void GoogleAdMobController::OnAdIRV(std::string_view event) {
  HandleEvent(resultIRV, event, "DoActionIRV", kRewardedInterstitialRetryDelay, &GoogleAdMobController::DoActionIRV,
              &OrvoBridge::CallBackIRewarded);
}

std::function<void()> GoogleAdMobController::EventTo(Handler handler, const char* event) {
  return [self = Self(this), handler, event] {
    if (GoogleAdMobController* c = self.get()) (c->*handler)(event);
  };
}

std::function<void()> GoogleAdMobController::HandedOverTo(Handler handler, const char* event) {
  return [self = Self(this), handler, event] {
    ads::NextFrame::Post([self, handler, event] {
      if (GoogleAdMobController* c = self.get()) (c->*handler)(event);
    });
  };
}

void GoogleAdMobController::NotReady() { OrvoBridge::ToastMessage(kNotReadyToast); }

// ------------------------------------------------------------------------------------------------ banner

void GoogleAdMobController::RequestBannerAd() {
  if (disableAds) {
    resultBanner = eEventResult::none;
    bannerAskedWhileOff_ = true;
    return;
  }
  if (bannerView) bannerView->Destroy();
  bannerView = std::make_shared<ads::BannerView>(AdUnitIds::ForRunningPlatform().Banner_Id, ads::AdSize::Banner(),
                                                 bannerPos);
  bannerView->OnBannerAdLoaded += EventTo(&GoogleAdMobController::OnAdBanner, "Loaded");
  auto failed = EventTo(&GoogleAdMobController::OnAdBanner, "FailedToLoad");
  bannerView->OnBannerAdLoadFailed += [failed](const ads::AdError&) { failed(); };
  bannerView->OnAdFullScreenContentOpened += EventTo(&GoogleAdMobController::OnAdBanner, "Opening");
  bannerView->OnAdFullScreenContentClosed += EventTo(&GoogleAdMobController::OnAdBanner, "Closed");
  bannerView->LoadAd(CreateAdRequest());
}

void GoogleAdMobController::ShowBanner() {
  if (bannerView && resultBanner == eEventResult::loaded) {
    isBannerVisible = true;
    bannerView->Show();
  } else {
    DoBannerAction();
  }
}

void GoogleAdMobController::ShowBanner(AdPosition position) {
  if (bannerView && resultBanner == eEventResult::loaded) {
    isBannerVisible = true;
    bannerView->Show();
    bannerView->SetPosition(position);
  } else {
    DoBannerAction();
  }
}

void GoogleAdMobController::DestroyBannerAd() {
  if (!bannerView) return;
  isBannerVisible = false;
  resultBanner = eEventResult::none;
  bannerView->Destroy();
}

bool GoogleAdMobController::HasBannerView() const { return bannerView != nullptr; }

bool GoogleAdMobController::IsBannerWanted() const {
  return isBannerVisible || (bannerView && !bannerView->IsDestroyed() && resultBanner != eEventResult::none);
}

// ------------------------------------------------------------------------------------------ interstitials

void GoogleAdMobController::RequestInterstitial(std::shared_ptr<ads::InterstitialAd>& slot, eEventResult& state,
                                                const std::string& unitId, Handler onEvent) {
  if (disableAds) {
    state = eEventResult::none;
    return;
  }
  if (slot) slot->Destroy();
  slot = std::make_shared<ads::InterstitialAd>(unitId);
  slot->OnAdLoaded += EventTo(onEvent, "Loaded");
  auto failed = EventTo(onEvent, "FailedToLoad");
  slot->OnAdFailedToLoad += [failed](const ads::AdError&) { failed(); };
  slot->OnAdOpening += EventTo(onEvent, "Opening");
  slot->OnAdClosed += EventTo(onEvent, "Closed");
  slot->LoadAd(CreateAdRequest());
}

void GoogleAdMobController::RequestAndLoadInterstitialAd() {
  RequestInterstitial(interstitialAd, resultInt, AdUnitIds::ForRunningPlatform().Interstitial_Id,
                      &GoogleAdMobController::OnAdInt);
}

void GoogleAdMobController::RequestAndLoadInterstitialAdOnlyText() {
  RequestInterstitial(interstitalAdOT, resultIntOT, AdUnitIds::ForRunningPlatform().Interstitial_Id_Only_Text,
                      &GoogleAdMobController::OnAdIntOT);
}

void GoogleAdMobController::ShowInterstitialAd() {
  if (interstitialAd && interstitialAd->IsLoaded())
    interstitialAd->Show();
  else
    DoActionInt();
}

void GoogleAdMobController::ShowInterstitialAdOnlyText() {
  if (interstitalAdOT && interstitalAdOT->IsLoaded())
    interstitalAdOT->Show();
  else
    DoActionIntOT();
}

void GoogleAdMobController::DestroyInterstitialAd() {
  if (interstitialAd) interstitialAd->Destroy();
}

void GoogleAdMobController::DestroyInterstitialAdOnlyText() {
  if (interstitalAdOT) interstitalAdOT->Destroy();
}

// -------------------------------------------------------------------------------------------- rewarded video

void GoogleAdMobController::RequestAndLoadRewardedAd() {
  if (disableAds) {
    resultRV = eEventResult::none;
    return;
  }
  // The previous video is replaced, not destroyed.
  rewardedAd = std::make_shared<ads::RewardedAd>(AdUnitIds::ForRunningPlatform().Rewarded_Id);
  rewardedAd->OnAdLoaded += EventTo(&GoogleAdMobController::OnAdRV, "Loaded");
  auto failedToLoad = EventTo(&GoogleAdMobController::OnAdRV, "FailedToLoad");
  rewardedAd->OnAdFailedToLoad += [failedToLoad](const ads::AdError&) { failedToLoad(); };
  rewardedAd->OnAdOpening += EventTo(&GoogleAdMobController::OnAdRV, "Opening");
  auto failedToShow = EventTo(&GoogleAdMobController::OnAdRV, "FailedToShow");
  rewardedAd->OnAdFailedToShow += [failedToShow](const ads::AdError&) { failedToShow(); };
  rewardedAd->OnAdClosed += EventTo(&GoogleAdMobController::OnAdRV, "Closed");
  auto rewarded = EventTo(&GoogleAdMobController::OnAdRV, "Rewarded");
  rewardedAd->OnUserEarnedReward += [rewarded](const ads::Reward&) { rewarded(); };
  rewardedAd->LoadAd(CreateAdRequest());
}

void GoogleAdMobController::ShowRewardedAd() {
  if (!rewardedAd) {
    NotReady();
    return;
  }
  // A video still loading would fail to show, and that failure starts its load over: every impatient tap
  // would then throw the coming video away. The load is left to finish and the player told it is coming.
  if (resultRV == eEventResult::requested && !rewardedAd->IsLoaded()) {
    OrvoBridge::ToastMessage(kOnItsWayToast);
    return;
  }
  rewardedAd->Show();
}

// ------------------------------------------------------------------------------------ rewarded interstitial

void GoogleAdMobController::RequestAndLoadRewardedInterstitialAd() {
  if (disableAds) return;
  irvLoading_ = true;
  // Everything the SDK reports here arrives on its own thread and is handed to the main thread before it acts.
  ads::RewardedInterstitialAd::Load(
      AdUnitIds::ForRunningPlatform().Rewarded_Interstitial_Id, CreateAdRequest(),
      [self = Self(this)](std::shared_ptr<ads::RewardedInterstitialAd> ad, std::optional<ads::AdError> error) {
        ads::NextFrame::Post([self, ad, failed = error.has_value()] {
          GoogleAdMobController* c = self.get();
          if (!c) return;
          c->irvLoading_ = false;
          if (failed || !ad) {
            c->OnAdIRV("FailedToLoad");
            return;
          }
          c->rewardedInterstitialAd = ad;
          c->OnAdIRV("Loaded");
          ad->OnAdFullScreenContentOpened += c->HandedOverTo(&GoogleAdMobController::OnAdIRV, "Opening");
          auto emptyThen = [self](const char* event) {
            return [self, event] {
              ads::NextFrame::Post([self, event] {
                if (GoogleAdMobController* c = self.get()) {
                  c->rewardedInterstitialAd.reset();
                  c->OnAdIRV(event);
                }
              });
            };
          };
          ad->OnAdFullScreenContentClosed += emptyThen("Closed");
          auto failedToShow = emptyThen("FailedToShow");
          ad->OnAdFullScreenContentFailed += [failedToShow](const ads::AdError&) { failedToShow(); };
        });
      });
}

void GoogleAdMobController::ShowRewardedInterstitialAd() {
  if (!rewardedInterstitialAd) {
    if (irvLoading_) OrvoBridge::ToastMessage(kOnItsWayToast);
    else NotReady();
    return;
  }
  auto rewarded = HandedOverTo(&GoogleAdMobController::OnAdIRV, "Rewarded");
  rewardedInterstitialAd->Show([rewarded](const ads::Reward&) { rewarded(); });
}

// ----------------------------------------------------------------------------------------------- app open

void GoogleAdMobController::RequestAndLoadAppOpenAd() {
  if (disableAds) return;
  ads::AppOpenAd::Load(AdUnitIds::ForRunningPlatform().OpenAd_Id, ads::ScreenOrientation::Portrait, CreateAdRequest(),
                       [self = Self(this)](std::shared_ptr<ads::AppOpenAd> ad, std::optional<ads::AdError> error) {
                         if (error || !ad) return;  // no retry
                         ads::NextFrame::Post([self, ad] {
                           if (GoogleAdMobController* c = self.get()) c->appOpenAd = ad;
                         });
                       });
}

void GoogleAdMobController::ShowAppOpenAd() {
  if (isShowingAppOpenAd || !appOpenAd) return;
  using Step = void (*)(GoogleAdMobController&, const std::shared_ptr<ads::AppOpenAd>&);
  // The SDK raises these on its own thread; each step runs on the main thread, while this controller lives.
  auto onMain = [self = Self(this), shown = std::weak_ptr<ads::AppOpenAd>(appOpenAd)](Step step) {
    return [self, shown, step] {
      ads::NextFrame::Post([self, shown, step] {
        if (GoogleAdMobController* c = self.get()) step(*c, shown.lock());
      });
    };
  };
  static constexpr Step forget = [](GoogleAdMobController& c, const std::shared_ptr<ads::AppOpenAd>& ad) {
    c.isShowingAppOpenAd = false;
    if (!ad) return;
    ad->Destroy();
    if (c.appOpenAd == ad) c.appOpenAd.reset();
  };
  appOpenAd->OnAdFullScreenContentClosed += onMain([](GoogleAdMobController& c, const std::shared_ptr<ads::AppOpenAd>& ad) {
    eng::Log("AppOpenAd dismissed.");
    forget(c, ad);
  });
  auto failed = onMain(forget);
  appOpenAd->OnAdFullScreenContentFailed += [failed](const ads::AdError&) { failed(); };
  appOpenAd->OnAdFullScreenContentOpened += onMain([](GoogleAdMobController& c, const std::shared_ptr<ads::AppOpenAd>&) {
    c.isShowingAppOpenAd = true;
    eng::Log("AppOpenAd presented.");
  });
  appOpenAd->OnAdImpressionRecorded += onMain([](GoogleAdMobController&, const std::shared_ptr<ads::AppOpenAd>&) {
    eng::Log("AppOpenAd recorded an impression.");
  });
  appOpenAd->Show();
}

bool GoogleAdMobController::IsOpenAdAvailable() const { return !isShowingAppOpenAd && appOpenAd != nullptr; }
