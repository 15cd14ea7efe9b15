// Two matches played to their result pages with the ad services as the game makes them: without remote
// settings no ad is loaded or shown, headless as in a window; settings that switch ads on bring the result
// page's interstitial.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdSdk.h"
#include "scenes/BootScene.h"
#include "scenes/MenuFixture.h"
#include "services/GoogleAdMobController.h"
#include "services/OrvoSettings.h"

namespace {

// Runs three service set-ups, each through two matches, and compares shows, loads and the banner
// object with what the case expects. SetUp cuts a match to two seconds and clears the settings
// record. A case then builds its own runtime, adds its services, hands a quick match over to the
// scene and finishes it twice. The settings record and its listener list are static and outlive a
// runtime, so both TearDown and the end of each case clear them.
class AdsWithoutSettingsTest : public menutest::MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    eng::Settings::Load(SOCCER_ASSETS_DIR, "");
    eng::Settings::Set("matchMinutes", "0");
    eng::Settings::Set("matchSeconds", "2");
    OrvoSettings::basicSettings.reset();
  }
  void TearDown() override {
    MenuFixture::TearDown();
    OrvoSettings::basicSettings.reset();
    OrvoSettings::GameSettingsFetchNotifies.Clear();
  }
};

TEST_F(AdsWithoutSettingsTest, NoSettingsNoAdsAndSettingsThatSwitchThemOnBringTheResultPagesInterstitial) {
  const struct {
    const char* name;
    std::function<void(eng::Runtime&)> services;
    bool adsOn;
  } cases[] = {
      {"headless: the ad services alone, no settings ever", [](eng::Runtime& rt) { AddAdServices(rt); }, false},
      {"a window whose settings cannot be fetched",
       [](eng::Runtime& rt) {
         eng::Settings::Set("serverFolderUrl", "unreachable:");
         BuildServicesObjects(rt);
       },
       false},
      {"settings that switch ads on",
       [](eng::Runtime& rt) {
         AddAdServices(rt);
         auto record = std::make_shared<OrvoBasicGameSettingsData>();
         record->adsVisibility = 1;
         // The record is in place before the notification goes out, so a listener that reads it
         // finds the new values.
         OrvoSettings::basicSettings = record;
         OrvoSettings::GameSettingsFetchNotifies.Invoke("Success");
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runtime = std::make_unique<eng::Runtime>(eng::RuntimeConfig{.seed = 3, .logicStep = 0.0f});
    // The services go in before the scene loads, so a request made as the match starts already
    // meets them.
    c.services(*runtime);
    WithCountry("Brazil");
    MenuHandOver::mode = 1;
    MenuHandOver::playerCountry = "Brazil";
    MenuHandOver::opponentCountry = "Spain";
    MenuHandOver::matchType = "Quick";
    Load("Football_Match");
    ads::AdSdk& sdk = runtime->Get<ads::AdSdk>();
    ads::AdOverlay& overlay = ads::AdOverlay::Ensure(*runtime);
    // Two matches, so that an interstitial loaded for the first result page is there for the second.
    for (int match = 1; match <= 2; ++match) {
      SCOPED_TRACE(match);
      FinishMatch(1, 0);
      EXPECT_EQ(overlay.presenting(), c.adsOn) << "an interstitial over the result page";
      // The count runs on over both matches: with ads on it is 1 after the first and 2 after the
      // second.
      EXPECT_EQ(sdk.record(ads::AdFormat::Interstitial).shows, c.adsOn ? match : 0);
      // The ad is closed before the next tap, which is meant for the page beneath it.
      if (overlay.presenting()) overlay.Close();
      Frames(2);
      if (match == 1) {
        Tap("buttonPlayAgain");
        ASSERT_TRUE(Until("Football_Match", 0.2f));
        Frames(1);
      }
    }
    for (ads::AdFormat f : {ads::AdFormat::Banner, ads::AdFormat::Interstitial, ads::AdFormat::TextInterstitial,
                            ads::AdFormat::Rewarded, ads::AdFormat::RewardedInterstitial, ads::AdFormat::AppOpen})
      EXPECT_EQ(sdk.record(f).loads > 0, c.adsOn) << ads::FormatName(f);
    EXPECT_EQ(runtime->Find("AdBanner") != nullptr, c.adsOn);
    // The runtime goes before the static state is cleared, so the next case starts with neither.
    runtime.reset();
    OrvoSettings::basicSettings.reset();
    OrvoSettings::GameSettingsFetchNotifies.Clear();
    OrvoBridge::ResetForNewRun();
  }
}

}  // namespace
