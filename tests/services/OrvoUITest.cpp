// The overlay's toasts and promotion pages, built by the boot scene's overlay builder, over in-house ad slots
// filled by hand.
#include <gtest/gtest.h>

#include "platform/device/Screen.h"
#include "scenes/BootScene.h"
#include "services/GoogleAdMobController.h"
#include "services/ServicesFixture.h"

namespace {

// Each call makes a new sprite over its own texture, so when a test finds a cell's sprite equal to
// a slot's, the picture can only have come from that slot.
std::shared_ptr<eng::Sprite> Picture() { return eng::Sprite::Create(std::make_shared<eng::Texture2D>(8, 8)); }

// The base fixture resets the services first, then the overlay and the ad component are built in
// one Build call. The two raw pointers are borrowed from objects that live in the runtime, so they
// must not be used once it is gone.
class OrvoUITest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    runtime->Build([&] {
      BuildServicesOverlay(*runtime);
      ads = &runtime->CreateObject("OrvoInHouseAds").AddComponent<OrvoInHouseAds>();
    });
    ui = OrvoUI::instance.get();
    // A fatal failure here keeps gtest from running the test body, so the cases can use ui without
    // checking it.
    ASSERT_TRUE(ui);
  }
  // Replaces the whole list with fresh slots, of which the first ones have a picture. Icons(1, 3)
  // lists game0 with a picture and game1 and game2 without, the state of a download that is partly
  // through.
  void Icons(int downloaded, int listed) {
    ads->moregamesAdData.clear();
    for (int i = 0; i < listed; ++i) {
      auto slot = std::make_shared<InHouseAdsData>();
      slot->appId = "com.orvo.game" + std::to_string(i);
      if (i < downloaded) slot->sprite = Picture();
      ads->moregamesAdData.push_back(slot);
    }
  }
  // An empty reference counts as hidden, and so does an object whose parent is switched off.
  // EXPECT_FALSE(Shown(x)) therefore passes for a reference that was never set, too.
  static bool Shown(const eng::Ref<eng::SceneObject>& o) { return o && o->activeInHierarchy(); }
  OrvoUI* ui = nullptr;
  OrvoInHouseAds* ads = nullptr;
};

TEST_F(OrvoUITest, ANewToastReplacesTheOldAndGoesTwoSecondsAfterIt) {
  OrvoBridge::ToastMessage("first");
  runtime->RunFor(1.0f);
  OrvoBridge::ToastMessage("second");
  EXPECT_EQ(ui->textToastMsg->text(), "second");
  // The first toast's two seconds run out at 2.0 s, inside this step. If its timer were still
  // running it would hide the second text early, and the check at 2.5 s would fail.
  runtime->RunFor(1.5f);
  EXPECT_TRUE(Shown(ui->objToastMsg));  // 2.5 s after the first, 1.5 s after the second
  runtime->RunFor(0.6f);
  EXPECT_FALSE(Shown(ui->objToastMsg));
}

TEST_F(OrvoUITest, MoreGamesShowsOneCellPerListedGameAndTheCellsOpenTheirStorePages) {
  Icons(3, 3);
  OrvoBridge::ShowMoreGames();
  EXPECT_TRUE(Shown(ui->rectMoreGamesL));
  EXPECT_FALSE(Shown(ui->rectMoreGamesP));
  // The page has six fixed cells whatever the list holds; with three games listed, cells 3 to 5
  // must be switched off.
  ASSERT_EQ(ui->listOfMoreGames.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Shown(ui->listOfMoreGames[i].rect), i < 3) << i;
  EXPECT_EQ(ui->listOfMoreGames[1].img->sprite(), ads->moregamesAdData[1]->sprite);
  // The third cell must use its own slot's identifier: the fixture's storePagePrefix followed by
  // com.orvo.game2.
  ui->listOfMoreGames[2].btnDownload->Click();
  ASSERT_EQ(eng::Application::OpenedUrls().size(), 1u);
  EXPECT_EQ(eng::Application::OpenedUrls()[0], "https://play.example.com/store/apps/details?id=com.orvo.game2");
  ui->ButtonCloseMoreGames();
  EXPECT_FALSE(Shown(ui->rectMoreGamesL));
}

TEST_F(OrvoUITest, PicturesArrivingWhileThePageIsOpenShowAtOnceAndTheFeatureAdOnlyWithItsPicture) {
  Icons(1, 3);  // the other two pictures are on their way; so is the feature ad's
  OrvoBridge::ShowMoreGames();
  ASSERT_TRUE(Shown(ui->rectMoreGamesL));
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(Shown(ui->listOfMoreGames[i].rect)) << i;
  EXPECT_FALSE(ui->listOfMoreGames[1].img->sprite());
  EXPECT_FALSE(Shown(ui->featureAdContentL.rect)) << "no blank box where the feature ad goes";
  // A frame in which no picture arrives must not bring the box up either.
  Frames(1);
  EXPECT_FALSE(Shown(ui->featureAdContentL.rect));

  // The download stores each picture in its slot, as it does for a page that is not open.
  ads->moregamesAdData[2]->sprite = Picture();
  ads->featureAdData->sprite = Picture();
  // Nothing tells the page about the new pictures. It has to notice them in the slots by itself,
  // and within one frame.
  Frames(1);
  EXPECT_EQ(ui->listOfMoreGames[2].img->sprite(), ads->moregamesAdData[2]->sprite);
  // Pictures may arrive in any order: the third is here before the second, and the cell between
  // them stays empty rather than taking a neighbour's picture.
  EXPECT_FALSE(ui->listOfMoreGames[1].img->sprite());
  EXPECT_TRUE(Shown(ui->featureAdContentL.rect));
  EXPECT_EQ(ui->featureAdContentL.img->sprite(), ads->featureAdData->sprite);
  ads->moregamesAdData[1]->sprite = Picture();
  Frames(1);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ui->listOfMoreGames[i].img->sprite(), ads->moregamesAdData[i]->sprite) << i;

  // Closed and opened again with the feature ad's picture refused by the next set-up: still no blank box.
  ui->ButtonCloseMoreGames();
  // The box was visible before the page closed, so this reopening shows that its visibility is
  // worked out anew and not carried over.
  ads->featureAdData->sprite = nullptr;
  OrvoBridge::ShowMoreGames();
  Frames(1);
  EXPECT_FALSE(Shown(ui->featureAdContentL.rect));
}

TEST_F(OrvoUITest, ACellWhoseIdentifierIsNoPackageNameOpensNothing) {
  Icons(3, 3);
  // The last literal is in two pieces because a hex escape takes in every hex digit that follows:
  // written as one, the e of "evil" would become part of the \xAE escape.
  const char* bad[] = {"javascript:alert(1)", "../../x?y", "com.orvo.\xE2\x80\xAE" "evil"};
  for (int i = 0; i < 3; ++i) ads->moregamesAdData[i]->appId = bad[i];
  OrvoBridge::ShowMoreGames();
  for (int i = 0; i < 3; ++i) {
    ui->listOfMoreGames[i].btnDownload->Click();
    // The picture is a button of its own beside the download button, so both ways to the store
    // have to refuse the identifier.
    ui->listOfMoreGames[i].img->gameObject().GetComponent<eng::Button>()->Click();
  }
  // gtest evaluates the streamed message only when the check fails, which is when the list has an
  // entry, so the index never reads an empty list.
  EXPECT_TRUE(eng::Application::OpenedUrls().empty()) << eng::Application::OpenedUrls()[0];
}

TEST_F(OrvoUITest, WithoutPicturesTheDeveloperPageOpensAndNothingShows) {
  // An empty list and a list of four games without a single picture must end the same way. The
  // opened addresses are cleared on each pass so that exactly one is counted per case.
  for (int listed : {0, 4}) {
    eng::Application::ClearOpened();
    Icons(0, listed);
    OrvoBridge::ShowMoreGames();
    EXPECT_FALSE(Shown(ui->rectMoreGamesL));
    ASSERT_EQ(eng::Application::OpenedUrls().size(), 1u);
    EXPECT_EQ(eng::Application::OpenedUrls()[0], OrvoGames::urlPlayStoreAccount);
  }
  OrvoBridge::ShowBigAd();
  OrvoBridge::ShowExitAds();
  EXPECT_FALSE(Shown(ui->bigAdContentL.rect));
  EXPECT_FALSE(Shown(ui->exitAdContentL.rect));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Big Add Not loaded at Landscape"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Exit pic not loaded"));
}

TEST_F(OrvoUITest, BigAndExitAdsOpenInTheScreensOrientationAndOneClosesTheOther) {
  ads->bigAdData->sprite = Picture();
  ads->exitAdData->sprite = Picture();
  // No orientation is named in the call: the screen starts out landscape, so the L content is
  // expected and the P content must stay hidden.
  OrvoBridge::ShowAdvanceAd();  // the first of a run is the big ad
  EXPECT_TRUE(Shown(ui->bigAdContentL.rect));
  EXPECT_FALSE(Shown(ui->bigAdContentP.rect));
  // The big ad is not closed by hand here; opening the exit ad has to take it down.
  OrvoBridge::ShowExitAds();
  EXPECT_FALSE(Shown(ui->bigAdContentL.rect));
  EXPECT_TRUE(Shown(ui->exitAdContentL.rect));
  OrvoBridge::HideExitAds();
  EXPECT_FALSE(Shown(ui->exitAdContentL.rect));

  eng::Screen::SetSize(720, 1280);  // portrait: its big-ad picture is missing
  // The landscape slot still has its picture from above, but it must not stand in for the missing
  // portrait one.
  OrvoBridge::ShowBigAd();
  EXPECT_FALSE(Shown(ui->bigAdContentP.rect));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Big Add Not loaded at Portrait"));
  ads->bigAdDataPortrait->sprite = Picture();
  OrvoBridge::ShowBigAd();
  EXPECT_TRUE(Shown(ui->bigAdContentP.rect));
  ui->ButtonCloseBigAd();
  EXPECT_FALSE(Shown(ui->bigAdContentP.rect));
}

TEST_F(OrvoUITest, TheCellListChosenFirstStaysWhenTheOrientationChanges) {
  Icons(2, 2);
  OrvoBridge::ShowMoreGames();  // landscape
  ui->ButtonCloseMoreGames();
  eng::Screen::SetSize(720, 1280);
  OrvoBridge::ShowMoreGames();
  EXPECT_TRUE(Shown(ui->rectMoreGamesP));
  // The next line reads the first element, so an empty list has to end the test here.
  ASSERT_FALSE(ui->currentListRect.empty());
  // The page on show is the portrait one, yet the list chosen at the first opening, the landscape
  // cells, is still the current one.
  EXPECT_EQ(ui->currentListRect[0].get(), ui->listOfMoreGamesRectL[0].get());
  eng::Screen::SetSize(1280, 720);
}

TEST_F(OrvoUITest, APromotionTakesAVisibleBannerDownAndPutsItBackOnClose) {
  ads->bigAdData->sprite = Picture();
  OrvoBridge::ShowBigAd();
  EXPECT_FALSE(ui->loadBannerOnClose);  // no ad controller: no banner
  ui->ButtonCloseBigAd();

  AddAdServices(*runtime);
  // From here on this local hides the fixture's ads member. The picture put in the big-ad slot
  // above stays there, so the second ShowBigAd has something to show.
  GoogleAdMobController* ads = GoogleAdMobController::instance.get();
  ASSERT_TRUE(ads);
  // Only the flag is set, no banner is loaded: the case is about what the overlay remembers, and
  // the flag is what it goes by.
  ads->isBannerVisible = true;
  OrvoBridge::ShowBigAd();
  EXPECT_TRUE(ui->loadBannerOnClose);
  ui->ButtonCloseBigAd();
  EXPECT_FALSE(ui->loadBannerOnClose);
}

TEST_F(OrvoUITest, ABannerStillLoadingWhenAPromotionOpensAppearsOnceItCloses) {
  eng::Settings::Set("android_Banner_Id", "sim-unit/android/banner");
  AddAdServices(*runtime);
  GoogleAdMobController* controller = GoogleAdMobController::instance.get();
  ASSERT_TRUE(controller);
  auto on = std::make_shared<OrvoBasicGameSettingsData>();
  on->adsVisibility = 1;
  OrvoSettings::basicSettings = on;
  // Plays the part of a finished settings fetch. The settings are stored before the call so that
  // the listeners find them in place.
  OrvoSettings::GameSettingsFetchNotifies.Invoke("Success");
  ads->bigAdData->sprite = Picture();
  // The menu asks for its banner and opens the big ad in the same frame.
  OrvoBridge::ShowBanner();
  OrvoBridge::ShowBigAd();
  ASSERT_TRUE(Shown(ui->bigAdContentL.rect));
  runtime->RunFor(5.0f);
  // The view may not exist yet or may exist and be hidden; both count as no banner over the ad.
  EXPECT_FALSE(controller->bannerView() && controller->bannerView()->IsShowing());  // nothing over the big ad
  ui->ButtonCloseBigAd();
  // The banner may need more frames after the close, so this waits for it instead of checking at
  // once.
  ASSERT_TRUE(RunUntil([&] { return controller->bannerView() && controller->bannerView()->IsShowing(); }));
  EXPECT_EQ(controller->resultBanner, eEventResult::loaded);
}

}  // namespace
