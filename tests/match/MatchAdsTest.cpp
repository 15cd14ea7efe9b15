// The match's ads, heard from the director's events: the banner is asked for when the match kicks off and a
// text-only interstitial comes a second after a goal, over the real match scene with the ad services running.
#include <gtest/gtest.h>

#include "match/MatchFixture.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdSdk.h"
#include "platform/core/Settings.h"
#include "services/GoogleAdMobController.h"
#include "services/OrvoBridge.h"
#include "services/OrvoSettings.h"

namespace matchtest {
namespace {

class MatchAdsTest : public MatchFixture {
 protected:
  void SetUp() override {
    eng::Settings::Load(SOCCER_ASSETS_DIR, "");
    OrvoBridge::ResetForNewRun();
    MatchFixture::SetUp();
    AddAdServices(*runtime);
    ads = GoogleAdMobController::instance.get();
    ASSERT_NE(ads, nullptr);
    // The settings switch ads on before the match's first frame, as after the boot scene.
    auto record = std::make_shared<OrvoBasicGameSettingsData>();
    record->adsVisibility = 1;
    OrvoSettings::basicSettings = record;
    OrvoSettings::GameSettingsFetchNotifies.Invoke("Success");
  }
  void TearDown() override {
    MatchFixture::TearDown();
    OrvoSettings::basicSettings.reset();
    OrvoSettings::GameSettingsFetchNotifies.Clear();
    OrvoBridge::ResetForNewRun();
    eng::Settings::Clear();
  }
  ads::AdSdk& sdk() { return runtime->Get<ads::AdSdk>(); }
  ads::AdOverlay& overlay() { return ads::AdOverlay::Ensure(*runtime); }

  GoogleAdMobController* ads = nullptr;
};

TEST_F(MatchAdsTest, TheKickOffAsksForTheBannerAndAGoalForATextInterstitialASecondLater) {
  EXPECT_EQ(sdk().record(ads::AdFormat::Banner).loads, 0);
  Frames(1);  // the director starts
  EXPECT_EQ(sdk().record(ads::AdFormat::Banner).loads, 1);
  EXPECT_EQ(ads->resultBanner, eEventResult::requested);
  UntilLive();
  ASSERT_EQ(ads->resultIntOT, eEventResult::loaded);
  EXPECT_EQ(sdk().record(ads::AdFormat::Banner).loads, 1) << "one banner a match";

  InGameState_Script& d = director();
  d.score_eq1 += 1;
  d.Goal("You");
  d.timeToChangeState = 2.0f;
  d.state = InGameState::GOAL;
  Seconds(1.0f - 2 * kDt);
  EXPECT_FALSE(overlay().presenting());
  EXPECT_EQ(OrvoBridge::firstAdCount, 0);
  Frames(3);
  ASSERT_TRUE(overlay().presenting());
  EXPECT_EQ(overlay().presentingKind(), ads::FullScreenContent::Kind::TextInterstitial);
  EXPECT_EQ(OrvoBridge::firstAdCount, 1) << "through the facade, which paces it";
  EXPECT_EQ(sdk().record(ads::AdFormat::Interstitial).shows, 0);
}

}  // namespace
}  // namespace matchtest
