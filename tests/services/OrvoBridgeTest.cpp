// The services facade without an ad controller: every call is harmless and the interstitial pacing counters stay
// untouched, so the first request once a controller exists is still exempt from the gap.
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "services/OrvoBridge.h"

namespace {

TEST(OrvoBridgeTest, WithoutAnAdControllerRequestsDoNothingAndLeaveThePacingAlone) {
  eng::Runtime rt;
  // These statics do not belong to the runtime, so the test sets known values itself. With a gap
  // of 30 and about three seconds of running, a request that wrongly counted would show up as a
  // changed counter or time.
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
  // Leaves no gap behind in the shared static for tests that run later.
  OrvoBridge::delayInAds = 0.0f;
}

}  // namespace

#include "platform/core/Settings.h"
#include "platform/device/Application.h"

namespace {

TEST(OrvoBridgeTest, RateAndTheChannelOpenTheirPagesAndAPictureBecomesAFreshCentredSprite) {
  eng::Settings::Clear();
  eng::Settings::Set("storePagePrefix", "https://play.example.com/store/apps/details?id=");
  eng::Settings::Set("packageId", "com.orvo.worldsoccer");
  eng::Settings::Set("channelPageUrl", "https://video.example.com/@orvogames?sub_confirmation=1");
  OrvoBridge::ResetForNewRun();
  eng::Application::ClearOpened();
  OrvoBridge::Rate();
  OrvoBridge::ButtonYouTubeSubscribe();
  ASSERT_EQ(eng::Application::OpenedUrls().size(), 2u);
  EXPECT_EQ(eng::Application::OpenedUrls()[0], "https://play.example.com/store/apps/details?id=com.orvo.worldsoccer");
  EXPECT_EQ(eng::Application::OpenedUrls()[1], "https://video.example.com/@orvogames?sub_confirmation=1");
  eng::Application::ClearOpened();
  eng::Settings::Clear();

  eng::Texture2D picture(3, 2);
  picture.SetPixel(2, 1, eng::Color::FromBytes(10, 20, 30, 40));
  auto sprite = OrvoBridge::ConvertTextureToSprite(picture);
  ASSERT_TRUE(sprite);
  EXPECT_NE(sprite->texture.get(), &picture);
  EXPECT_EQ(sprite->w, 3);
  EXPECT_EQ(sprite->h, 2);
  EXPECT_EQ(sprite->pivot, glm::vec2(0.5f));
  EXPECT_EQ(sprite->texture->rgba(), picture.rgba());
  // A downloaded picture nobody else changes is shared, not copied (it may be tens of megabytes).
  auto downloaded = std::make_shared<eng::Texture2D>(4, 4);
  auto shared = OrvoBridge::ConvertTextureToSprite(downloaded);
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->texture, downloaded);
  EXPECT_EQ(shared->w, 4);
}

}  // namespace
