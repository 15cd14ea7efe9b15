// The ad controller over the simulated SDK, on simulated time: the settings decision, the start-up loads, every
// format's state machine with its retry timer, the banner, the paced interstitials, the rewarded formats paying
// through the facade on the main thread only, the "not ready" toast, and the app-open ad on resume.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdSdk.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "services/GoogleAdMobController.h"
#include "services/OrvoBridge.h"
#include "services/OrvoSettings.h"
#include "services/OrvoUI.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

namespace {

using ads::AdFormat;
using Kind = ads::FullScreenContent::Kind;
using R = eEventResult;

/// Something on a screen that asks for rewards (a store row, the squad page's coin button).
class RewardAsker : public eng::Component {
 public:
  int rewards = 0;
  // Compared with the test's own thread id to show where the reward callback ran.
  std::thread::id paidOn;
  // Asks through the facade, not the controller, so the request and its reward take the route a
  // game page uses.
  void Ask() {
    OrvoBridge::ShowRewardedVideo(*this, [this] { Pay(); });
  }
  void AskInterstitial() {
    OrvoBridge::ShowInterstitialRewardedVideo(*this, [this] { Pay(); });
  }

 private:
  // Counts instead of setting a flag, so a reward paid twice for one video would show as 2.
  void Pay() {
    ++rewards;
    paidOn = std::this_thread::get_id();
  }
};

// Holds a runtime with the ad services and one asker, and moves it by simulated frames. A test
// usually publishes settings, which starts the loads, waits with FramesUntil for a state, and then
// reads the SDK's load and show counts. The ads and asker pointers refer into the current runtime,
// so they are valid until it is reset; Restart sets both again.
class GoogleAdMobControllerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::Settings::Load(SOCCER_ASSETS_DIR, "");
    OrvoBridge::ResetForNewRun();
    OrvoSettings::basicSettings.reset();
    runtime->Build([&] {
      eng::SceneObject& o = runtime->CreateObject("Services");
      o.AddComponent<OrvoBridge>();
      asker = &o.AddComponent<RewardAsker>();
    });
    AddAdServices(*runtime);
    // The instance is read after AddAdServices, which is what creates the controller.
    ads = GoogleAdMobController::instance.get();
    ASSERT_NE(ads, nullptr);
  }
  void TearDown() override {
    EngineTest::TearDown();
    // The settings record, the listeners and the bridge's counters are static, so without this the
    // next test would start with this one's values.
    OrvoSettings::basicSettings.reset();
    OrvoSettings::GameSettingsFetchNotifies.Clear();
    OrvoBridge::ResetForNewRun();
    eng::Settings::Clear();
  }

  /// The settings fetch ends with this record published.
  void Publish(int adsVisibility, std::string disableAdsVersions = "", int delayInAds = 0) {
    auto record = std::make_shared<OrvoBasicGameSettingsData>();
    record->adsVisibility = adsVisibility;
    record->disableAdsVersions = std::move(disableAdsVersions);
    record->delayInAds = delayInAds;
    // The record must be set before Invoke, because listeners react inside that call: right after
    // Publish, tests already find the new delay and loads requested.
    OrvoSettings::basicSettings = record;
    OrvoSettings::GameSettingsFetchNotifies.Invoke("Success");
  }
  /// A fresh run: a new runtime with the ad services and someone asking for rewards.
  void Restart() {
    // The old runtime is destroyed before the new one is made, so the two are not alive together.
    // References taken earlier from sdk() or overlay() dangle after this and must be fetched
    // again, and simulation settings have to be made after it.
    runtime.reset();
    runtime = std::make_unique<eng::Runtime>();
    OrvoSettings::basicSettings.reset();
    AddAdServices(*runtime);
    runtime->Build([&] { asker = &runtime->CreateObject("Asker").AddComponent<RewardAsker>(); });
    ads = GoogleAdMobController::instance.get();
  }
  ads::AdSdk& sdk() { return runtime->Get<ads::AdSdk>(); }
  ads::AdOverlay& overlay() { return ads::AdOverlay::Ensure(*runtime); }
  int Loads(AdFormat f) { return sdk().record(f).loads; }
  // Tests the condition before the first frame and again after each one, so a condition that
  // already holds costs no frame. With the default limit it gives up after about 1200 frames and
  // returns false, which callers turn into a failure with ASSERT_TRUE.
  template <class P>
  bool FramesUntil(P done, int limit = 1200) {
    for (int i = 0; i <= limit; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return false;
  }
  // Presses and releases at the centre of the object's screen rectangle, as a finger would. False
  // means that no object has this name; true says that the events were sent, not that a button
  // reacted.
  bool Tap(const std::string& name) {
    eng::SceneObject* o = runtime->Find(name);
    if (!o) return false;
    const glm::vec2 at = o->GetComponent<eng::RectTransform>()->ScreenRect().center();
    runtime->Get<eng::UiSystem>().PointerDown(0, at);
    runtime->Get<eng::UiSystem>().PointerUp(0, at);
    return true;
  }
  /// Plays the full-screen ad on screen for the unscaled seconds, then closes it with its close button.
  void WatchAndClose(float seconds) {
    runtime->RunFor(seconds);
    // A failed ASSERT leaves just this helper, and the calling test goes on to its own checks.
    ASSERT_TRUE(overlay().closeOffered());
    ASSERT_TRUE(Tap("AdCloseButton"));
    Frames(3);
  }
  // Waits for the four formats with a state and for the app-open ad, which is tested by its
  // pointer. The banner is left out because it does not load until someone shows it.
  void StartWithEverythingLoaded() {
    Publish(1);
    ASSERT_TRUE(FramesUntil([&] {
      return ads->resultInt == R::loaded && ads->resultIntOT == R::loaded && ads->resultRV == R::loaded &&
             ads->resultIRV == R::loaded && ads->appOpenAd;
    }));
  }

  GoogleAdMobController* ads = nullptr;
  RewardAsker* asker = nullptr;
};

TEST_F(GoogleAdMobControllerTest, TheSettingsDecideWhetherAdsRun) {
  struct Case {
    const char* name;
    bool published;
    int adsVisibility;
    const char* disableAdsVersions;
    const char* message;  // null: no notification yet
    bool disabled;
    int loadsEach;
  };
  // The two version rows differ in the excluded version alone: 1.0.0 is the one the test runs as
  // and turns ads off, 0.9.0 does not match and leaves them on. The last row shows that a
  // visibility other than 1 also counts as on.
  const Case cases[] = {
      {"no settings yet", false, 0, "", nullptr, true, 0},
      {"failed first fetch: nothing published, the default record", false, 0, "", "Could not connect to server", true, 0},
      {"failed fetch: the default record", true, 0, "", "HTTP/1.1 500 Internal Server Error", true, 0},
      {"switched off", true, 0, "", "Success", true, 0},
      {"switched off for this version", true, 1, "1.0.0", "Success", true, 0},
      {"on, another version excluded", true, 1, "0.9.0", "Success", false, 1},
      {"on", true, 7, "", "Success", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // Without this the record stays null, so the second row sends its failure message with nothing
    // published at all.
    if (c.published) {
      auto record = std::make_shared<OrvoBasicGameSettingsData>();
      record->adsVisibility = c.adsVisibility;
      record->disableAdsVersions = c.disableAdsVersions;
      OrvoSettings::basicSettings = record;
    }
    if (c.message) OrvoSettings::GameSettingsFetchNotifies.Invoke(c.message);
    // Thirty seconds outlast the retry delays, so a late or repeated load would show up in the
    // counts below.
    runtime->RunFor(30.0f);
    EXPECT_EQ(ads->disableAds, c.disabled);
    EXPECT_EQ(OrvoBridge::IsAdsDisable(), c.disabled);
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::TextInterstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial,
                       AdFormat::AppOpen})
      EXPECT_EQ(Loads(f), c.loadsEach) << ads::FormatName(f);
    EXPECT_EQ(Loads(AdFormat::Banner), 0);  // the banner waits for its first ShowBanner
    EXPECT_EQ(sdk().initialized(), c.loadsEach > 0);
    // Show requests: with ads off, before any settings too, they load nothing.
    ads->ShowInterstitialAd();
    ads->ShowBanner();
    EXPECT_EQ(Loads(AdFormat::Banner), c.disabled ? 0 : 1);
    EXPECT_EQ(ads->resultBanner, c.disabled ? R::none : R::requested);
    // With ads on, the interstitial requested above may rightly be on screen, so the overlay is
    // judged just for the cases with ads off.
    EXPECT_FALSE(overlay().presenting() && c.disabled);
  }
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Server Call Back HTTP/1.1 500 Internal Server Error"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Server Call Back Success"));
}

TEST_F(GoogleAdMobControllerTest, ABannerStillLoadingWhenTheSettingsSwitchAdsOffNeverAppears) {
  // The outcome must be the same for both messages, since what switches ads off is the record, not
  // the text.
  for (const char* message : {"Success", "Unsupported address (only http and https): getgamesettings.php"}) {
    SCOPED_TRACE(message);
    Restart();
    Publish(1);
    ads->ShowBanner();  // a menu that starts in the same frame as the next settings
    // Makes sure that the load is really in flight; otherwise the checks below would pass without
    // testing a late result.
    ASSERT_EQ(ads->resultBanner, R::requested);
    OrvoSettings::basicSettings = std::make_shared<OrvoBasicGameSettingsData>();
    OrvoSettings::GameSettingsFetchNotifies.Invoke(message);  // the default record: ads off
    // More than twice the banner's 12-second retry delay, so a retry left running would raise the
    // load count to 2.
    runtime->RunFor(30.0f);
    EXPECT_TRUE(ads->disableAds);
    EXPECT_EQ(ads->resultBanner, R::none);
    EXPECT_EQ(runtime->Find("AdBanner"), nullptr);
    EXPECT_EQ(Loads(AdFormat::Banner), 1);  // no retry either
  }
}

TEST_F(GoogleAdMobControllerTest, ABannerAskedForBeforeTheSettingsWaitsForThemToSwitchAdsOn) {
  for (const int adsVisibility : {1, 0}) {
    SCOPED_TRACE(adsVisibility);
    Restart();
    ads->ShowBanner();  // a match started before the settings answer
    runtime->RunFor(5.0f);
    EXPECT_EQ(Loads(AdFormat::Banner), 0);
    EXPECT_EQ(runtime->Find("AdBanner"), nullptr);
    Publish(adsVisibility);
    runtime->RunFor(5.0f);
    // The visibility doubles as the expected count: 1 gives one load from the remembered request,
    // 0 gives none.
    EXPECT_EQ(Loads(AdFormat::Banner), adsVisibility);
    EXPECT_EQ(ads->resultBanner, adsVisibility ? R::loaded : R::none);
    EXPECT_EQ(runtime->Find("AdBanner") != nullptr, adsVisibility != 0);
  }
}

TEST_F(GoogleAdMobControllerTest, StartingConfiguresTheSdkAndAnotherNotificationReloadsOnlyTheAppOpenAd) {
  // This count is static and carries over from earlier tests, so the check below compares it with
  // the value at the start and not with 1.
  const int partners = ads::PartnerNetwork::initializations();
  StartWithEverythingLoaded();
  EXPECT_TRUE(sdk().pauseOnFullScreenAd());
  EXPECT_EQ(sdk().requestConfiguration().testDeviceIds,
            (std::vector<std::string>{"SIMULATOR", eng::Settings::Get("adsTestDeviceId")}));
  EXPECT_EQ(sdk().record(AdFormat::Rewarded).lastRequest.keywords, std::vector<std::string>{"football"});
  EXPECT_EQ(sdk().record(AdFormat::Interstitial).lastUnit, eng::Settings::Get("android_Interstitial_Id"));
  EXPECT_EQ(sdk().record(AdFormat::AppOpen).lastUnit, eng::Settings::Get("android_OpenAd_Id"));
  ASSERT_TRUE(FramesUntil([&] { return sdk().initialized(); }));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "SimulatedNetwork is initialized"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "PartnerNetwork not ready"));
  EXPECT_EQ(ads::PartnerNetwork::initializations(), partners + 1);  // only the ready adapter starts its network

  // A second notification with ads already on: the loaded formats stay at one load, while the
  // app-open ad goes from 1 to 2.
  Publish(1);
  Frames(60);
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial})
    EXPECT_EQ(Loads(f), 1) << ads::FormatName(f);
  EXPECT_EQ(Loads(AdFormat::AppOpen), 2);
}

TEST_F(GoogleAdMobControllerTest, TheBannerLoadsOnItsFirstShowAndIsVisibleFromTheNext) {
  Publish(1);
  ads->ShowBanner();
  EXPECT_EQ(ads->resultBanner, R::requested);
  ASSERT_TRUE(FramesUntil([&] { return ads->resultBanner == R::loaded; }));
  Frames(1);
  // The SDK displays a loaded banner, but the controller only counts it as visible from the next ShowBanner.
  ASSERT_NE(runtime->Find("AdBanner"), nullptr);
  EXPECT_FALSE(OrvoBridge::IsBannerVisible());
  OrvoBridge::ShowBanner(AdPosition::Top);
  Frames(1);
  EXPECT_TRUE(OrvoBridge::IsBannerVisible());
  const eng::Rect r = runtime->Find("AdBanner")->GetComponent<eng::RectTransform>()->ScreenRect();
  // Screen y grows upwards, so a banner at the top has its upper edge at 720, the height of the
  // screen; one at the bottom has y at 0.
  EXPECT_NEAR(r.y + r.height, 720, 1);

  OrvoBridge::HideBanner();
  Frames(1);
  EXPECT_FALSE(OrvoBridge::IsBannerVisible());
  // Hiding resets the state but keeps the view object. The next ShowBanner therefore starts a new
  // load, which takes the count from 1 to 2.
  EXPECT_EQ(ads->resultBanner, R::none);
  EXPECT_TRUE(ads->HasBannerView());
  EXPECT_EQ(runtime->Find("AdBanner"), nullptr);
  // No position is given, so the Top passed earlier must not stick.
  OrvoBridge::ShowBanner();
  EXPECT_EQ(Loads(AdFormat::Banner), 2);
  ASSERT_TRUE(FramesUntil([&] { return ads->resultBanner == R::loaded; }));
  Frames(1);
  EXPECT_NE(runtime->Find("AdBanner"), nullptr);
  EXPECT_EQ(runtime->Find("AdBanner")->GetComponent<eng::RectTransform>()->ScreenRect().y, 0);  // back at bannerPos
}

TEST_F(GoogleAdMobControllerTest, FailedLoadsAreRetriedAfterTheirFormatsDelay) {
  struct Case {
    AdFormat format;
    AdSlot slot;
    float delay;
  };
  const Case cases[] = {
      {AdFormat::Banner, AdSlot::Banner, 12.0f},
      {AdFormat::Interstitial, AdSlot::Interstitial, 12.0f},
      {AdFormat::Rewarded, AdSlot::Rewarded, 5.0f},
      {AdFormat::RewardedInterstitial, AdSlot::RewardedInterstitial, 9.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ads::FormatName(c.format));
    Restart();
    // Set between Restart and Publish: Restart brings a new simulation, and Publish starts the
    // loads that have to fail.
    sdk().simulation()[c.format].fillRate = 0.0f;
    Publish(1);
    if (c.format == AdFormat::Banner) ads->ShowBanner();
    ASSERT_TRUE(FramesUntil([&] { return ads->slot(c.slot).state == R::failedToLoad; }));
    EXPECT_EQ(Loads(c.format), 1);
    // Stops 0.1 s short of the delay and then steps 0.2 s across it. For the rewarded video that
    // is 4.9 s with one load and 5.1 s with two.
    runtime->RunFor(c.delay - 0.1f);
    EXPECT_EQ(Loads(c.format), 1);
    EXPECT_EQ(ads->slot(c.slot).state, R::failedToLoad);
    runtime->RunFor(0.2f);
    EXPECT_EQ(Loads(c.format), 2);
    EXPECT_EQ(ads->slot(c.slot).state, R::requested);
    // The same unit, forever, with no back-off.
    runtime->RunFor(3 * (c.delay + 0.5f));
    // The three rounds add three loads to the two already made. The extra half second per round
    // leaves room for the load itself to fail before its timer starts, and is too little for a
    // fourth round.
    EXPECT_EQ(Loads(c.format), 5);
  }
}

TEST_F(GoogleAdMobControllerTest, ASecondFailureReArmsTheRetryAndTheTextOnlyInterstitialKeepsItsOwnState) {
  // Just the plain interstitial gets no fill, so the two kinds end in different states and a
  // mix-up between them would show.
  sdk().simulation()[AdFormat::Interstitial].fillRate = 0.0f;
  Publish(1);
  ASSERT_TRUE(FramesUntil([&] { return ads->resultInt == R::failedToLoad && ads->resultIntOT == R::loaded; }));
  runtime->RunFor(6.0f);
  // The first retry was due 12 s after the failure. This second failure at 6 s moves it to 18 s,
  // so there is still one load at 12.5 s and the second has come by 18.5 s.
  ads->OnAdInt("FailedToLoad");  // replaces the pending retry
  EXPECT_TRUE(ads->IsInvoking("DoActionInt"));
  runtime->RunFor(6.5f);
  EXPECT_EQ(Loads(AdFormat::Interstitial), 1);
  runtime->RunFor(6.0f);
  EXPECT_EQ(Loads(AdFormat::Interstitial), 2);
  EXPECT_EQ(ads->resultIntOT, R::loaded);
  // And the other way round.
  const R plain = ads->resultInt;
  ads->OnAdIntOT("FailedToLoad");
  EXPECT_EQ(ads->resultIntOT, R::failedToLoad);
  EXPECT_EQ(ads->resultInt, plain);
  // An event the format does not know leaves its state alone (a loaded video stays loaded, nothing is loaded).
  const int videos = Loads(AdFormat::Rewarded);
  ads->OnAdRV("Clicked");
  EXPECT_EQ(ads->resultRV, R::loaded);
  EXPECT_EQ(Loads(AdFormat::Rewarded), videos);
}

TEST_F(GoogleAdMobControllerTest, InterstitialsArePacedAndTheNextIsRequestedWhenOneCloses) {
  Publish(1, "", 30);
  EXPECT_EQ(OrvoBridge::delayInAds, 30.0f);
  // A show while the interstitial still loads shows nothing and loads nothing more.
  ads->ShowInterstitialAd();
  EXPECT_EQ(Loads(AdFormat::Interstitial), 1);
  ASSERT_TRUE(FramesUntil([&] { return ads->resultInt == R::loaded && ads->resultIntOT == R::loaded; }));
  OrvoBridge::firstAdCount = 0;  // the request above went straight to the controller, not through the facade

  // The pacing is measured from this show, so the later waits are worked out from it and not from
  // the time the ad closed.
  const double first = eng::Time::time();
  OrvoBridge::ShowInterstitialAd();  // the first of a run is never held back
  Frames(1);
  ASSERT_TRUE(overlay().presenting());
  EXPECT_EQ(overlay().presentingKind(), Kind::Interstitial);
  EXPECT_EQ(ads->resultInt, R::opening);
  EXPECT_EQ(eng::Time::timeScale(), 0.0f);
  WatchAndClose(2.0f);
  EXPECT_EQ(eng::Time::timeScale(), 1.0f);
  EXPECT_EQ(Loads(AdFormat::Interstitial), 2);  // at once, though the gap has not passed
  EXPECT_EQ(ads->resultInt, R::requested);
  ASSERT_TRUE(FramesUntil([&] { return ads->resultInt == R::loaded; }));

  // Runs to 10 s after the first show, well inside the 30-second gap, with the next interstitial
  // already loaded. A refusal here can thus come from the pacing alone.
  runtime->RunFor(static_cast<float>(first + 10.0 - eng::Time::time()));
  OrvoBridge::ShowInterstitialAd();
  OrvoBridge::ShowInterstialAdOnlyText();  // either kind is held back by the other
  Frames(1);
  EXPECT_FALSE(overlay().presenting());
  // The extra 0.05 s puts the request just past the gap, clear of rounding at exactly 30 s.
  runtime->RunFor(static_cast<float>(first + 30.0 - eng::Time::time()) + 0.05f);
  OrvoBridge::ShowInterstialAdOnlyText();
  Frames(1);
  ASSERT_TRUE(overlay().presenting());
  EXPECT_EQ(overlay().presentingKind(), Kind::TextInterstitial);
  EXPECT_EQ(ads->resultIntOT, R::opening);
  // The first interstitial and the text-only one count; the two requests that were held back do
  // not.
  EXPECT_EQ(OrvoBridge::firstAdCount, 2);
}

TEST_F(GoogleAdMobControllerTest, ARewardedVideoPaysOnTheMainThreadOnlyWhenWatchedToTheEnd) {
  StartWithEverythingLoaded();
  asker->Ask();
  Frames(1);
  ASSERT_EQ(overlay().presentingKind(), Kind::RewardedVideo);
  EXPECT_EQ(ads->resultRV, R::opening);
  // Closing early pays nothing and asks for the next video once.
  WatchAndClose(2.0f);
  EXPECT_EQ(asker->rewards, 0);
  EXPECT_EQ(ads->resultRV, R::requested);
  EXPECT_EQ(Loads(AdFormat::Rewarded), 2);

  ASSERT_TRUE(FramesUntil([&] { return ads->resultRV == R::loaded; }));
  asker->Ask();
  Frames(1);
  // The game stands still while the video plays: a game-time timer does not move.
  bool fired = false;
  // A one-second timer on game time. Three seconds of video would fire it if the game clock were
  // running.
  asker->Invoke("probe", 1.0f, [&] { fired = true; });
  runtime->RunFor(3.0f);
  EXPECT_FALSE(fired);
  // Together with the 3 s above, the video has played for 5.5 s, which earns the reward; the 2 s
  // of the first viewing did not.
  WatchAndClose(2.5f);
  EXPECT_EQ(asker->rewards, 1);
  EXPECT_EQ(asker->paidOn, std::this_thread::get_id());
  // "Rewarded" and then "Closed" each ask for a new video.
  EXPECT_EQ(Loads(AdFormat::Rewarded), 4);
  // The timer kept its remaining time while the ad was up, so it fires once game time has moved on
  // by about a second.
  runtime->RunFor(1.1f);
  EXPECT_TRUE(fired);
}

TEST_F(GoogleAdMobControllerTest, WithoutARewardedAdThePlayerIsToldItIsNotReady) {
  eng::Text* toast = nullptr;
  // The toast text is wired to an OrvoUI by hand, which gives the controller's message somewhere
  // to appear that the test can read.
  runtime->Build([&] {
    eng::SceneObject& o = runtime->CreateObject("Overlay");
    toast = &runtime->CreateObject("textToastMsg", &o.transform()).AddComponent<eng::Text>();
    o.AddComponent<OrvoUI>().textToastMsg = toast;
  });
  Publish(0);
  Frames(10);
  asker->Ask();
  EXPECT_EQ(toast->text(), "Rewarded ad is not ready yet.");
  // Emptied so that the second check cannot pass on the text left by the first request.
  toast->SetText("");
  asker->AskInterstitial();
  EXPECT_EQ(toast->text(), "Rewarded ad is not ready yet.");
  Frames(10);
  EXPECT_FALSE(overlay().presenting());
  EXPECT_EQ(asker->rewards, 0);
}

TEST_F(GoogleAdMobControllerTest, TapsForARewardedAdStillLoadingLeaveTheLoadAloneAndSayItIsComing) {
  for (const bool interstitial : {false, true}) {
    SCOPED_TRACE(interstitial ? "rewarded interstitial" : "rewarded video");
    Restart();
    const AdFormat format = interstitial ? AdFormat::RewardedInterstitial : AdFormat::Rewarded;
    const auto state = [&] { return interstitial ? ads->resultIRV : ads->resultRV; };
    const auto ask = [&] { interstitial ? asker->AskInterstitial() : asker->Ask(); };
    eng::Text* toast = nullptr;
    runtime->Build([&] {
      eng::SceneObject& o = runtime->CreateObject("Overlay");
      toast = &runtime->CreateObject("textToastMsg", &o.transform()).AddComponent<eng::Text>();
      o.AddComponent<OrvoUI>().textToastMsg = toast;
    });
    // The latency must outlast the tapping: five taps 0.2 s apart take 1 s, so the load is still
    // in flight after the last one.
    sdk().simulation()[format].latency = 3.0f;
    Publish(1);
    ASSERT_EQ(state(), R::requested);
    ASSERT_EQ(Loads(format), 1);
    for (int tap = 0; tap < 5; ++tap) {
      toast->SetText("");
      ask();
      EXPECT_EQ(toast->text(), GoogleAdMobController::kOnItsWayToast);
      runtime->RunFor(0.2f);
    }
    EXPECT_EQ(Loads(format), 1) << "the load in flight is kept";
    EXPECT_FALSE(overlay().presenting());
    // The video that was on its way shows at the next tap and pays.
    ASSERT_TRUE(FramesUntil([&] { return state() == R::loaded; }));
    EXPECT_EQ(Loads(format), 1);
    ask();
    Frames(2);
    ASSERT_EQ(overlay().presentingKind(), Kind::RewardedVideo);
    WatchAndClose(5.5f);
    EXPECT_EQ(asker->rewards, 1);
  }
}

TEST_F(GoogleAdMobControllerTest, ARewardedVideoThatCannotShowIsReplacedAndPaysNothing) {
  struct Case {
    const char* name;
    bool failToShow;
    float fill;
  };
  for (const Case& c : {Case{"show fails", true, 1.0f}, Case{"no fill", false, 0.0f}}) {
    SCOPED_TRACE(c.name);
    Restart();
    sdk().simulation()[AdFormat::Rewarded].failToShow = c.failToShow;
    sdk().simulation()[AdFormat::Rewarded].fillRate = c.fill;
    Publish(1);
    // Either end state will do: the first case loads and fails later at the show, the second fails
    // at the load.
    ASSERT_TRUE(FramesUntil([&] { return ads->resultRV == R::loaded || ads->resultRV == R::failedToLoad; }));
    asker->Ask();
    Frames(2);
    EXPECT_FALSE(overlay().presenting());
    EXPECT_EQ(asker->rewards, 0);
    // The handle exists, so there is no toast: the show fails and the next video is requested at once.
    EXPECT_EQ(ads->resultRV, R::requested);
    // One load from the start and one from the failed show. Only two frames have passed since the
    // request, far less than the 5-second retry delay, so the second load is not the retry
    // timer's.
    EXPECT_EQ(Loads(AdFormat::Rewarded), 2);
  }
}

TEST_F(GoogleAdMobControllerTest, ARewardedInterstitialIsHandedOverPaysAndIsEmptiedWhenDismissed) {
  StartWithEverythingLoaded();
  ASSERT_NE(ads->rewardedInterstitialAd(), nullptr);
  asker->AskInterstitial();
  Frames(2);
  ASSERT_EQ(overlay().presentingKind(), Kind::RewardedVideo);
  EXPECT_EQ(ads->resultIRV, R::opening);
  WatchAndClose(5.5f);
  EXPECT_EQ(asker->rewards, 1);
  EXPECT_EQ(asker->paidOn, std::this_thread::get_id());
  // The handle is dropped on dismissal, so a used ad cannot be handed out again; it is set once
  // more when the next load finishes.
  EXPECT_EQ(ads->rewardedInterstitialAd(), nullptr);
  EXPECT_EQ(ads->resultIRV, R::requested);
  // One load at the start and two more around this single viewing, the same count a fully watched
  // rewarded video adds.
  EXPECT_EQ(Loads(AdFormat::RewardedInterstitial), 3);
  ASSERT_TRUE(FramesUntil([&] { return ads->resultIRV == R::loaded; }));
  EXPECT_NE(ads->rewardedInterstitialAd(), nullptr);
}

TEST_F(GoogleAdMobControllerTest, ARewardedInterstitialAskedForWhileAdsWereOffLoadsWhenTheyComeBack) {
  Publish(0);
  ads->DoActionIRV();  // a retry timer firing after ads went off
  // The state says requested although the SDK was asked for nothing, as the zero count below
  // shows. A start that trusted the state alone would skip this format for good.
  EXPECT_EQ(ads->resultIRV, R::requested);
  Frames(60);
  EXPECT_EQ(Loads(AdFormat::RewardedInterstitial), 0);
  Publish(1);
  EXPECT_EQ(Loads(AdFormat::RewardedInterstitial), 1);
  ASSERT_TRUE(FramesUntil([&] { return ads->resultIRV == R::loaded; }));
  // One still on its way is left alone.
  ads->resultIRV = R::none;
  // With the state cleared by hand, this starts a real load, the second. The Publish that follows
  // must see it in flight and not add a third.
  ads->DoActionIRV();
  Publish(1);
  EXPECT_EQ(Loads(AdFormat::RewardedInterstitial), 2);
}

TEST_F(GoogleAdMobControllerTest, AnAppOpenAdShowsOnResumeOnceAndIsGoneAfterwards) {
  StartWithEverythingLoaded();
  EXPECT_TRUE(OrvoBridge::IsOpenAdAvailable());
  // Going to the background shows nothing; it is the return, NotifyPause(false), that brings the
  // ad.
  runtime->NotifyPause(true);
  EXPECT_FALSE(overlay().presenting());
  runtime->NotifyPause(false);
  Frames(3);
  ASSERT_TRUE(overlay().presenting());
  EXPECT_EQ(overlay().presentingKind(), Kind::AppOpen);
  EXPECT_TRUE(ads->isShowingAppOpenAd);
  EXPECT_FALSE(OrvoBridge::IsOpenAdAvailable());
  runtime->NotifyPause(false);  // a second resume while it is on screen
  Frames(2);
  EXPECT_EQ(sdk().record(AdFormat::AppOpen).shows, 1);
  WatchAndClose(2.0f);
  EXPECT_FALSE(ads->isShowingAppOpenAd);
  EXPECT_EQ(ads->appOpenAd, nullptr);
  EXPECT_FALSE(OrvoBridge::IsOpenAdAvailable());
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "AppOpenAd presented."));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "AppOpenAd recorded an impression."));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "AppOpenAd dismissed."));
  // Closing an app-open ad requests no successor, unlike the other full-screen formats, so this
  // resume finds nothing to show even after 60 frames.
  runtime->NotifyPause(false);
  Frames(60);
  EXPECT_FALSE(overlay().presenting());
  // Only a new start of the ads brings a new one.
  Publish(1);
  ASSERT_TRUE(FramesUntil([&] { return OrvoBridge::IsOpenAdAvailable(); }));
}

TEST_F(GoogleAdMobControllerTest, ResultsArrivingAfterTheControllerIsGoneAreDropped) {
  Publish(1);
  ads->ShowBanner();
  // Destroys the controller while the start-up loads and the banner are still in flight, so their
  // results arrive with no one to take them.
  runtime->Destroy(ads->gameObject());
  // Gives the simulated loads time to finish and deliver their results.
  Frames(120);
  EXPECT_EQ(GoogleAdMobController::instance.get(), nullptr);
  OrvoBridge::ShowBanner();
  OrvoBridge::ShowInterstitialAd();
  asker->Ask();
  EXPECT_FALSE(OrvoBridge::IsOpenAdAvailable());
  // The interstitial request above found no controller and must not use up the first, unpaced
  // show.
  EXPECT_EQ(OrvoBridge::firstAdCount, 0);
}

TEST_F(GoogleAdMobControllerTest, TheInspectorOpensAndItsResultIsIgnored) {
  StartWithEverythingLoaded();
  ads->OpenAdInspector();
  Frames(1);
  ASSERT_EQ(overlay().presentingKind(), Kind::Inspector);
  // The inspector can be closed after a single frame, so WatchAndClose with its playing time is
  // not needed.
  ASSERT_TRUE(Tap("AdCloseButton"));
  Frames(3);
  EXPECT_FALSE(overlay().presenting());
}

}  // namespace
