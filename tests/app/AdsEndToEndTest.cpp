// Ads in a real window under Xvfb: a small fixture page with a free-coins button (a rewarded video that pays
// 100 "Coins") and an interstitial button, the ad services made as the game makes them, and a script that
// watches one video to the end, closes one early and asks for two interstitials inside the pacing gap. Judged
// by the screenshots and by the profile left behind.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/DesktopLoop.h"
#include "app/Options.h"
#include "app/server/StandInServer.h"
#include "data/GameData.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texture.h"
#include "services/GoogleAdMobController.h"
#include "services/OrvoBridge.h"
#include "services/OrvoSettings.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kWindowDirVariable = "SOCCER_ADS_WINDOW_DIR";

// The fixture's timeline, seconds on the unscaled clock (the game is paused while a full-screen ad shows).
const char* const kScript =
    "2.0 tap buttonFreeCoins\n"      // a video; the close button comes after 1.5 s
    "4.0 tap AdCloseButton\n"        // closed early: nothing paid
    "5.0 tap buttonFreeCoins\n"      // the next video, loaded meanwhile; it ends at 10 s
    "11.0 tap AdCloseButton\n"       // closed after the end: 100 coins
    "12.0 tap buttonInterstitial\n"  // the first interstitial of the run
    "14.0 tap AdCloseButton\n"
    "15.0 tap buttonInterstitial\n"  // inside the 30-second gap: dropped
    "16.0 tap buttonOpenAd\n";       // the app-open ad loaded at the start
const std::vector<std::pair<double, const char*>> kShots = {
    {1.5, "banner.png"}, {3.0, "video.png"}, {10.5, "video-end.png"}, {11.5, "paid.png"},
    {13.0, "interstitial.png"}, {15.5, "paced.png"}, {17.0, "open.png"}};
constexpr double kExitAfter = 17.0;

/// The fixture page: a coin count, a free-coins button and an interstitial button; it asks for the banner and
/// publishes a settings record that switches ads on with a 30-second gap, as the settings fetch would.
class AdsFixturePage : public eng::Component {
 public:
  eng::Text* textCoins = nullptr;
  void Start() override {
    auto record = std::make_shared<OrvoBasicGameSettingsData>();
    record->adsVisibility = 1;
    record->delayInAds = 30;
    OrvoSettings::basicSettings = record;
    OrvoSettings::GameSettingsFetchNotifies.Invoke("Success");
    OrvoBridge::ShowBanner();
    ShowCoins();
  }
  void ButtonFreeCoins() {
    OrvoBridge::ShowRewardedVideo(*this, [this] {
      GameData::SetCoins(GameData::GetCoins() + 100);
      ShowCoins();
    });
  }
  void ShowCoins() { textCoins->SetText("Coins: " + std::to_string(GameData::GetCoins())); }
};

void BuildFixtureScene(eng::Runtime& rt) {
  eng::SceneObject& canvas = rt.CreateObject("FixtureCanvas");
  canvas.AddComponent<eng::Canvas>();
  canvas.AddComponent<OrvoBridge>();
  auto& page = canvas.AddComponent<AdsFixturePage>();
  auto element = [&](const char* name, glm::vec2 position, glm::vec2 size, eng::Color color) -> eng::SceneObject& {
    eng::SceneObject& o = rt.CreateObject(name, &canvas.transform());
    auto& rect = o.AddComponent<eng::RectTransform>();
    rect.SetSize(size);
    rect.SetAnchoredPosition(position);
    o.AddComponent<eng::Image>().SetColor(color);
    return o;
  };
  auto label = [&](eng::SceneObject& on, const char* name, const char* text) -> eng::Text& {
    eng::SceneObject& o = rt.CreateObject(name, &on.transform());
    o.AddComponent<eng::RectTransform>().SetAnchors({0, 0}, {1, 1});
    auto& t = o.AddComponent<eng::Text>();
    t.SetText(text);
    t.SetRaycastTarget(false);
    return t;
  };
  eng::SceneObject& coins = element("textCoins", {0, 200}, {400, 60}, eng::Color::FromBytes(30, 30, 30));
  page.textCoins = &label(coins, "textCoinsLabel", "");
  eng::SceneObject& free = element("buttonFreeCoins", {-200, 0}, {300, 90}, eng::Color::FromBytes(40, 160, 60));
  free.AddComponent<eng::Button>().onClick.AddListener([&page] { page.ButtonFreeCoins(); }, &page);
  label(free, "textFreeCoins", "Free coins");
  eng::SceneObject& inter = element("buttonInterstitial", {200, 0}, {300, 90}, eng::Color::FromBytes(60, 60, 160));
  inter.AddComponent<eng::Button>().onClick.AddListener([] { OrvoBridge::ShowInterstitialAd(); }, &page);
  label(inter, "textInterstitial", "Interstitial");
  eng::SceneObject& open = element("buttonOpenAd", {0, -150}, {300, 90}, eng::Color::FromBytes(120, 60, 140));
  open.AddComponent<eng::Button>().onClick.AddListener([] { OrvoBridge::ShowOpenAd(); }, &page);
  label(open, "textOpenAd", "Welcome ad");
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Shell quoting for one argument.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

/// Share of the pixels of a screen rect (pixels from the bottom-left) for which pred holds.
template <class Pred>
float Share(const eng::Texture2D& image, eng::Rect r, Pred pred) {
  int n = 0, all = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
      const eng::Color c = image.GetPixel(x, y);
      ++all;
      n += pred(c.r * 255, c.g * 255, c.b * 255);
    }
  return all ? static_cast<float>(n) / static_cast<float>(all) : 0.0f;
}

std::shared_ptr<eng::Texture2D> LoadShot(const std::string& path) {
  const std::string bytes = ReadAll(path);
  return eng::Texture2D::LoadImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace

// Run by the test below inside xvfb-run: the fixture scene in a real window with the ad services of the game.
TEST(AdsWindow, DISABLED_FixtureInAWindow) {
  const char* dir = std::getenv(kWindowDirVariable);
  ASSERT_NE(dir, nullptr) << "run by AdsWindow.ARewardedVideoPaysOnlyWhenWatchedAndInterstitialsArePaced";
  eng::Settings::Load(SOCCER_ASSETS_DIR, dir);
  eng::PlayerPrefs::Open(dir);
  eng::Runtime::RegisterScene("AdsFixture", BuildFixtureScene);
  eng::ScriptedInput::ParseResult script = eng::ScriptedInput::Parse(kScript);
  ASSERT_TRUE(script.ok()) << script.error;
  AppOptions options;
  options.fixedStep = true;
  options.sound = false;
  options.exitAfter = kExitAfter;
  for (const auto& [time, name] : kShots) {
    ScreenshotRequest shot;
    shot.time = time;
    shot.path = std::string(dir) + "/" + name;
    options.screenshots.push_back(shot);
  }
  const int status = RunDesktop(options, "AdsFixture", dir, [&] {
    auto runtime = std::make_unique<eng::Runtime>();
    eng::ScriptedInput::Run(*runtime, script.script);
    AddAdServices(*runtime);
    return runtime;
  });
  std::printf("fixture: status=%d coins=%d interstitials=%d\n", status, GameData::GetCoins(), OrvoBridge::firstAdCount);
  eng::PlayerPrefs::Close();
  EXPECT_EQ(status, 0);
}

TEST(AdsWindow, ARewardedVideoPaysOnlyWhenWatchedAndInterstitialsArePaced) {
  if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  test::TempDir dir;
  const std::string self = ReadAll("/proc/self/cmdline").c_str();
  const std::string command = "env " + std::string(kWindowDirVariable) + "=" + dir.path() +
                              " LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0"
                              " xvfb-run -a -s '-screen 0 1280x720x24' " + self +
                              " --gtest_also_run_disabled_tests --gtest_filter=AdsWindow.DISABLED_FixtureInAWindow > " +
                              dir.File("out.txt") + " 2>&1";
  const int rc = std::system(command.c_str());
  const std::string out = ReadAll(dir.File("out.txt"));
  ASSERT_EQ(rc, 0) << out;
  // One video watched to the end paid; the one closed early did not; the second interstitial was held back.
  EXPECT_NE(out.find("fixture: status=0 coins=100 interstitials=1"), std::string::npos) << out;
  eng::PlayerPrefs::Open(dir.path());
  EXPECT_EQ(eng::PlayerPrefs::GetInt("Coins"), 100);
  eng::PlayerPrefs::Close();

  std::map<std::string, std::shared_ptr<eng::Texture2D>> shot;
  for (const auto& [time, name] : kShots) {
    shot[name] = LoadShot(dir.File(name));
    ASSERT_TRUE(shot[name]) << name << "\n" << out;
    ASSERT_EQ(shot[name]->width(), 1280);
  }
  auto nearWhite = [](float r, float g, float b) { return r > 225 && g > 225 && b > 215; };
  auto videoBlue = [](float r, float g, float b) { return r < 80 && g > 90 && g < 150 && b > 170; };
  auto barYellow = [](float r, float g, float b) { return r > 220 && g > 170 && b < 90; };
  auto creativeRed = [](float r, float g, float b) { return r > 170 && g < 80 && b > 60 && b < 120; };
  auto buttonGreen = [](float r, float g, float b) { return g > 130 && r < 80 && b < 90; };
  const eng::Rect bannerStrip{330, 10, 620, 80};   // 640 x 100 at the bottom centre
  const eng::Rect middle{480, 260, 320, 160};      // where the ad's picture sits
  const eng::Rect progress{400, 70, 480, 20};      // the video's progress bar
  const eng::Rect freeCoins{290, 330, 200, 60};    // the fixture's free-coins button

  // The banner strip is at the bottom, over the page.
  EXPECT_GT(Share(*shot["banner.png"], bannerStrip, nearWhite), 0.6f);
  EXPECT_GT(Share(*shot["banner.png"], freeCoins, buttonGreen), 0.9f);
  // The video covers the page: its picture in the middle, the page's button hidden, the bar a fifth along.
  EXPECT_GT(Share(*shot["video.png"], middle, videoBlue), 0.8f);
  EXPECT_LT(Share(*shot["video.png"], freeCoins, buttonGreen), 0.05f);
  const float early = Share(*shot["video.png"], progress, barYellow);
  const float full = Share(*shot["video-end.png"], progress, barYellow);
  EXPECT_GT(full, 0.3f);
  EXPECT_LT(early, full * 0.5f);
  // Closed: the page is back.
  EXPECT_GT(Share(*shot["paid.png"], freeCoins, buttonGreen), 0.9f);
  // The interstitial shows its picture; the one asked for inside the gap does not.
  EXPECT_GT(Share(*shot["interstitial.png"], middle, creativeRed), 0.8f);
  EXPECT_LT(Share(*shot["paced.png"], middle, creativeRed), 0.05f);
  EXPECT_GT(Share(*shot["paced.png"], freeCoins, buttonGreen), 0.9f);
  // The app-open ad covers the page with its own picture.
  EXPECT_GT(Share(*shot["open.png"], middle, [](float r, float g, float b) { return r > 200 && g > 90 && g < 150 && b < 60; }),
            0.8f);
}

/// The game binary in a window under Xvfb against the stand-in server, with a script and screenshots (name at
/// time); its output is kept in the directory. Returns the exit code of the run.
int RunGame(const standin::Server& server, const test::TempDir& dir, const std::string& script,
            const std::vector<std::pair<double, std::string>>& shots, double exitAfter,
            const std::string& extraArguments = "") {
  dir.Write("script.txt", script);
  const std::string base = server.base() + "/orvo/";
  std::string command =
      "env SOCCER_ASSETS=" + Quoted(SOCCER_ASSETS_DIR) + " SOCCER_DATA_DIR=" + Quoted(dir.File("data")) +
      " LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0"
      " xvfb-run -a -s '-screen 0 1280x720x24' " + Quoted(SOCCER_GAME_BINARY) + " --fixed-step --mute" +
      " --set " + Quoted("serverFolderUrl=" + base) + " --set " + Quoted("imageFolderUrl=" + base + "images/") +
      " --script " + Quoted(dir.File("script.txt")) + extraArguments;
  for (const auto& [time, name] : shots) command += " --screenshot " + std::to_string(time) + ":" + Quoted(dir.File(name));
  command += " --exit-after " + std::to_string(exitAfter) + " > " + Quoted(dir.File("out.txt")) + " 2>&1";
  return std::system(command.c_str());
}

class AdsInTheGame : public testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    std::string error;
    ASSERT_TRUE(server.Start({std::string(SOCCER_ASSETS_DIR) + "/../tools/server"}, error)) << error;
  }
  std::string Out() const { return ReadAll(dir.File("out.txt")); }
  int Coins() {
    eng::PlayerPrefs::Open(dir.File("data"));
    const int coins = eng::PlayerPrefs::GetInt("Coins");
    eng::PlayerPrefs::Close();
    return coins;
  }

  standin::Server server;
  test::TempDir dir;
  const eng::Rect middle{480, 260, 320, 160};       // where an ad's picture sits
  const eng::Rect bannerStrip{330, 10, 620, 80};    // 640 x 100 at the bottom centre
};

bool Orange(float r, float g, float b) { return r > 200 && g > 90 && g < 150 && b < 60; }
bool NearWhite(float r, float g, float b) { return r > 225 && g > 225 && b > 215; }
bool VideoBlue(float r, float g, float b) { return r < 80 && g > 90 && g < 150 && b > 170; }
bool ButtonGreen(float r, float g, float b) { return g > 140 && r < 90 && b < 110 && g > r + 60; }

TEST_F(AdsInTheGame, TheSettingsSwitchAdsOnTheAppOpenAdFollowsConsentAndTheMatchHasItsBanner) {
  ASSERT_EQ(RunGame(server, dir, "3.0 tap buttonContinue\n", {{6, "open.png"}}, 6), 0) << Out();
  EXPECT_GT(server.requests(), 0);
  const auto open = LoadShot(dir.File("open.png"));
  ASSERT_TRUE(open) << Out();
  // The consent screen handed over to the app-open ad, over everything.
  EXPECT_GT(Share(*open, middle, Orange), 0.8f);
  EXPECT_LT(Share(*open, bannerStrip, NearWhite), 0.05f);

  // A match asks for the banner when it starts; it shows at the bottom once loaded.
  ASSERT_EQ(RunGame(server, dir, "", {{3, "match.png"}}, 3, " --scene Football_Match"), 0) << Out();
  const auto match = LoadShot(dir.File("match.png"));
  ASSERT_TRUE(match) << Out();
  auto pitch = [](float r, float g, float b) { return g > r + 25 && g > b + 25; };
  EXPECT_GT(Share(*match, middle, pitch), 0.5f);
  EXPECT_GT(Share(*match, bannerStrip, NearWhite), 0.6f);
}

TEST_F(AdsInTheGame, TheStoreAndTheSquadPagePayThroughRewardedVideosWatchedToTheEnd) {
  // A later run: consent given, a country chosen; the loading page ends in the app-open ad, then the menu with
  // its in-house big ad.
  eng::PlayerPrefs::Open(dir.File("data"));
  eng::PlayerPrefs::SetInt("IsLoaded", 1);
  eng::PlayerPrefs::SetString("PlayerCountry", "Brazil");
  eng::PlayerPrefs::Close();
  // Videos of 2.5 s keep the run short (the fixture test above plays the full 5 s).
  const std::string script =
      "5.5 tap AdCloseButton\n"
      "6.5 tap buttonClosebigAdContentL\n"
      "7.0 tap buttonShop\n"               // the first page opened shows a text-only interstitial
      "9.0 tap AdCloseButton\n"
      "9.5 tap listOfFreeCoinsButton0\n"   // +100, watched to the end
      "12.5 tap AdCloseButton\n"
      "13.5 tap listOfFreeCoinsButton1\n"  // +250, closed early
      "15.3 tap AdCloseButton\n"
      "15.8 tap buttonBack\n"
      "16.3 tap buttonTeam\n"              // inside the interstitial gap: no ad
      "16.8 tap buttonUpgrade\n"           // 100 coins do not buy 250: the get-coins button shows
      "17.3 tap buttonGetCoins\n"          // +250, watched to the end
      "20.3 tap AdCloseButton\n";
  ASSERT_EQ(RunGame(server, dir, script,
                    {{8.5, "text.png"}, {11, "video.png"}, {13, "store.png"}, {15, "early.png"}, {16.6, "squad-before.png"},
                     {20.8, "squad.png"}},
                    21, " --set adSim.rewardedVideoSeconds=2.5"),
            0)
      << Out();
  EXPECT_EQ(Coins(), 350) << Out();  // 100 + 250; the video closed early paid nothing

  std::map<std::string, std::shared_ptr<eng::Texture2D>> shot;
  for (const char* name : {"text.png", "video.png", "store.png", "early.png", "squad-before.png", "squad.png"}) {
    shot[name] = LoadShot(dir.File(name));
    ASSERT_TRUE(shot[name]) << name << "\n" << Out();
  }
  // The text-only interstitial: dark text on a light page, no picture.
  EXPECT_GT(Share(*shot["text.png"], eng::Rect{0, 0, 1280, 720}, NearWhite), 0.8f);
  EXPECT_LT(Share(*shot["text.png"], middle, Orange), 0.01f);
  // The store's first button plays a video.
  EXPECT_GT(Share(*shot["video.png"], middle, VideoBlue), 0.8f);
  // Paid and moved on: the second button is the green one now, the first is not.
  const eng::Rect first{660, 390, 420, 70}, second{660, 265, 420, 70};
  EXPECT_GT(Share(*shot["store.png"], second, ButtonGreen), 0.5f);
  EXPECT_LT(Share(*shot["store.png"], first, ButtonGreen), 0.05f);
  EXPECT_GT(Share(*shot["early.png"], middle, VideoBlue), 0.8f);
  // The squad page opened inside the gap shows no interstitial; after its video the get-coins button is gone.
  EXPECT_LT(Share(*shot["squad-before.png"], eng::Rect{0, 0, 1280, 720}, NearWhite), 0.3f);
  const eng::Rect getCoins{900, 40, 340, 40};
  EXPECT_LT(Share(*shot["squad.png"], getCoins, ButtonGreen), 0.05f);
}
