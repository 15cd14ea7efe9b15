#include "services/GoogleAdMobController.h"

#include "platform/core/SceneObject.h"

void GoogleAdMobController::Awake() {
  instance = this;
  gameObject().DontDestroyOnLoad();
}

void GoogleAdMobController::ShowBanner() {}
void GoogleAdMobController::ShowBanner(AdPosition) {}
void GoogleAdMobController::DestroyBannerAd() { isBannerVisible = false; }
bool GoogleAdMobController::HasBannerView() const { return false; }
void GoogleAdMobController::ShowInterstitialAd() {}
void GoogleAdMobController::ShowInterstitialAdOnlyText() {}
void GoogleAdMobController::ShowRewardedAd() {}
void GoogleAdMobController::ShowRewardedInterstitialAd() {}
void GoogleAdMobController::ShowAppOpenAd() {}
bool GoogleAdMobController::IsOpenAdAvailable() const { return false; }
