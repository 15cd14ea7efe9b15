// Remote settings from the stand-in server: a good row, no row, and every way the server can fail.
#include <gtest/gtest.h>

#include <vector>

#include "services/GoogleAdMobController.h"
#include "services/ServicesFixture.h"

namespace {

class OrvoSettingsTest : public ServicesTest {
 protected:
  /// Builds a facade and a settings component (the facade listens); records every notification.
  OrvoSettings& Build() {
    OrvoSettings* made = nullptr;
    runtime->Build([&] {
      auto& o = runtime->CreateObject("OrvoServices");
      o.AddComponent<OrvoBridge>();
      auto& listener = o.AddComponent<OrvoUI>();  // any live component can own a listener
      OrvoSettings::GameSettingsFetchNotifies.Add(listener, [this](std::string_view m) { messages.emplace_back(m); });
      made = &o.AddComponent<OrvoSettings>();
    });
    return *made;
  }
  std::vector<std::string> messages;
};

TEST_F(OrvoSettingsTest, ARowTurnsAdsOnAndSetsTheInterstitialGap) {
  Build();
  ASSERT_TRUE(RunUntil([&] { return !messages.empty(); }));
  EXPECT_EQ(messages, std::vector<std::string>{"Success"});
  ASSERT_TRUE(OrvoSettings::basicSettings);
  const OrvoBasicGameSettingsData& s = *OrvoSettings::basicSettings;
  EXPECT_EQ(s.adsVisibility, 1);
  EXPECT_EQ(s.delayInAds, 30);
  EXPECT_EQ(s.bigAd, "com.orvo.penaltyhero");
  EXPECT_EQ(OrvoBridge::delayInAds, 30.0f);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Form upload complete! "));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Response:[{"));
}

TEST_F(OrvoSettingsTest, NotFoundPublishesTheWrapperAsItStood) {
  eng::Settings::Set("packageId", "com.nobody.unknown");
  OrvoSettings& settings = Build();
  settings.basicGameSettings.basicSettings.delayInAds = 7;  // as if set in the editor
  ASSERT_TRUE(RunUntil([&] { return !messages.empty(); }));
  EXPECT_EQ(messages, std::vector<std::string>{"Success"});
  ASSERT_TRUE(OrvoSettings::basicSettings);
  EXPECT_EQ(OrvoSettings::basicSettings->delayInAds, 7);
  EXPECT_EQ(OrvoBridge::delayInAds, 7.0f);
  EXPECT_EQ(OrvoSettings::basicSettings->adsVisibility, 0);
}

TEST_F(OrvoSettingsTest, AFailedFetchTellsEveryListenerOnceAndLeavesTheDefaultRecordWithAdsOff) {
  struct Case {
    const char* mode;
    const char* message;  // empty: nobody is told
    bool warned;          // a fault of the server is a warning; playing without one is none
  };
  const Case cases[] = {
      {"down", "Cannot connect to destination host", true},
      {"error", "HTTP/1.1 500 Internal Server Error", true},
      {"slow", "Request timeout", true},
      {"huge", "Response body exceeds 65536 bytes", true},
      {"garbage", "", true},
      {"offline", "*", false},  // no server address at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    log.Clear();
    UseServer(c.mode);
    if (std::string(c.mode) == "offline") eng::Settings::Set("serverFolderUrl", "");
    // Only the held answer gets a short timeout: the others must end with their own error however slowly a
    // loaded machine answers.
    eng::Settings::Set("webTimeoutMs", std::string(c.mode) == "slow" ? "400" : "20000");
    messages.clear();
    OrvoSettings::basicSettings.reset();
    OrvoBridge::delayInAds = 5.0f;
    runtime.reset();
    runtime = std::make_unique<eng::Runtime>();
    AddAdServices(*runtime);
    OrvoInHouseAds* inHouse = nullptr;
    runtime->Build([&] { inHouse = &runtime->CreateObject("OrvoInHouseAds").AddComponent<OrvoInHouseAds>(); });
    Build();
    Frames(1);  // Start sends the request
    ASSERT_TRUE(RunUntil([&] { return runtime->Find<eng::WebClient>()->running() == 0; }));
    Frames(2);
    GoogleAdMobController& controller = *GoogleAdMobController::instance;
    if (std::string(c.message) == "*") {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_FALSE(messages[0].empty());
    } else if (*c.message) {
      EXPECT_EQ(messages, std::vector<std::string>{c.message});
    } else {
      EXPECT_TRUE(messages.empty());
    }
    // Every reader sees the default record: no gap, and ads off wherever someone was told.
    ASSERT_TRUE(OrvoSettings::basicSettings);
    EXPECT_EQ(OrvoSettings::basicSettings->adsVisibility, 0);
    const bool told = *c.message != 0;
    EXPECT_EQ(OrvoBridge::delayInAds, told ? 0.0f : 5.0f);
    // The ad controller is off either way: told so, or never told to switch on.
    EXPECT_TRUE(controller.disableAds);
    EXPECT_TRUE(OrvoBridge::IsAdsDisable());
    EXPECT_EQ(inHouse->disableAds, told);
    EXPECT_FALSE(log.Contains(eng::LogLevel::Info, "Form upload complete!"));
    if (c.warned)
      EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Remote settings from ")) << log.Text(eng::LogLevel::Info);
    else
      EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0) << log.Text(eng::LogLevel::Warning);
  }
}

TEST(ReadSettingsAnswer, BracketsGoEvenInsideTextsAndMissingFieldsKeepTheirDefaults) {
  OrvoBasicGameSettings w;
  std::string error;
  ASSERT_TRUE(ReadSettingsAnswer("{\"basicSettings\":", R"([{"moregamesAd":"a[1]|b]","delayInAds":4}])", w, error))
      << error;
  EXPECT_EQ(w.basicSettings.moregamesAd, "a1|b");
  EXPECT_EQ(w.basicSettings.delayInAds, 4);
  EXPECT_EQ(w.basicSettings.adsVisibility, 0);
  EXPECT_TRUE(w.basicSettings.bigAd.empty());

  OrvoBasicGameSettings kept;
  kept.basicSettings.sno = 9;
  for (const char* bad : {"<html>", "[{\"delayInAds\":\"x\"}]", "", "[1,2]", "[{\"sno\":}]"}) {
    EXPECT_FALSE(ReadSettingsAnswer("{\"basicSettings\":", bad, kept, error)) << bad;
    EXPECT_EQ(kept.basicSettings.sno, 9) << bad;
  }
}

}  // namespace
