#include "services/OrvoBridge.h"

#include "platform/core/Runtime.h"

namespace {
// The ad controller publishes itself when its scene object starts; no build has one yet, so every
// forwarding call finds it absent and does nothing, as a scene without the controller does.
bool ControllerPresent() { return false; }

float Now() { return eng::Runtime::HasCurrent() ? static_cast<float>(eng::Time::time()) : 0.0f; }
}  // namespace

void OrvoBridge::ShowBanner() {
  if (!ControllerPresent()) return;
}

void OrvoBridge::ShowInterstitialAd() { ShowPaced(Interstitial::Plain); }

void OrvoBridge::ShowInterstialAdOnlyText() { ShowPaced(Interstitial::OnlyText); }

void OrvoBridge::ShowPaced(Interstitial /*kind*/) {
  const float now = Now();
  if (firstAdCount != 0 && now < lastAdsShownedTime + delayInAds) return;
  // Without a controller the counters stay as they are, so the first request once one exists is exempt.
  if (!ControllerPresent()) return;
  ++firstAdCount;
  lastAdsShownedTime = now;
}
