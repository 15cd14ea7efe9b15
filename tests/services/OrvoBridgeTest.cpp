// The services facade without an ad controller: every call is harmless and the interstitial pacing counters stay
// untouched, so the first request once a controller exists is still exempt from the gap.
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "services/OrvoBridge.h"

namespace {

TEST(OrvoBridgeTest, WithoutAnAdControllerRequestsDoNothingAndLeaveThePacingAlone) {
  eng::Runtime rt;
  OrvoBridge::firstAdCount = 0;
  OrvoBridge::lastAdsShownedTime = 0.0f;
  OrvoBridge::delayInAds = 30.0f;
  OrvoBridge::ShowBanner();
  for (int i = 0; i < 3; ++i) {
    OrvoBridge::ShowInterstialAdOnlyText();
    OrvoBridge::ShowInterstitialAd();
    rt.RunFor(1.0f);
  }
  EXPECT_EQ(OrvoBridge::firstAdCount, 0);
  EXPECT_EQ(OrvoBridge::lastAdsShownedTime, 0.0f);
  OrvoBridge::delayInAds = 0.0f;
}

}  // namespace
