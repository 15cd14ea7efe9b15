/*
 * Forwards static calls from the game to the live ad controller or the overlay, and keeps the
 * little state that must outlast a single call. Interstitial requests go through one shared time
 * gap, whose length comes from the remote settings record. A rewarded request stores its callback
 * before asking for the ad. The controller's reward event then comes back through the listeners
 * that Controller() attaches and runs whichever callback was stored last.
 */
#include "services/OrvoBridge.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/device/Application.h"
#include "services/GoogleAdMobController.h"
#include "services/OrvoSettings.h"
#include "services/OrvoUI.h"

namespace {
/// The controller the facade hears rewards and toasts from.
eng::Ref<GoogleAdMobController> heard;

/// The live controller, heard from the first time the facade reaches it: every show that can earn a reward or
/// call for a toast comes through here first.
GoogleAdMobController* Controller() {
  GoogleAdMobController* c = GoogleAdMobController::instance.get();
  // The comparison attaches the listeners once per controller and not on each call; a controller
  // that replaces an earlier one differs from `heard` and gets its own.
  if (c && heard.get() != c) {
    heard = c;
    c->RewardedNotifies.Add(*c, [](AdSlot format) {
      if (format == AdSlot::RewardedInterstitial)
        OrvoBridge::CallBackIRewarded();
      else
        OrvoBridge::CallBackRewarded();
    });
    c->ToastNotifies.Add(*c, [](std::string_view message) { OrvoBridge::ToastMessage(message); });
  }
  return c;
}
OrvoUI* Overlay() { return OrvoUI::instance.get(); }

// Without a running runtime the time reads 0, so the pacing code can still be called.
float Now() { return eng::Runtime::HasCurrent() ? static_cast<float>(eng::Time::time()) : 0.0f; }
}  // namespace

// With firstAdCount back at 0 the next interstitial ignores the gap, and the gap itself stays 0
// until the next settings notification.
void OrvoBridge::ResetForNewRun() {
  lastAdsShownedTime = 0.0f;
  delayInAds = 0.0f;
  firstAdCount = 0;
  callBack = {};
  bigAdCount = 0;
  urlPlayStore.clear();
}

void OrvoBridge::ShowBanner() {
  if (auto* c = Controller()) c->ShowBanner();
}

void OrvoBridge::ShowBanner(ads::AdPosition position) {
  if (auto* c = Controller()) c->ShowBanner(position);
}

void OrvoBridge::HideBanner() {
  if (auto* c = Controller(); c && c->HasBannerView()) c->DestroyBannerAd();
}

bool OrvoBridge::IsBannerVisible() {
  auto* c = Controller();
  return c && c->isBannerVisible;
}

void OrvoBridge::ShowInterstitialAd() { ShowPaced(Interstitial::Plain); }

void OrvoBridge::ShowInterstialAdOnlyText() { ShowPaced(Interstitial::OnlyText); }

void OrvoBridge::ShowPaced(Interstitial kind) {
  const float now = Now();
  // With a last ad at 100 s and a gap of 30 s, a request at 120 s is dropped and one at 130 s
  // passes. A dropped request doesn't move lastAdsShownedTime, so repeated asking never prolongs
  // the wait.
  if (firstAdCount != 0 && now < lastAdsShownedTime + delayInAds) return;
  // Without a controller the counters stay as they are, so the first request once one exists is exempt.
  auto* c = Controller();
  if (!c) return;
  // Counted at the handover, before the controller decides whether it has an ad to show, so a
  // request that merely starts a load uses up the gap too.
  ++firstAdCount;
  lastAdsShownedTime = now;
  if (kind == Interstitial::Plain)
    c->ShowInterstitialAd();
  else
    c->ShowInterstitialAdOnlyText();
}

void OrvoBridge::ShowRewardedVideo(const eng::Object& owner, std::function<void()> reward) {
  // Both rewarded formats share this one slot, and it is replaced even when there is no
  // controller.
  callBack = eng::Action(owner, std::move(reward));
  if (auto* c = Controller()) c->ShowRewardedAd();
}

void OrvoBridge::ShowInterstitialRewardedVideo(const eng::Object& owner, std::function<void()> reward) {
  callBack = eng::Action(owner, std::move(reward));
  if (auto* c = Controller()) c->ShowRewardedInterstitialAd();
}

void OrvoBridge::CallBackRewarded() { callBack(); }

void OrvoBridge::CallBackIRewarded() { callBack(); }

// Not paced: it neither checks the interstitial gap nor restarts it.
void OrvoBridge::ShowOpenAd() {
  if (auto* c = Controller()) c->ShowAppOpenAd();
}

bool OrvoBridge::IsOpenAdAvailable() {
  auto* c = Controller();
  return c && c->IsOpenAdAvailable();
}

// Also true before the settings have switched ads on, because disableAds starts out true. False
// can mean that there is no controller.
bool OrvoBridge::IsAdsDisable() {
  auto* c = Controller();
  return c && c->disableAds;
}

void OrvoBridge::ShowAdvanceAd() {
  // Counts 0, 3 and 6 give the big ad; 1, 2, 4 and 5 give an interstitial. The count advances even
  // if the gap holds the interstitial back or no overlay exists.
  if (bigAdCount % 3 == 0)
    ShowBigAd();
  else
    ShowInterstitialAd();
  ++bigAdCount;
}

void OrvoBridge::ShowBigAd() {
  if (auto* o = Overlay()) o->ShowBigAd();
}

void OrvoBridge::ShowMoreGames() {
  if (auto* o = Overlay()) o->ShowMoreGames();
}

void OrvoBridge::ShowExitAds() {
  if (auto* o = Overlay()) o->ShowExitAd();
}

void OrvoBridge::HideExitAds() {
  if (auto* o = Overlay()) o->ButtonCloseExitPic();
}

void OrvoBridge::ToastMessage(std::string_view message) {
  if (auto* o = Overlay()) o->ShowToastMsg(message);
}

const std::string& OrvoBridge::UrlPlayStore() {
  // An empty setting is not remembered as read: the next call looks it up again.
  if (urlPlayStore.empty()) urlPlayStore = eng::Settings::Get("storePagePrefix");
  return urlPlayStore;
}

void OrvoBridge::Rate() { eng::Application::OpenURL(UrlPlayStore() + eng::Application::identifier()); }

void OrvoBridge::ButtonYouTubeSubscribe() { eng::Application::OpenURL(eng::Settings::Get("channelPageUrl")); }

std::shared_ptr<eng::Sprite> OrvoBridge::ConvertTextureToSprite(const eng::Texture2D& texture) {
  // Textures are RGBA8 without mip levels: a copy is the new texture with every pixel.
  return eng::Sprite::Create(std::make_shared<eng::Texture2D>(texture));
}

std::shared_ptr<eng::Sprite> OrvoBridge::ConvertTextureToSprite(std::shared_ptr<eng::Texture2D> texture) {
  return eng::Sprite::Create(std::move(texture));
}

void OrvoBridge::GameSettingsFetchNotifies(std::string_view /*message*/) {
  // The message is ignored and the record read instead. ShowPaced adds the gap at each request, so
  // a new value also applies to the wait already running.
  delayInAds = static_cast<float>(OrvoSettings::Record().delayInAds);
}

void OrvoBridge::OnEnable() {
  // Registered under this component, which is how OnDisable finds the listener to remove; while
  // disabled, the last gap stays in force.
  OrvoSettings::GameSettingsFetchNotifies.Add(*this, [this](std::string_view m) { GameSettingsFetchNotifies(m); });
}

void OrvoBridge::OnDisable() { OrvoSettings::GameSettingsFetchNotifies.Remove(*this); }
