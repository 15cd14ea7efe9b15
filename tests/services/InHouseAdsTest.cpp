// In-house ad pictures: downloaded from the stand-in server when the settings allow ads, never otherwise, and
// refused when they cannot be had (missing, garbage, too large).
#include <gtest/gtest.h>

#include "services/ServicesFixture.h"

namespace {

// Build makes the component under test, Publish hands it a settings record the way the settings
// service would, and Settle waits for the downloads this starts. Tests then read the slots, the
// server's request counter and the log.
class InHouseAdsTest : public ServicesTest {
 protected:
  // The component has to be created inside the runtime's build callback, so its address is carried
  // out through a local pointer. The runtime owns it, and the returned reference dies with that
  // runtime.
  OrvoInHouseAds& Build() {
    OrvoInHouseAds* made = nullptr;
    runtime->Build([&] { made = &runtime->CreateObject("OrvoInHouseAds").AddComponent<OrvoInHouseAds>(); });
    return *made;
  }
  // The notification carries just a message, so the record must be in place before Invoke for
  // listeners to find it.
  void Publish(OrvoBasicGameSettingsData record) {
    OrvoSettings::basicSettings = std::make_shared<OrvoBasicGameSettingsData>(std::move(record));
    OrvoSettings::GameSettingsFetchNotifies.Invoke("Success");
  }
  // One name is given for the big ad although two slots use it, landscape and portrait. The
  // doubled bar in the icon list leaves an empty entry that must be skipped, so four pieces give
  // three icons.
  static OrvoBasicGameSettingsData AdsOn() {
    OrvoBasicGameSettingsData s;
    s.adsVisibility = 1;
    s.bigAd = "com.orvo.penaltyhero";
    s.smallAd = "com.orvo.goalkeeperpro";
    s.featureAd = "com.orvo.freekickmaster";
    s.exitAd = "com.orvo.streetfootball";
    s.moregamesAd = "com.orvo.penaltyhero|com.orvo.basketshot||com.orvo.cricketstars";
    return s;
  }
  /// Runs frames until no download is running, then two more so the waiting routines take their results.
  bool Settle() {
    const bool idle = RunUntil([&] { return runtime->Find<eng::WebClient>()->running() == 0; });
    Frames(2);
    return idle;
  }
};

TEST_F(InHouseAdsTest, EverySlotGetsItsPictureInTheOrderOfTheSettings) {
  OrvoInHouseAds& ads = Build();
  // Taken before publishing, so the check below counts the requests of this test and not those
  // already on the counter.
  const int before = test::StandInServer().requests();
  Publish(AdsOn());
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(ads.disableAds);
  EXPECT_EQ(test::StandInServer().requests() - before, 8);  // five slots and three icons
  for (auto* slot : {&ads.bigAdData, &ads.bigAdDataPortrait, &ads.smallAdData, &ads.featureAdData, &ads.exitAdData})
    ASSERT_TRUE((*slot)->sprite) << (*slot)->appId;
  EXPECT_EQ(ads.bigAdData->appId, ads.bigAdDataPortrait->appId);
  // Landscape and portrait pictures have one name but come from their own folders (and shapes).
  EXPECT_GT(ads.bigAdData->sprite->w, ads.bigAdData->sprite->h);
  EXPECT_LT(ads.bigAdDataPortrait->sprite->w, ads.bigAdDataPortrait->sprite->h);
  ASSERT_EQ(ads.moregamesAdData.size(), 3u);
  EXPECT_EQ(ads.moregamesAdData[0]->appId, "com.orvo.penaltyhero");
  EXPECT_EQ(ads.moregamesAdData[1]->appId, "com.orvo.basketshot");
  EXPECT_EQ(ads.moregamesAdData[2]->appId, "com.orvo.cricketstars");
  for (const auto& slot : ads.moregamesAdData) EXPECT_TRUE(slot->sprite) << slot->appId;
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "TextureAdded"));
}

TEST_F(InHouseAdsTest, AdsSwitchedOffOrAFailedFetchRequestNoPicture) {
  OrvoInHouseAds& ads = Build();
  const int before = test::StandInServer().requests();
  OrvoBasicGameSettingsData off = AdsOn();
  off.adsVisibility = 0;
  Publish(off);
  Frames(5);
  EXPECT_TRUE(ads.disableAds);
  OrvoBasicGameSettingsData versionOff = AdsOn();
  // adsVisibility is still 1 in this record, so the version list alone has to switch the ads off.
  versionOff.disableAdsVersions = "1.0.0";  // the running version
  Publish(versionOff);
  Frames(5);
  EXPECT_TRUE(ads.disableAds);
  OrvoSettings::basicSettings.reset();  // a failed first fetch: nothing published, the default record holds
  // The step before left this flag true. Clearing it by hand shows that the failure message itself
  // turns the ads off again.
  ads.disableAds = false;
  OrvoSettings::GameSettingsFetchNotifies.Invoke("Cannot connect to destination host");
  Frames(5);
  EXPECT_TRUE(ads.disableAds);
  // The counter was read once at the top, so this covers all three publications together.
  EXPECT_EQ(test::StandInServer().requests(), before);
  EXPECT_FALSE(ads.bigAdData->sprite);
  EXPECT_TRUE(ads.moregamesAdData.empty());
}

TEST_F(InHouseAdsTest, PicturesThatCannotBeHadLeaveTheSlotsEmpty) {
  for (const char* mode : {"hugepicture", "garbage", "huge", "error", "down"}) {
    SCOPED_TRACE(mode);
    UseServer(mode);
    // The old runtime is destroyed before the next one is constructed, so two never exist at once.
    // Slots start empty again for each mode, and no picture can carry over.
    runtime.reset();
    runtime = std::make_unique<eng::Runtime>();
    OrvoInHouseAds& ads = Build();
    OrvoBasicGameSettingsData s = AdsOn();
    s.bigAd = "";  // an empty name fails like any missing picture
    Publish(s);
    ASSERT_TRUE(Settle());
    for (auto* slot : {&ads.bigAdData, &ads.smallAdData, &ads.featureAdData, &ads.exitAdData})
      EXPECT_FALSE((*slot)->sprite) << (*slot)->appId;
    for (const auto& slot : ads.moregamesAdData) EXPECT_FALSE(slot->sprite) << slot->appId;
  }
  // The log still holds the first round's warning here, although that runtime was replaced several
  // times. The size refusal is checked by its text because an empty slot looks the same for all
  // five modes.
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "hugepicture/orvo/images/icons/com.orvo.basketshot.jpg: picture of 100000 x 100000 pixels exceeds 4096 x 4096"));
}

TEST_F(InHouseAdsTest, AWithCompletionFailureToastsAndEmptiesTheSlotAndAnIdentifierStaysOneFileName) {
  OrvoInHouseAds& ads = Build();
  // The slash is escaped to %2F, so the two dots stay part of a file name inside icons and cannot
  // lead into bigadportrait.
  EXPECT_EQ(ads.PictureUrl("icons", "../bigadportrait/x"), test::ServerFolder() + "images/icons/..%2Fbigadportrait%2Fx.jpg");
  auto slot = std::make_shared<InHouseAdsData>();
  // The slot starts with a sprite, so an empty one at the end proves that the failed download
  // cleared it.
  slot->sprite = std::make_shared<eng::Sprite>();
  bool completed = false;
  // The callback runs on failure too. It writes to a local variable, so the test waits for it
  // before leaving.
  ads.LoadImage(slot, "icons", "com.nobody.unknown", [&] { completed = true; });
  ASSERT_TRUE(RunUntil([&] { return completed; }));
  EXPECT_FALSE(slot->sprite);
}

}  // namespace
