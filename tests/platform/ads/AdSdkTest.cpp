// The simulated ad SDK: its worker thread on the simulated clock, the run-on-next-frame queue, loads with their
// fill, latency and failures, the full-screen ads drawn on the ad canvas (pausing the game, taking the input),
// the banner strip, the inspector and the settings that drive it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdFormats.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/SdkThread.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/device/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineTest.h"

namespace {

using ads::AdFormat;
using Kind = ads::FullScreenContent::Kind;

// Uses a bare SdkThread with no runtime, so the clock moves just where AdvanceTo says. Jobs are
// posted out of order, 0.5 before 0.2, to show that the time decides and not the order of posting.
TEST(SdkThreadTest, RunsJobsInTimeOrderOnlyOnceTheirTimeHasCome) {
  ads::SdkThread thread;
  std::vector<int> order;  // written by the SDK thread, read here after AdvanceTo has synchronised
  std::thread::id ranOn;
  thread.Post(0.5, [&] { order.push_back(2); });
  // Runs at 0.2 and posts again from inside a job, so Post must work on the SDK thread itself.
  // AdvanceTo(0.4) therefore yields 1 and then 3, since the nested job at 0.3 is already due; the
  // job at 0.5 waits for AdvanceTo(1.0), and the one at 5.0 is still pending at the end.
  thread.Post(0.2, [&] {
    order.push_back(1);
    ranOn = std::this_thread::get_id();
    // A job may post more work; if it is due it runs before AdvanceTo returns.
    thread.Post(0.3, [&] { order.push_back(3); });
    thread.Post(5.0, [&] { order.push_back(9); });
  });
  thread.AdvanceTo(0.1);
  EXPECT_TRUE(order.empty());
  thread.AdvanceTo(0.4);
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
  EXPECT_NE(ranOn, std::this_thread::get_id());
  thread.AdvanceTo(1.0);
  EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(thread.pending(), 1);  // the job at 5 s goes with the thread
  // A job that throws is counted and the thread goes on.
  thread.Post(1.0, [] { throw std::runtime_error("broken callback"); });
  // Posted for the same time as the throwing job and expected to run all the same, so the
  // exception must be caught around the single job and not around the whole run.
  thread.Post(1.0, [&] { order.push_back(4); });
  thread.AdvanceTo(1.5);
  EXPECT_EQ(thread.TakeFailures(), 1);
  EXPECT_EQ(order.back(), 4);
}

// The other thread does nothing but post, and it is joined before the drain. The vector is
// therefore touched by the draining thread alone and needs no lock.
TEST(SdkThreadTest, NextFrameRunsOnTheDrainingThreadInQueueOrder) {
  // The queue is reached through static calls and belongs to no runtime, so jobs left over from
  // another test would upset the counts below.
  ads::NextFrame::Clear();
  std::vector<int> seen;
  std::thread other([&] {
    for (int i = 0; i < 100; ++i) ads::NextFrame::Post([&seen, i] { seen.push_back(i); });
  });
  other.join();
  ads::NextFrame::Post([&] {
    // Queued while draining: waits for the next drain.
    ads::NextFrame::Post([&] { seen.push_back(-1); });
  });
  ads::NextFrame::Drain();
  // 100 and not 101: the job that posts the -1 ran in this drain, but what it posted did not. If
  // Drain kept going until the queue was empty, a job that reposts itself would hold up the frame
  // for good.
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
  EXPECT_EQ(ads::NextFrame::pending(), 1);
  ads::NextFrame::Drain();
  EXPECT_EQ(seen.back(), -1);
}

// Gives the ad tests a fresh runtime through EngineTest, with shortcuts to the SDK and the overlay
// and two helpers that drive them as a player would: tapping by object name and running frames
// until something has happened.
class AdSdkTest : public EngineTest {
 protected:
  void TearDown() override {
    EngineTest::TearDown();
    // Settings are static and outlive the runtime, so the adSim keys a test sets would otherwise
    // reach the next one.
    eng::Settings::Clear();
  }
  ads::AdSdk& sdk() { return runtime->Get<ads::AdSdk>(); }
  ads::AdOverlay& overlay() { return ads::AdOverlay::Ensure(*runtime); }
  /// A pointer press and release at the centre of a named UI object, through the real hit testing.
  bool Tap(const std::string& name) {
    // False means just that no object was found by this name. True does not promise that the
    // object took the press: whatever lies on top at that point gets it. The object must have a
    // RectTransform. No frame runs in here, so what a test sees right after a tap happened within
    // the pointer calls.
    eng::SceneObject* o = runtime->Find(name);
    if (!o) return false;
    const glm::vec2 at = o->GetComponent<eng::RectTransform>()->ScreenRect().center();
    auto& ui = runtime->Get<eng::UiSystem>();
    ui.PointerDown(0, at);
    ui.PointerUp(0, at);
    return true;
  }
  /// Frames until the predicate holds, at most limit frames; returns the frames taken (or -1).
  template <class P>
  int FramesUntil(P done, int limit = 600) {
    // The predicate is tested before the first frame, so 0 means it already held. Callers compare
    // with >= 0 because -1 stands for the timeout. At sixtieth steps the default limit is about
    // ten simulated seconds, well above the longest latency used here, 2 s.
    for (int i = 0; i <= limit; ++i) {
      if (done()) return i;
      Frames(1);
    }
    return -1;
  }
};

TEST_F(AdSdkTest, LoadsFollowTheirFormatsFillLatencyAndFailures) {
  struct Case {
    const char* name;
    ads::FormatSimulation sim;
    bool loads;
    int errorCode;
  };
  // In the braces the first number is the fill rate, the second the latency in seconds, and the
  // first flag makes the load fail. The empty braces take the defaults. No fill and a failed load
  // both end in OnAdFailedToLoad and differ by their code.
  const Case cases[] = {
      {"fills by default", {}, true, 0},
      {"slow fill", {1.0f, 2.0f, false, false}, true, 0},
      {"no fill", {0.0f, 0.5f, false, false}, false, ads::kErrorNoFill},
      {"load failure", {1.0f, 0.5f, true, false}, false, ads::kErrorInternal},
  };
  for (const Case& c : cases) {
    sdk().simulation()[AdFormat::Interstitial] = c.sim;
    auto ad = std::make_shared<ads::InterstitialAd>("unit/int");
    // The code starts at -1 so that a load that succeeds can be told from one that reported an
    // error: the check below expects the -1 to be untouched after a fill.
    int loaded = 0, failed = 0, code = -1;
    ad->OnAdLoaded += [&] { ++loaded; };
    ad->OnAdFailedToLoad += [&](const ads::AdError& e) {
      ++failed;
      code = e.code;
    };
    ad->LoadAd({{"football"}});
    // Nothing arrives before the latency has passed on the simulated clock; the result comes a frame or so after.
    const double start = sdk().now();
    const int frames = FramesUntil([&] { return loaded + failed > 0; });
    ASSERT_GE(frames, 0) << c.name;
    // For the slow fill this accepts 2.0 to 2.1 s. The extra 0.1 s is six frames at sixtieth
    // steps, room for handing the result back to the game.
    EXPECT_GE(sdk().now() - start, c.sim.latency) << c.name;
    EXPECT_LE(sdk().now() - start, c.sim.latency + 0.1) << c.name;
    EXPECT_EQ(loaded, c.loads ? 1 : 0) << c.name;
    EXPECT_EQ(ad->IsLoaded(), c.loads) << c.name;
    EXPECT_EQ(code, c.loads ? -1 : c.errorCode) << c.name;
    // Checked for the failing cases too: the request is recorded whether or not an ad comes back.
    EXPECT_EQ(sdk().record(AdFormat::Interstitial).lastRequest.keywords, std::vector<std::string>{"football"});
  }
}

// A plain TEST, because it needs two runtimes of its own, one after the other. Each run builds a
// new SDK, so its random draws start again from the same seed and the two strings must match
// letter for letter.
TEST(AdSdkFillTest, APartialFillRateIsDrawnFromTheSeed) {
  auto run = [&] {
    eng::Runtime rt;
    auto& s = rt.Get<ads::AdSdk>();
    s.simulation()[AdFormat::Rewarded].fillRate = 0.5f;
    std::string outcomes;
    for (int i = 0; i < 40; ++i) {
      auto ad = std::make_shared<ads::RewardedAd>("unit/rv");
      ad->OnAdLoaded += [&] { outcomes += 'L'; };
      ad->OnAdFailedToLoad += [&](const ads::AdError&) { outcomes += 'F'; };
      ad->LoadAd({});
      // Forty frames are about 0.67 s, longer than the default latency of 0.5 s. A load thus has
      // its answer before the next begins, and the letters stand in request order.
      rt.RunFrames(40);
    }
    return outcomes;
  };
  const std::string a = run(), b = run();
  EXPECT_EQ(a, b);
  const auto fills = std::count(a.begin(), a.end(), 'L');
  // Forty draws at one half give 20 fills on average with a standard deviation of about 3.2, so 8
  // and 32 are nearly four deviations away. The bounds catch a rate that is ignored or taken as 0
  // or 1 without tying the test to one seed.
  EXPECT_GT(fills, 8);
  EXPECT_LT(fills, 32);
}

TEST_F(AdSdkTest, ARewardedVideoPlaysFiveSecondsPausesTheGameAndPaysOnlyWhenClosedAfterTheEnd) {
  // The first pass closes after the end of the video and expects the reward, the second closes
  // halfway and expects none. Both use the same names for their objects, so each pass must clear
  // up after itself.
  for (const bool watchToTheEnd : {true, false}) {
    auto ad = std::make_shared<ads::RewardedAd>("unit/rv");
    std::vector<std::string> events;
    ad->OnAdOpening += [&] { events.push_back("Opening"); };
    ad->OnUserEarnedReward += [&](const ads::Reward&) { events.push_back("Rewarded"); };
    ad->OnAdClosed += [&] { events.push_back("Closed"); };
    ad->LoadAd({});
    ASSERT_GE(FramesUntil([&] { return ad->IsLoaded(); }), 0);

    // A game button under the ad: the ad must take the touches.
    int gameClicks = 0;
    runtime->Build([&] {
      auto& canvas = runtime->CreateObject("GameCanvas");
      canvas.AddComponent<eng::Canvas>();
      auto& button = runtime->CreateObject("AdCloseButtonUnderneath", &canvas.transform());
      auto& rect = button.AddComponent<eng::RectTransform>();
      // Anchors in opposite corners with no extra size stretch the button over the whole canvas,
      // so it lies under the ad's close button wherever that is drawn. A tap that fell through
      // would be counted in gameClicks.
      rect.SetAnchors({0, 0}, {1, 1});
      rect.SetSize({0, 0});
      button.AddComponent<eng::Image>();
      button.AddComponent<eng::Button>().onClick.AddListener([&] { ++gameClicks; });
    });

    sdk().SetAppPauseOnFullScreenAd(true);
    ad->Show();
    Frames(1);
    EXPECT_TRUE(overlay().presenting());
    EXPECT_EQ(overlay().presentingKind(), Kind::RewardedVideo);
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_EQ(events, std::vector<std::string>{"Opening"});
    EXPECT_NE(runtime->Find("AdProgressBar"), nullptr);

    const float stopAt = watchToTheEnd ? 5.2f : 2.5f;
    // The time scale is 0 here, yet the video must go on, so the ad has to run on unscaled time.
    // At 2.5 s of a 5 s video the bar reads 0.5, and 5.2 s is past the end, where it stays at 1.
    // The tolerance of 0.05 is a quarter of a second.
    runtime->RunFor(stopAt);
    const float fill = runtime->Find("AdProgressBar")->GetComponent<eng::Image>()->fillAmount();
    EXPECT_NEAR(fill, watchToTheEnd ? 1.0f : 0.5f, 0.05f);
    ASSERT_TRUE(overlay().closeOffered());
    ASSERT_TRUE(Tap("AdCloseButton"));
    Frames(2);
    EXPECT_EQ(gameClicks, 0);
    EXPECT_FALSE(overlay().presenting());
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    // The reward is expected between Opening and Closed, so a game that settles up in its closed
    // handler already knows whether it was earned.
    if (watchToTheEnd)
      EXPECT_EQ(events, (std::vector<std::string>{"Opening", "Rewarded", "Closed"}));
    else
      EXPECT_EQ(events, (std::vector<std::string>{"Opening", "Closed"}));
    // A shown video cannot be shown again.
    events.clear();
    int failedToShow = 0;
    ad->OnAdFailedToShow += [&](const ads::AdError&) { ++failedToShow; };
    ad->Show();
    Frames(1);
    EXPECT_EQ(failedToShow, 1);
    EXPECT_FALSE(overlay().presenting());
    // The button's listener holds a reference to this pass's gameClicks, so it must be gone before
    // the pass ends. The frame after it lets the destruction finish before the next pass creates
    // the same names.
    runtime->Destroy(*runtime->Find("GameCanvas"));
    Frames(1);
  }
}

TEST_F(AdSdkTest, InterstitialsOfferTheirCloseButtonAfterADelayAndTextOnlyUnitsShowOnlyText) {
  // Units are picked by their id, so the same ad class gives a picture page for one unit and a
  // text page for the other.
  sdk().simulation().textOnlyUnits = {"unit/text"};
  for (const char* unit : {"unit/image", "unit/text"}) {
    auto ad = std::make_shared<ads::InterstitialAd>(unit);
    ad->LoadAd({});
    ASSERT_GE(FramesUntil([&] { return ad->IsLoaded(); }), 0);
    ad->Show();
    Frames(1);
    ASSERT_TRUE(overlay().presenting());
    const bool textOnly = std::string(unit) == "unit/text";
    EXPECT_EQ(overlay().presentingKind(), textOnly ? Kind::TextInterstitial : Kind::Interstitial);
    eng::SceneObject* page = runtime->Find("AdFullScreen");
    ASSERT_NE(page, nullptr);
    // Text only: nothing drawn on the page but its backdrop, the close button and texts.
    std::vector<eng::Image*> all;
    // The true also collects images on inactive objects, so a picture that is merely hidden on a
    // text page would still be counted.
    page->GetComponentsInChildren<eng::Image>(all, true);
    int images = 0;
    for (eng::Image* image : all)
      images += image->gameObject().name() != "AdFullScreen" && image->gameObject().name() != "AdCloseButton";
    EXPECT_EQ(images, textOnly ? 0 : 1) << unit;
    EXPECT_FALSE(overlay().closeOffered());
    // The button is not offered about 1 s in but is about 2 s in, which leaves the exact delay
    // free between the two.
    runtime->RunFor(1.0f);
    EXPECT_FALSE(overlay().closeOffered());
    runtime->RunFor(1.0f);
    EXPECT_TRUE(overlay().closeOffered());
    EXPECT_TRUE(Tap("AdCloseButton"));
    Frames(1);
    EXPECT_FALSE(overlay().presenting());
  }
}

TEST_F(AdSdkTest, AFullScreenAdSurvivesASceneLoad) {
  eng::Runtime::RegisterScene("AdsEmptyScene", [](eng::Runtime& rt) { rt.CreateObject("SceneThing"); });
  auto ad = std::make_shared<ads::InterstitialAd>("unit/int");
  ad->LoadAd({});
  ASSERT_GE(FramesUntil([&] { return ad->IsLoaded(); }), 0);
  ad->Show();
  Frames(1);
  runtime->LoadScene("AdsEmptyScene");
  Frames(2);
  // Proves that the scene really changed; without it the ad's survival would show nothing. The
  // overlay's state and the page object are then checked apart, since either could be lost without
  // the other.
  EXPECT_NE(runtime->Find("SceneThing"), nullptr);
  EXPECT_TRUE(overlay().presenting());
  EXPECT_NE(runtime->Find("AdFullScreen"), nullptr);
}

TEST_F(AdSdkTest, ALoadedBannerShowsAtItsPositionUntilHiddenOrDestroyed) {
  eng::Screen::SetSize(1280, 720);
  auto banner = std::make_shared<ads::BannerView>("unit/banner", ads::AdSize::Banner(), ads::AdPosition::Bottom);
  int loaded = 0;
  banner->OnBannerAdLoaded += [&] { ++loaded; };
  banner->LoadAd({});
  Frames(1);
  // A banner still loading must not leave an empty strip on the screen.
  EXPECT_EQ(runtime->Find("AdBanner"), nullptr);
  ASSERT_GE(FramesUntil([&] { return loaded == 1; }), 0);
  Frames(1);
  eng::SceneObject* strip = runtime->Find("AdBanner");
  ASSERT_NE(strip, nullptr);
  // 320 x 50 density-independent pixels: 2 pixels each on a 720-pixel short side, centred at the bottom.
  eng::Rect r = strip->GetComponent<eng::RectTransform>()->ScreenRect();
  // 320 x 50 at a scale of 2 gives 640 x 100, and centring leaves (1280 - 640) / 2 = 320 on the
  // left. Screen y counts upwards, so 0 is the bottom edge.
  EXPECT_NEAR(r.width, 640, 1);
  EXPECT_NEAR(r.height, 100, 1);
  EXPECT_NEAR(r.x, 320, 1);
  EXPECT_NEAR(r.y, 0, 1);

  banner->SetPosition(ads::AdPosition::Top);
  Frames(1);
  // Read through the same pointer as before, so the banner must move its strip and not build
  // another. The top edge is now at 720.
  r = strip->GetComponent<eng::RectTransform>()->ScreenRect();
  EXPECT_NEAR(r.y + r.height, 720, 1);

  // Hiding keeps the loaded ad: Show brings the strip back without another LoadAd.
  banner->Hide();
  Frames(1);
  EXPECT_EQ(runtime->Find("AdBanner"), nullptr);  // inactive
  banner->Show();
  Frames(1);
  ASSERT_NE(runtime->Find("AdBanner"), nullptr);

  // Tapping the strip opens its landing page over the game; closing it reports back.
  std::vector<std::string> events;
  banner->OnAdFullScreenContentOpened += [&] { events.push_back("Opening"); };
  banner->OnAdFullScreenContentClosed += [&] { events.push_back("Closed"); };
  // No frame runs from here to the check of the events, so the landing page opens and closes
  // within the taps themselves. Unlike an interstitial, it offers its close button at once.
  ASSERT_TRUE(Tap("AdBanner"));
  EXPECT_EQ(overlay().presentingKind(), Kind::Landing);
  ASSERT_TRUE(Tap("AdCloseButton"));
  EXPECT_EQ(events, (std::vector<std::string>{"Opening", "Closed"}));

  // A full-screen ad covers the strip, even one shown before the banner loaded.
  auto later = std::make_shared<ads::BannerView>("unit/banner", ads::AdSize::Banner(), ads::AdPosition::Bottom);
  auto ad = std::make_shared<ads::InterstitialAd>("unit/int");
  ad->LoadAd({});
  ASSERT_GE(FramesUntil([&] { return ad->IsLoaded(); }), 0);
  ad->Show();
  // Loaded after the interstitial is up, so the strip's object is newer than the page. An overlay
  // that relied on the order of creation would draw it on top. It appears without a call to Show.
  later->LoadAd({});
  ASSERT_GE(FramesUntil([&] { return later->IsShowing(); }), 0);
  Frames(1);
  int stripAt = -1, pageAt = -1;
  const auto& drawn = runtime->Get<eng::UiSystem>().DrawList();
  for (int i = 0; i < static_cast<int>(drawn.size()); ++i) {
    // The list runs from back to front, and the last match is kept. The first banner still stands
    // at the top, so stripAt is the frontmost strip of the two and the page must come after both.
    if (drawn[i].graphic->gameObject().name() == "AdBanner") stripAt = i;
    if (drawn[i].graphic->gameObject().name() == "AdFullScreen") pageAt = i;
  }
  EXPECT_GE(stripAt, 0);
  EXPECT_GT(pageAt, stripAt) << "the full-screen ad is drawn over the strip";
  // The point (640, 50) is the middle of the bottom strip, so a hit on the page shows that it
  // takes the input as well as covering the picture.
  const eng::UiHit hit = runtime->Get<eng::UiSystem>().Raycast({640, 50});
  ASSERT_NE(hit.element, nullptr);
  EXPECT_EQ(hit.element->gameObject().name(), "AdFullScreen");
  later->Destroy();
  overlay().Close();

  banner->Destroy();
  Frames(2);
  EXPECT_EQ(runtime->Find("AdBanner"), nullptr);
  // Show after Destroy must do nothing, or a late call from the game would bring a dead banner
  // back.
  banner->Show();
  Frames(1);
  EXPECT_EQ(runtime->Find("AdBanner"), nullptr);
}

TEST_F(AdSdkTest, RewardedInterstitialAndAppOpenCallbacksComeOnTheSdkThread) {
  const std::thread::id main = std::this_thread::get_id();
  std::atomic<int> offMain{0}, onMain{0};
  // Counts a call by the thread it came on. The counters are atomic because the SDK thread writes
  // them while this one reads them.
  auto note = [&] { (std::this_thread::get_id() == main ? onMain : offMain)++; };
  std::shared_ptr<ads::RewardedInterstitialAd> irv;
  std::shared_ptr<ads::AppOpenAd> appOpen;
  // The callback hands its result over through NextFrame, so irv is written and read on the main
  // thread alone. The copy of the pointer keeps the ad alive until then. A failed ASSERT leaves
  // just this lambda; the wait below then times out.
  ads::RewardedInterstitialAd::Load("unit/irv", {}, [&](auto ad, auto error) {
    note();
    ASSERT_FALSE(error);
    ads::NextFrame::Post([&, ad] { irv = ad; });
  });
  ads::AppOpenAd::Load("unit/open", ads::ScreenOrientation::Portrait, {}, [&](auto ad, auto) {
    note();
    ads::NextFrame::Post([&, ad] { appOpen = ad; });
  });
  ASSERT_GE(FramesUntil([&] { return irv && appOpen; }), 0);
  EXPECT_EQ(offMain.load(), 2);

  irv->OnAdFullScreenContentOpened += note;
  irv->OnAdFullScreenContentClosed += note;
  bool rewarded = false;
  irv->Show([&](const ads::Reward&) {
    note();
    ads::NextFrame::Post([&] { rewarded = true; });
  });
  // Outlasts the video, so closing now pays the reward. The three frames after the tap let the SDK
  // thread make its callbacks and the queue run what they post.
  runtime->RunFor(5.5f);
  ASSERT_TRUE(Tap("AdCloseButton"));
  Frames(3);
  EXPECT_TRUE(rewarded);
  // Two loads, then opened, reward and closed: 2 + 3 = 5. The three app-open events below bring it
  // to 8.
  EXPECT_EQ(offMain.load(), 5);
  EXPECT_FALSE(irv->CanShowAd());

  appOpen->OnAdFullScreenContentOpened += note;
  appOpen->OnAdImpressionRecorded += note;
  appOpen->OnAdFullScreenContentClosed += note;
  appOpen->Show();
  runtime->RunFor(2.0f);
  EXPECT_EQ(overlay().presentingKind(), Kind::AppOpen);
  ASSERT_TRUE(Tap("AdCloseButton"));
  Frames(2);
  EXPECT_EQ(offMain.load(), 8);
  EXPECT_EQ(onMain.load(), 0);
}

TEST_F(AdSdkTest, ShowFailuresAreReportedAndDrawNothing) {
  sdk().simulation()[AdFormat::Rewarded].failToShow = true;
  sdk().simulation()[AdFormat::AppOpen].failToShow = true;
  auto rv = std::make_shared<ads::RewardedAd>("unit/rv");
  int failed = 0;
  rv->OnAdFailedToShow += [&](const ads::AdError&) { ++failed; };
  rv->Show();  // not loaded yet
  rv->LoadAd({});
  ASSERT_GE(FramesUntil([&] { return rv->IsLoaded(); }), 0);
  // Only showing is set to fail, so the load before it goes through. This failure and the one from
  // showing too early make the 2 expected below.
  rv->Show();  // loaded, but the show fails
  Frames(1);
  EXPECT_EQ(failed, 2);
  std::shared_ptr<ads::AppOpenAd> open;
  ads::AppOpenAd::Load("unit/open", ads::ScreenOrientation::Portrait, {},
                       [&](auto ad, auto) { ads::NextFrame::Post([&, ad] { open = ad; }); });
  ASSERT_GE(FramesUntil([&] { return open != nullptr; }), 0);
  // Atomic because app-open callbacks come on the SDK thread.
  std::atomic<int> openFailed{0};
  open->OnAdFullScreenContentFailed += [&](const ads::AdError&) { ++openFailed; };
  open->Show();
  Frames(1);
  EXPECT_EQ(openFailed.load(), 1);
  EXPECT_FALSE(overlay().presenting());
}

TEST_F(AdSdkTest, InitialisationReportsTheAdaptersAndTheInspectorListsThem) {
  eng::Settings::Set("adSim.adapters", "NetA:ready|NetB:notready|NetC:ready");
  std::map<std::string, ads::AdapterState> seen;
  bool done = false;
  sdk().SetRequestConfiguration({{"SIMULATOR", "DEVICE-1"}, ads::TagForChildDirectedTreatment::Unspecified});
  sdk().Initialize([&](const ads::InitializationStatus& status) {
    done = true;
    // Copied out by name, so the comparison below also fails on an adapter too many.
    for (const auto& [name, s] : status.adapterStatusMap) seen[name] = s.initializationState;
  });
  ASSERT_GE(FramesUntil([&] { return done; }), 0);
  EXPECT_TRUE(sdk().initialized());
  EXPECT_EQ(seen, (std::map<std::string, ads::AdapterState>{{"NetA", ads::AdapterState::Ready},
                                                            {"NetB", ads::AdapterState::NotReady},
                                                            {"NetC", ads::AdapterState::Ready}}));

  std::atomic<bool> closed{false};
  std::thread::id closedOn;
  sdk().OpenAdInspector([&](std::optional<ads::AdError> error) {
    // The thread id is written before the atomic flag is set and read after the flag has been
    // seen, so the plain variable is safe to read from this thread.
    closedOn = std::this_thread::get_id();
    closed = !error.has_value();
  });
  Frames(1);
  ASSERT_EQ(overlay().presentingKind(), Kind::Inspector);
  std::string text;
  // The lines are numbered from 0, and the first number without an object ends the loop. The whole
  // text goes into the failure messages.
  for (int i = 0; eng::SceneObject* line = runtime->Find("AdInspectorLine" + std::to_string(i)); ++i)
    text += line->GetComponent<eng::Text>()->text() + "\n";
  EXPECT_NE(text.find("NetB: not ready"), std::string::npos) << text;
  EXPECT_NE(text.find("SIMULATOR, DEVICE-1"), std::string::npos) << text;
  ASSERT_TRUE(Tap("AdCloseButton"));
  Frames(2);
  EXPECT_TRUE(closed.load());
  EXPECT_NE(closedOn, std::this_thread::get_id());
}

// Covers good values, values out of range and values that cannot be parsed. A rejected one must
// log one error naming its key, and where a check is given the setting is expected to keep its
// default, such as 1.0 for a fill rate of 1.5.
TEST_F(AdSdkTest, SimulationSettingsAreReadWithLimits) {
  using Check = bool (*)(const ads::Simulation&);
  struct Case {
    const char* key;
    const char* value;
    bool accepted;
    Check check;
  };
  const Case cases[] = {
      {"adSim.banner.fillRate", "0.25", true, [](const ads::Simulation& s) { return s[AdFormat::Banner].fillRate == 0.25f; }},
      {"adSim.banner.fillRate", "1.5", false, [](const ads::Simulation& s) { return s[AdFormat::Banner].fillRate == 1.0f; }},
      {"adSim.rewarded.latency", "2", true, [](const ads::Simulation& s) { return s[AdFormat::Rewarded].latency == 2.0f; }},
      {"adSim.rewarded.latency", "-1", false, [](const ads::Simulation& s) { return s[AdFormat::Rewarded].latency == 0.5f; }},
      {"adSim.rewarded.latency", "soon", false, nullptr},
      {"adSim.interstitial.failToLoad", "true", true,
       [](const ads::Simulation& s) { return s[AdFormat::Interstitial].failToLoad; }},
      {"adSim.appOpen.failToShow", "maybe", false, [](const ads::Simulation& s) { return !s[AdFormat::AppOpen].failToShow; }},
      {"adSim.adapters", "A:ready|B", false, [](const ads::Simulation& s) { return s.adapters.size() == 2u; }},
      {"adSim.rewardedVideoSeconds", "nan", false, [](const ads::Simulation& s) { return s.rewardedVideoSeconds == 5.0f; }},
  };
  for (const Case& c : cases) {
    // Without this the 0.25 of the first case could hide whether the 1.5 of the second falls back
    // to the default or to the value before it.
    eng::Settings::Clear();
    eng::Settings::Set(c.key, c.value);
    log.Clear();
    const ads::Simulation s = ads::Simulation::FromSettings();
    EXPECT_EQ(log.Count(eng::LogLevel::Error), c.accepted ? 0 : 1) << c.key << "=" << c.value;
    EXPECT_EQ(c.accepted || log.Contains(eng::LogLevel::Error, c.key), true) << c.key;
    // A null check means that just the logging matters for that case.
    EXPECT_TRUE(!c.check || c.check(s)) << c.key << "=" << c.value;
  }
  // Takes the last case's expected error out of the log before the fixture is torn down.
  log.Clear();
}

}  // namespace
