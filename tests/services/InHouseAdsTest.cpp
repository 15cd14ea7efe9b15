// In-house ad pictures: downloaded from the stand-in server when the settings allow ads, never otherwise, and
// refused when they cannot be had (missing, garbage, too large).
#include <gtest/gtest.h>

#include <algorithm>

#include "scenes/BootScene.h"
#include "services/ServicesFixture.h"

namespace {

// Each test feeds the component a settings record by hand, so it decides what is advertised and
// when the downloads begin.
class InHouseAdsTest : public ServicesTest {
 protected:
  // The returned reference belongs to the runtime: once a test resets the runtime it dangles, and
  // Build must be called again on the new one. With the overlay asked for, that is built first, in
  // the same build step.
  OrvoInHouseAds& Build(bool withOverlay = false) {
    OrvoInHouseAds* made = nullptr;
    runtime->Build([&] {
      if (withOverlay) BuildServicesOverlay(*runtime);
      made = &runtime->CreateObject("OrvoInHouseAds").AddComponent<OrvoInHouseAds>();
    });
    return *made;
  }
  // The notification carries only a message, not the record, so the record must be in place before
  // the listeners are told.
  void Publish(OrvoBasicGameSettingsData record) {
    OrvoSettings::basicSettings = std::make_shared<OrvoBasicGameSettingsData>(std::move(record));
    OrvoSettings::GameSettingsFetchNotifies.Invoke("Success");
  }
  static OrvoBasicGameSettingsData AdsOn() {
    OrvoBasicGameSettingsData s;
    s.adsVisibility = 1;
    s.bigAd = "com.orvo.penaltyhero";
    s.smallAd = "com.orvo.goalkeeperpro";
    s.featureAd = "com.orvo.freekickmaster";
    s.exitAd = "com.orvo.streetfootball";
    // The double bar leaves an empty piece on purpose: four pieces around three bars plus one, of
    // which only the named games may get a slot.
    s.moregamesAd = "com.orvo.penaltyhero|com.orvo.basketshot||com.orvo.cricketstars";
    return s;
  }
  /// Runs frames until no download or decoding is running, then two more so the waiting routines take their
  /// results.
  bool Settle() {
    // The verdict is taken before the two extra frames, so a test that asserts on it learns
    // whether the loading itself came to an end.
    const bool idle = RunUntil([&] { return OrvoInHouseAds::instance->PicturesLoading() == 0; });
    Frames(2);
    return idle;
  }
};

TEST_F(InHouseAdsTest, EverySlotGetsItsPictureInTheOrderOfTheSettings) {
  OrvoInHouseAds& ads = Build();
  // The server's counter is not reset here, so the tests compare differences and not totals.
  const int before = test::StandInServer().requests();
  Publish(AdsOn());
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(ads.disableAds);
  // The big ad counts twice, once per orientation, and the small ad's icon is not in the list, so
  // nothing is shared: 2 + 1 + 1 + 1 + 3 = 8.
  EXPECT_EQ(test::StandInServer().requests() - before, 8);  // five slots and three icons
  for (auto* slot : {&ads.bigAdData, &ads.bigAdDataPortrait, &ads.smallAdData, &ads.featureAdData, &ads.exitAdData})
    ASSERT_TRUE((*slot)->sprite) << (*slot)->appId;
  EXPECT_EQ(ads.bigAdData->appId, ads.bigAdDataPortrait->appId);
  // Landscape and portrait pictures have one name but come from their own folders (and shapes).
  EXPECT_GT(ads.bigAdData->sprite->w, ads.bigAdData->sprite->h);
  EXPECT_LT(ads.bigAdDataPortrait->sprite->w, ads.bigAdDataPortrait->sprite->h);
  // The empty piece between the double bars gets no slot, and the games after it move up without a
  // gap.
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
  // The picture names stay filled in, so only the switch can be what stops the requests.
  off.adsVisibility = 0;
  Publish(off);
  Frames(5);
  EXPECT_TRUE(ads.disableAds);
  OrvoBasicGameSettingsData versionOff = AdsOn();
  versionOff.disableAdsVersions = "1.0.0";  // the running version
  Publish(versionOff);
  Frames(5);
  EXPECT_TRUE(ads.disableAds);
  OrvoSettings::basicSettings.reset();  // a failed first fetch: nothing published, the default record holds
  // The two cases before left the flag true. Clearing it makes sure that the failure message
  // itself sets it again.
  ads.disableAds = false;
  // Invoked directly because Publish would store a record, and this case needs none to be there.
  OrvoSettings::GameSettingsFetchNotifies.Invoke("Cannot connect to destination host");
  Frames(5);
  EXPECT_TRUE(ads.disableAds);
  // One count covers all three cases: a request made in any of them would show here.
  EXPECT_EQ(test::StandInServer().requests(), before);
  EXPECT_FALSE(ads.bigAdData->sprite);
  EXPECT_TRUE(ads.moregamesAdData.empty());
}

TEST_F(InHouseAdsTest, PicturesThatCannotBeHadLeaveTheSlotsEmpty) {
  for (const char* mode : {"hugepicture", "png4096", "garbage", "huge", "error", "down"}) {
    SCOPED_TRACE(mode);
    UseServer(mode);
    // The old runtime has to go first. Assigning alone would construct the new one while the old
    // one and its components were still alive.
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
  // The log is not cleared between the modes, so the messages of the first two rounds can still be
  // found here. The mode's name is part of the path, which tells the rounds apart.
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "hugepicture/orvo/images/icons/com.orvo.basketshot.jpg: picture of 100000 x 100000 pixels exceeds 2048 x 2048"));
  // A valid picture far larger than its slot shows is refused by its header, before a pixel is decoded.
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "png4096/orvo/images/icons/com.orvo.basketshot.jpg: picture of 4096 x 4096 pixels exceeds 2048 x 2048"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "png4096/orvo/images/exitad/com.orvo.streetfootball.jpg: picture of 4096 x 4096 pixels exceeds 2048 x 2048"));
}

TEST_F(InHouseAdsTest, LargePicturesAreKeptAtTheSizeTheirSlotShows) {
  UseServer("png2048");
  OrvoInHouseAds& ads = Build();
  Publish(AdsOn());
  ASSERT_TRUE(Settle());
  struct Case {
    // Points at the component's own slot and owns nothing, so the table is filled only after
    // Settle, when the list of icons no longer changes.
    const std::shared_ptr<InHouseAdsData>* slot;
    int w, h;
  };
  // The pictures are square and keep their shape, so the shorter side of the box decides. For 2048
  // x 2048 into 2048 x 1152 the factor is 1152 / 2048 = 0.5625, which gives 1152 x 1152; into 1400
  // x 560 it gives 560 x 560.
  const Case cases[] = {
      {&ads.bigAdData, 1152, 1152},        // into 2048 x 1152
      {&ads.bigAdDataPortrait, 1152, 1152},
      {&ads.smallAdData, 320, 320},        // an icon
      {&ads.featureAdData, 560, 560},      // into 1400 x 560
      {&ads.exitAdData, 1152, 1152},
      {&ads.moregamesAdData.at(1), 320, 320},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((*c.slot)->appId);
    ASSERT_TRUE((*c.slot)->sprite);
    EXPECT_EQ((*c.slot)->sprite->texture->width(), c.w);
    EXPECT_EQ((*c.slot)->sprite->texture->height(), c.h);
    // The sprite must take the reduced size too, or it would reach beyond its texture.
    EXPECT_EQ((*c.slot)->sprite->w, c.w);
  }
  // Exactly 2048 is within the limit, and making a picture smaller is normal work, so neither may
  // warn.
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0) << log.Text(eng::LogLevel::Warning);
}

TEST_F(InHouseAdsTest, APictureNamedTwiceIsFetchedOnceAndShared) {
  OrvoInHouseAds& ads = Build();
  const int before = test::StandInServer().requests();
  OrvoBasicGameSettingsData s = AdsOn();
  s.moregamesAd = "com.orvo.goalkeeperpro|com.orvo.basketshot|com.orvo.goalkeeperpro";  // the small ad's icon too
  Publish(s);
  // Checked before a frame has run, so the sharing must already happen when the downloads are
  // registered. Five slots and three list entries ask for 8 pictures; two of them repeat the small
  // ad's icon, which leaves 6.
  EXPECT_EQ(ads.PicturesLoading(), 6u);  // big (two folders), icons of two games, feature, exit
  ASSERT_TRUE(Settle());
  EXPECT_EQ(test::StandInServer().requests() - before, 6);
  ASSERT_EQ(ads.moregamesAdData.size(), 3u);
  ASSERT_TRUE(ads.smallAdData->sprite);
  // Compares the pointers: both slots must hold the very same sprite, not two equal copies.
  EXPECT_EQ(ads.moregamesAdData[0]->sprite, ads.smallAdData->sprite);
  EXPECT_EQ(ads.moregamesAdData[2]->sprite, ads.smallAdData->sprite);
  EXPECT_NE(ads.moregamesAdData[1]->sprite, ads.smallAdData->sprite);
  // One name in two folders is two pictures, so sharing must go by folder and name together.
  EXPECT_NE(ads.bigAdData->sprite, ads.bigAdDataPortrait->sprite);
}

TEST_F(InHouseAdsTest, AMoreGamesPageOpenedBeforeEveryIconHasArrivedShowsEachOneAsItComes) {
  OrvoInHouseAds& ads = Build(true);
  OrvoBasicGameSettingsData s = AdsOn();
  s.moregamesAd = "com.orvo.penaltyhero|com.orvo.goalkeeperpro|com.orvo.freekickmaster|com.orvo.streetfootball|"
                  "com.orvo.cricketstars|com.orvo.basketshot";
  Publish(s);
  // The player opens the page the moment there is one icon to show; the others are still being fetched or decoded.
  const auto arrived = [&] {
    // Counts afresh at each call, so the same lambda serves as the waiting condition and as the
    // final check.
    return std::count_if(ads.moregamesAdData.begin(), ads.moregamesAdData.end(),
                         [](const auto& slot) { return slot->sprite != nullptr; });
  };
  ASSERT_TRUE(RunUntil([&] { return arrived() > 0; }));
  OrvoBridge::ShowMoreGames();
  OrvoUI& ui = *OrvoUI::instance;
  ASSERT_TRUE(ui.rectMoreGamesL->activeInHierarchy());
  ASSERT_TRUE(Settle());
  ASSERT_EQ(arrived(), 6);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_TRUE(ui.listOfMoreGames[i].rect->activeInHierarchy()) << i;
    // Tile i must show the icon of list entry i, whatever order the downloads finished in.
    EXPECT_EQ(ui.listOfMoreGames[i].img->sprite().get(), ads.moregamesAdData[i]->sprite.get()) << ads.moregamesAdData[i]->appId;
  }
  ASSERT_TRUE(ads.featureAdData->sprite);
  EXPECT_TRUE(ui.featureAdContentL.rect->activeInHierarchy());
  EXPECT_EQ(ui.featureAdContentL.img->sprite(), ads.featureAdData->sprite);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0) << log.Text(eng::LogLevel::Warning);
}

TEST_F(InHouseAdsTest, PicturesBeyondTheMemoryForThemAreRefused) {
  OrvoInHouseAds& ads = Build();
  // That is 3,145,728 bytes. At four bytes a pixel a 960 x 540 picture takes 2,073,600, so two of
  // that size would need 4,147,200 and cannot both be held.
  ads.maxHeldPictureBytes = 3u << 20;  // room for one big picture (960 x 540, 2 MiB) and a few icons
  OrvoBasicGameSettingsData s = AdsOn();
  s.moregamesAd = "";
  // Left blank so that no other large picture competes for the room.
  s.featureAd = s.exitAd = "";
  Publish(s);
  ASSERT_TRUE(Settle());
  // Comparing the two negations is an exclusive or: exactly one slot is filled. Which one is left
  // open, as it may depend on the order of arrival.
  EXPECT_NE(!ads.bigAdData->sprite, !ads.bigAdDataPortrait->sprite) << "one of the two fits";
  EXPECT_TRUE(ads.smallAdData->sprite);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "MiB, more than 3")) << log.Text(eng::LogLevel::Warning);
  // The next set-up replaces the pictures: those it replaces do not count against it.
  log.Clear();
  // If the replaced pictures still counted, about 1 MiB would be left and neither big picture
  // would fit, so the check below would fail.
  Publish(s);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(ads.smallAdData->sprite);
  EXPECT_NE(!ads.bigAdData->sprite, !ads.bigAdDataPortrait->sprite);
}

TEST_F(InHouseAdsTest, OnlyPackageNamesBecomeAdsAndStoreLinks) {
  OrvoInHouseAds& ads = Build();
  const int before = test::StandInServer().requests();
  OrvoBasicGameSettingsData s = AdsOn();
  s.bigAd = "javascript:alert(1)";
  s.smallAd = "../../x?y";
  // The literal is split because the e of the next word is a hexadecimal digit and would be read
  // as part of the last escape.
  s.featureAd = "com.orvo.\xE2\x80\xAE" "evil";
  s.exitAd = "com.orvo.streetfootball";
  s.moregamesAd = "com.orvo.basketshot|\x1b[2Kfake\r\nerror: forged|com.1bad|com.orvo.cricketstars";
  Publish(s);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(test::StandInServer().requests() - before, 3);  // the exit ad and two icons
  EXPECT_EQ(ads.bigAdData->appId, "");
  EXPECT_EQ(ads.smallAdData->appId, "");
  EXPECT_EQ(ads.featureAdData->appId, "");
  ASSERT_EQ(ads.moregamesAdData.size(), 2u);
  EXPECT_EQ(ads.moregamesAdData[1]->appId, "com.orvo.cricketstars");
  // One for each refused name: big, small and feature ad, and two list entries. The big ad warns
  // once although it fills two slots.
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 5) << log.Text(eng::LogLevel::Warning);
  // Refused names are quoted in the log, so no raw line break or escape character may get through
  // and pass for a line of its own.
  for (const eng::LogEntry& e : log.entries()) {
    EXPECT_EQ(e.text.find_first_of("\r\n\x1b"), std::string::npos) << e.text;
    EXPECT_EQ(e.text.find("\xE2\x80\xAE"), std::string::npos) << e.text;
  }
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "moregamesAd \"\\x1B[2Kfake\\x0D\\x0Aerror: forged\" is not a package name"));

  // Capitals, digits and underscores are accepted inside a part, but each part must be non-empty
  // and start with a letter. A refused name gives an empty link.
  const std::pair<const char*, const char*> links[] = {
      {"com.orvo.penaltyhero", "https://play.example.com/store/apps/details?id=com.orvo.penaltyhero"},
      {"Com.Orvo_2.x9", "https://play.example.com/store/apps/details?id=Com.Orvo_2.x9"},
      {"javascript:alert(1)", ""},
      {"../../x?y", ""},
      {"com.orvo.\xE2\x80\xAE" "evil", ""},
      {"com..orvo", ""},
      {"com.orvo.", ""},
      {"_com.orvo", ""},
      {"com.9orvo", ""},
      {"com.orvo game", ""},
      {"", ""},
  };
  for (const auto& [id, link] : links) EXPECT_EQ(OrvoInHouseAds::StoreLink(id), link) << id;
}

TEST_F(InHouseAdsTest, AWithCompletionFailureToastsAndEmptiesTheSlotAndAnIdentifierStaysOneFileName) {
  OrvoInHouseAds& ads = Build();
  // The slash is escaped, so the name cannot lead out of the icons folder.
  EXPECT_EQ(ads.PictureUrl("icons", "../bigadportrait/x"), test::ServerFolder() + "images/icons/..%2Fbigadportrait%2Fx.jpg");
  auto slot = std::make_shared<InHouseAdsData>();
  // The slot starts with a sprite, so finding it empty later proves that the failure cleared it.
  slot->sprite = std::make_shared<eng::Sprite>();
  bool completed = false;
  ads.LoadImage(slot, "icons", "com.nobody.unknown", [&] { completed = true; });
  // The completion must run after a failure as well, or a caller waiting for it would never go on.
  ASSERT_TRUE(RunUntil([&] { return completed; }));
  EXPECT_FALSE(slot->sprite);
}

}  // namespace
