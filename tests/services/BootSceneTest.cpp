// The boot scene: splash, terms page on the first run, the loading animation, the hand-over to the next scene;
// the services objects it makes, end to end against the stand-in server; the review prompt.
#include <gtest/gtest.h>

#include "platform/device/InAppReview.h"
#include "platform/ui/Slider.h"
#include "scenes/BootScene.h"
#include "services/GooglePlayRate.h"
#include "services/PrivacyTermsOfUseUI.h"
#include "services/ServicesFixture.h"

namespace {

class BootSceneTest : public ServicesTest {
 protected:
  // The base set-up comes first. Both scenes are registered through static calls rather than on a
  // runtime, so a test that replaces the runtime can load them again without registering anew.
  void SetUp() override {
    ServicesTest::SetUp();
    RegisterBootScene();
    eng::Runtime::RegisterScene("Menu", [](eng::Runtime& rt) { rt.CreateObject("MenuMarker"); });
  }
  // Leaves `consent` pointing into the current runtime, so a test that replaces the runtime must
  // call this again before using it.
  void Boot() {
    runtime->LoadScene(kBootSceneName);
    consent = runtime->FindObjectOfType<PrivacyTermsOfUseUI>();
    ASSERT_TRUE(consent);
  }
  // A null reference counts as hidden, and so does an active object under an inactive parent.
  static bool Shown(const eng::Ref<eng::SceneObject>& o) { return o && o->activeInHierarchy(); }
  PrivacyTermsOfUseUI* consent = nullptr;
};

TEST_F(BootSceneTest, TheFirstRunShowsTheSplashThenTheTermsThenLoadsAndHandsOverToTheMenu) {
  Boot();
  Frames(1);
  EXPECT_TRUE(Shown(consent->splashScreen));
  runtime->RunFor(2.1f);
  EXPECT_FALSE(Shown(consent->splashScreen));
  EXPECT_TRUE(Shown(consent->termsOfPage));
  EXPECT_FALSE(Shown(consent->loading_Page));

  consent->ButtonPrivacyPolicy();
  consent->ButtonTermsOfUse();
  // Stops the test on a wrong count, because the next two checks index the list.
  ASSERT_EQ(eng::Application::OpenedUrls().size(), 2u);
  EXPECT_EQ(eng::Application::OpenedUrls()[0], test::ServerFolder() + "privacy-policy.html");
  EXPECT_EQ(eng::Application::OpenedUrls()[1], test::ServerFolder() + "terms-of-use.html");

  consent->ButtonContinue();
  consent->ButtonContinue();  // a second press while loading starts nothing
  // Read before another frame runs: the press itself stores the acceptance, not the end of
  // loading.
  EXPECT_EQ(eng::PlayerPrefs::GetInt("IsLoaded"), 1);
  EXPECT_FALSE(Shown(consent->termsOfPage));
  EXPECT_TRUE(Shown(consent->loading_Page));
  // Below any bar value, so the first reading passes; it also makes the final check for 1 fail if
  // no reading was taken.
  float last = -1.0f;
  // The limit of 600 frames turns a load that never finishes into a failure instead of a hang.
  for (int i = 0; i < 600 && runtime->activeScene() == kBootSceneName; ++i) {
    Frames(1);
    // The frame just run may have switched scenes, so this is tested again before the page's
    // widgets are read.
    if (!consent || runtime->activeScene() != kBootSceneName) break;
    const float v = consent->progressBar_LP->value();
    EXPECT_GE(v, last);
    last = v;
    // The label is the rounded percentage: a bar at 0.424 gives 42.4, which rounds to "42%".
    EXPECT_EQ(consent->loadingInt_LP[0]->text(), std::to_string(static_cast<int>(std::lround(v * 100))) + "%");
  }
  EXPECT_EQ(runtime->activeScene(), "Menu");
  // The bar was seen full while the boot scene was still active, so the hand-over does not cut the
  // animation short.
  EXPECT_EQ(last, 1.0f);
  // The services objects stay for the whole run.
  EXPECT_TRUE(OrvoUI::instance);
  EXPECT_TRUE(runtime->Find("OrvoServices"));
}

TEST_F(BootSceneTest, LaterRunsSkipTheTermsAndCloseQuitsWithoutStoringAnything) {
  Boot();
  runtime->RunFor(2.1f);
  consent->ButtonClose();
  EXPECT_TRUE(eng::Application::quitRequested());
  EXPECT_EQ(eng::PlayerPrefs::GetInt("IsLoaded"), 0);

  eng::PlayerPrefs::SetInt("IsLoaded", 1);
  // Destroys the old runtime before the next is constructed; assignment alone would build the new
  // one while the old still lived. The stored preference carries over.
  runtime.reset();
  runtime = std::make_unique<eng::Runtime>();
  Boot();
  runtime->RunFor(2.1f);
  EXPECT_FALSE(Shown(consent->termsOfPage));
  EXPECT_TRUE(Shown(consent->loading_Page));
}

TEST_F(BootSceneTest, WithTheServerTheSettingsArriveAndThePromotionsOpen) {
  Boot();
  // The pictures arrive over several frames. The size is tested before element 5 is read, and the
  // instance may still be null on early passes.
  ASSERT_TRUE(RunUntil([&] {
    OrvoInHouseAds* ads = OrvoInHouseAds::instance.get();
    return ads && ads->bigAdData->sprite && ads->exitAdData->sprite && ads->moregamesAdData.size() == 6 &&
           ads->moregamesAdData[5]->sprite;
  }));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Form upload complete! "));
  EXPECT_EQ(OrvoBridge::delayInAds, 30.0f);
  OrvoUI* ui = OrvoUI::instance.get();
  OrvoBridge::ShowAdvanceAd();
  EXPECT_TRUE(Shown(ui->bigAdContentL.rect));
  ui->ButtonCloseBigAd();
  OrvoBridge::ShowMoreGames();
  EXPECT_TRUE(Shown(ui->rectMoreGamesL));
  ui->ButtonCloseMoreGames();
  OrvoBridge::ShowExitAds();
  EXPECT_TRUE(Shown(ui->exitAdContentL.rect));
  OrvoBridge::HideExitAds();
  EXPECT_FALSE(Shown(ui->exitAdContentL.rect));
}

TEST_F(BootSceneTest, WithTheServerDownTheGameStillBootsAndThePromotionsStayClosed) {
  // Chosen before booting, because the scene creates the services objects that contact the server.
  UseServer("down");
  Boot();
  ASSERT_TRUE(RunUntil([&] { return log.Contains(eng::LogLevel::Warning, "Cannot connect to destination host"); }));
  Frames(5);
  OrvoBridge::ShowBigAd();
  EXPECT_FALSE(Shown(OrvoUI::instance->bigAdContentL.rect));
  OrvoBridge::ShowMoreGames();  // no pictures: the developer page instead
  ASSERT_FALSE(eng::Application::OpenedUrls().empty());
  EXPECT_EQ(eng::Application::OpenedUrls().back(), OrvoGames::urlPlayStoreAccount);
}

TEST_F(BootSceneTest, TheReviewPromptShowsTheDialogUnlessTheRequestFails) {
  Boot();
  // The counters are static and keep counts from earlier tests, so the exact numbers below need a
  // reset.
  eng::ReviewManager::ResetCounts();
  eng::ReviewManager::SetRequestError("Review service unavailable");
  MakeInAppReview(*runtime);
  Frames(3);
  EXPECT_EQ(eng::ReviewManager::requests(), 1);
  EXPECT_EQ(eng::ReviewManager::launches(), 0);
  EXPECT_FALSE(runtime->Find("reviewDialog"));

  eng::ReviewManager::SetRequestError("");
  MakeInAppReview(*runtime);
  Frames(3);
  // Counts were not reset between the two prompts; the first left this at 0, so the single launch
  // belongs to the second.
  EXPECT_EQ(eng::ReviewManager::launches(), 1);
  ASSERT_TRUE(runtime->Find("buttonReviewLater"));
  EXPECT_EQ(runtime->Find("textReviewTitle")->GetComponent<eng::Text>()->text(), "Enjoying World Soccer Cup?");
  runtime->Find("buttonReviewLater")->GetComponent<eng::Button>()->Click();
  Frames(2);
  EXPECT_FALSE(runtime->Find("reviewDialog"));
  EXPECT_TRUE(runtime->Find("InAppReview"));  // the prompt object is not removed
  // The presenter is held statically and would otherwise outlast this test's runtime.
  eng::ReviewManager::SetPresenter({});
}

TEST_F(BootSceneTest, TheShowcaseButtonsOpenTheirServicePages) {
  runtime->LoadScene("Services_Showcase");
  Frames(2);
  EXPECT_EQ(runtime->Find("textCoins")->GetComponent<eng::Text>()->text(), "Coins: 0");
  // Looks the button up at each press, since some exist only after an earlier one:
  // `buttonReviewRate` is pressed once `buttonReview` has opened the dialog.
  auto press = [&](const char* name) {
    eng::SceneObject* o = runtime->Find(name);
    ASSERT_TRUE(o && o->GetComponent<eng::Button>()) << name;
    o->GetComponent<eng::Button>()->Click();
    Frames(1);
  };
  press("buttonRate");
  ASSERT_EQ(eng::Application::OpenedUrls().size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the id after it open.
  EXPECT_EQ(eng::Application::OpenedUrls()[0].rfind("https://play.example.com/store/apps/details?id=", 0), 0u);
  press("buttonReview");
  EXPECT_TRUE(runtime->Find("reviewDialog"));
  press("buttonReviewRate");
  EXPECT_FALSE(runtime->Find("reviewDialog"));
  press("buttonShareG");
  EXPECT_EQ(eng::NativeShare::Shared().size(), 1u);
  eng::ReviewManager::SetPresenter({});
}

}  // namespace
