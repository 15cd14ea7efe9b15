/*
 * Implements five ad formats on top of the SDK's loader and the full-screen overlay. A load goes
 * to AdSdk::StartLoad and returns through a callback that owns the ad. A show checks the ad's own
 * state, then the SDK's ShowFails, and then hands the overlay a FullScreenContent whose callbacks
 * raise the ad's events on the right thread. Each of these steps can end the show with an error
 * event instead.
 */
#include "platform/ads/AdFormats.h"

#include <utility>

#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdSdk.h"
#include "platform/core/Runtime.h"

namespace ads {

namespace {

using Kind = FullScreenContent::Kind;

// Looked up at each use because an overlay belongs to one runtime; Ensure builds another when the
// current runtime has none.
AdOverlay& Overlay() { return AdOverlay::Ensure(eng::Runtime::Current()); }

/// Raises an event on the SDK thread at the current simulated time (the formats whose events come off the main
/// thread).
template <class Fn>
void OnSdkThread(Fn fn) {
  AdSdk& sdk = AdSdk::Current();
  sdk.thread().Post(sdk.now(), std::move(fn));
}

/// Starts a load whose result the SDK raises on the main thread. The ad the callback holds stays alive until then,
/// even when its owner has dropped it.
void LoadThenOnMain(AdFormat format, const std::string& unitId, const AdRequest& request,
                    std::function<void(const std::optional<AdError>&)> finished) {
  AdSdk::Current().StartLoad(format, unitId, request, [finished = std::move(finished)](std::optional<AdError> error) {
    // The handler and the error are copied into the posted task, so they outlive the SDK callback
    // that posts them.
    NextFrame::Post([finished, error] { finished(error); });
  });
}

const AdError kNotReady{kErrorNotReady, "The ad is not ready to be shown."};
const AdError kShowFailed{kErrorInternal, "The ad failed to show."};
const AdError kAlreadyShowing{kErrorAlreadyShowing, "An ad is already showing."};

}  // namespace

// ------------------------------------------------------------------------------------------------ banner

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : unitId_(std::move(unitId)), size_(size), position_(position) {}

void BannerView::LoadAd(const AdRequest& request) {
  if (destroyed_) return;
  // Each call takes a new number. If load 1 answers after load 2 has begun, its 1 no longer equals
  // loadGeneration_ (2) and the result is dropped without an event.
  const int generation = ++loadGeneration_;
  LoadThenOnMain(AdFormat::Banner, unitId_, request, [self = shared_from_this(), generation](const auto& error) {
    if (self->destroyed_ || generation != self->loadGeneration_) return;
    if (error) return self->OnBannerAdLoadFailed.Raise(*error);
    self->loaded_ = true;
    // A view that is loaded again keeps its strip, since AddBanner returns early for a view it
    // already has.
    Overlay().AddBanner(self);
    self->OnBannerAdLoaded.Raise();
  });
}

// Show, Hide, Destroy and SetPosition only write state. The overlay reads it in its Update and
// then shows, hides, moves or removes the strip.
void BannerView::Show() { hidden_ = false; }
void BannerView::Hide() { hidden_ = true; }
void BannerView::Destroy() { destroyed_ = true; }
void BannerView::SetPosition(AdPosition position) { position_ = position; }

// ------------------------------------------------------------------------------------------- interstitial

InterstitialAd::InterstitialAd(std::string unitId) : unitId_(std::move(unitId)) {}

AdFormat InterstitialAd::format() const {
  return AdSdk::Current().IsTextOnlyUnit(unitId_) ? AdFormat::TextInterstitial : AdFormat::Interstitial;
}

void InterstitialAd::LoadAd(const AdRequest& request) {
  // A call made while a load is on its way is dropped without an event. The flag is cleared before
  // the handlers run, so a failure handler can call LoadAd again.
  if (destroyed_ || loading_) return;
  loading_ = true;
  LoadThenOnMain(format(), unitId_, request, [self = shared_from_this()](const auto& error) {
    if (self->destroyed_) return;
    self->loading_ = false;
    if (error) return self->OnAdFailedToLoad.Raise(*error);
    self->loaded_ = true;
    self->OnAdLoaded.Raise();
  });
}

void InterstitialAd::Show() {
  auto self = shared_from_this();
  // Failures go through NextFrame like the other events, so a caller handles them in its event
  // handler and not as a result of Show itself.
  auto fail = [self](AdError e) { NextFrame::Post([self, e] { self->OnAdFailedToShow.Raise(e); }); };
  if (!IsLoaded()) return fail(kNotReady);
  if (AdSdk::Current().ShowFails(format())) return fail(kShowFailed);
  // The callbacks below hold self, so the ad lives as long as the overlay keeps this content, even
  // if its owner lets go of it.
  FullScreenContent c;
  c.kind = format() == AdFormat::TextInterstitial ? Kind::TextInterstitial : Kind::Interstitial;
  c.unitId = unitId_;
  c.opened = [self] { NextFrame::Post([self] { self->OnAdOpening.Raise(); }); };
  c.closed = [self] { NextFrame::Post([self] { self->OnAdClosed.Raise(); }); };
  if (!Overlay().Present(std::move(c))) return fail(kAlreadyShowing);
  // Cleared only after the overlay has accepted the content, so an ad refused with kAlreadyShowing
  // stays loaded and can be shown later.
  loaded_ = false;
}

void InterstitialAd::Destroy() { destroyed_ = true; }

// --------------------------------------------------------------------------------------------- rewarded

RewardedAd::RewardedAd(std::string unitId) : unitId_(std::move(unitId)) {}

void RewardedAd::LoadAd(const AdRequest& request) {
  LoadThenOnMain(AdFormat::Rewarded, unitId_, request, [self = shared_from_this()](const auto& error) {
    if (error) return self->OnAdFailedToLoad.Raise(*error);
    self->loaded_ = true;
    self->OnAdLoaded.Raise();
  });
}

void RewardedAd::Show() {
  auto self = shared_from_this();
  auto fail = [self](AdError e) { NextFrame::Post([self, e] { self->OnAdFailedToShow.Raise(e); }); };
  if (!loaded_) return fail(kNotReady);
  if (AdSdk::Current().ShowFails(AdFormat::Rewarded)) return fail(kShowFailed);
  FullScreenContent c;
  c.kind = Kind::RewardedVideo;
  c.unitId = unitId_;
  c.opened = [self] { NextFrame::Post([self] { self->OnAdOpening.Raise(); }); };
  // The overlay calls earned before closed, so the reward is posted ahead of the close event.
  c.earned = [self] { NextFrame::Post([self] { self->OnUserEarnedReward.Raise(Reward{}); }); };
  c.closed = [self] { NextFrame::Post([self] { self->OnAdClosed.Raise(); }); };
  if (!Overlay().Present(std::move(c))) return fail(kAlreadyShowing);
  loaded_ = false;
}

// ---------------------------------------------------------------------------------- rewarded interstitial

RewardedInterstitialAd::RewardedInterstitialAd(std::string unitId) : unitId_(std::move(unitId)) {}

void RewardedInterstitialAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback onDone) {
  // The ad is made on the main thread and handed to the callback on the SDK thread.
  auto ad = std::make_shared<RewardedInterstitialAd>(unitId);
  // The callback owns the new ad. After a failed load nothing else refers to it, so it goes away
  // with the callback.
  AdSdk::Current().StartLoad(AdFormat::RewardedInterstitial, unitId, request,
                             [ad, onDone = std::move(onDone)](std::optional<AdError> error) {
                               if (error)
                                 onDone(nullptr, error);
                               else
                                 onDone(ad, std::nullopt);
                             });
}

void RewardedInterstitialAd::Show(std::function<void(Reward)> onReward) {
  auto self = shared_from_this();
  auto fail = [self](AdError e) { OnSdkThread([self, e] { self->OnAdFullScreenContentFailed.Raise(e); }); };
  // There is no loaded flag to test: Load hands out an ad only after success, so CanShowAd asks
  // just whether it was shown or destroyed.
  if (!CanShowAd()) return fail(kNotReady);
  if (AdSdk::Current().ShowFails(AdFormat::RewardedInterstitial)) return fail(kShowFailed);
  FullScreenContent c;
  c.kind = Kind::RewardedVideo;
  c.unitId = unitId_;
  c.opened = [self] { OnSdkThread([self] { self->OnAdFullScreenContentOpened.Raise(); }); };
  c.earned = [onReward] {
    // An empty onReward is accepted; without this test the SDK thread would call an empty
    // std::function, which throws.
    if (onReward) OnSdkThread([onReward] { onReward(Reward{}); });
  };
  c.closed = [self] { OnSdkThread([self] { self->OnAdFullScreenContentClosed.Raise(); }); };
  if (!Overlay().Present(std::move(c))) return fail(kAlreadyShowing);
  // Nothing sets this back, so each ad object is shown once, and a second Show fails with
  // kNotReady. Another showing needs another Load.
  shown_ = true;
}

// ------------------------------------------------------------------------------------------------ app open

AppOpenAd::AppOpenAd(std::string unitId, ScreenOrientation orientation)
    : unitId_(std::move(unitId)), orientation_(orientation) {}

void AppOpenAd::Load(const std::string& unitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback onDone) {
  auto ad = std::make_shared<AppOpenAd>(unitId, orientation);
  AdSdk::Current().StartLoad(AdFormat::AppOpen, unitId, request,
                             [ad, onDone = std::move(onDone)](std::optional<AdError> error) {
                               if (error)
                                 onDone(nullptr, error);
                               else
                                 onDone(ad, std::nullopt);
                             });
}

void AppOpenAd::Show() {
  auto self = shared_from_this();
  // Everything here is posted to the SDK thread, failures included, so one set of handlers deals
  // with one thread only.
  auto fail = [self](AdError e) { OnSdkThread([self, e] { self->OnAdFullScreenContentFailed.Raise(e); }); };
  if (!CanShowAd()) return fail(kNotReady);
  if (AdSdk::Current().ShowFails(AdFormat::AppOpen)) return fail(kShowFailed);
  FullScreenContent c;
  c.kind = Kind::AppOpen;
  c.unitId = unitId_;
  c.opened = [self] { OnSdkThread([self] { self->OnAdFullScreenContentOpened.Raise(); }); };
  // The overlay calls this straight after opened, so the impression is posted second.
  c.impression = [self] { OnSdkThread([self] { self->OnAdImpressionRecorded.Raise(); }); };
  c.closed = [self] { OnSdkThread([self] { self->OnAdFullScreenContentClosed.Raise(); }); };
  if (!Overlay().Present(std::move(c))) return fail(kAlreadyShowing);
  shown_ = true;
}

}  // namespace ads
