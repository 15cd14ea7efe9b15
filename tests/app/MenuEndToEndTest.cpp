// The menus around the match through the real `soccer` binary on one fresh profile: the country chooser, a short
// quick match to its result page and home, two quick-match wins by the autopilot that unlock the tournament, the
// tournament bracket and tournament matches played again from their result pages, a squad upgrade bought with seeded
// coins, the settings switches, the store and the quit page. Window runs (landscape and portrait, under Xvfb) are
// judged by pixel statistics where the layouts put things; the long autopilot stretches run headless.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/FootballTeamsDataScriptable.h"
#include "platform/core/Runtime.h"
#include "platform/device/Screen.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"
#include "scenes/Scenes.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

namespace {

// Ads that never fill, so no full-screen ad covers the pages. Every frame advances a fifth of a second in a window
// (drawing is the slow part) and a tenth headless.
constexpr const char* kQuiet =
    " --mute --seed 5 --set adSim.interstitial.fillRate=0 --set adSim.textInterstitial.fillRate=0"
    " --set adSim.appOpen.fillRate=0 --set adSim.banner.fillRate=0 --set adSim.rewardedInterstitial.fillRate=0";

bool HaveXvfb() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

/// Runs the game (its assets, the shared profile folder, software GL) and returns the exit code; output in err.
int Game(const test::TempDir& dir, const std::string& args, bool window, const std::string& screen = "1280x720x24") {
  const std::string command = std::string(window ? "xvfb-run -a -s '-screen 0 " + screen + "' " : "") + "env SOCCER_ASSETS='" +
                              SOCCER_ASSETS_DIR + "' SOCCER_DATA_DIR='" + dir.File("data") +
                              "' LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy '" +
                              SOCCER_GAME_BINARY + "' " + args + kQuiet + (window ? " --frame-time 0.2" : " --frame-time 0.1") + " > '" + dir.File("out.txt") + "' 2> '" +
                              dir.File("err.txt") + "'";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Err(const test::TempDir& dir) {
  std::ifstream in(dir.File("err.txt"));
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The profile the runs wrote (read between runs, when no game has it open).
struct Profile {
  explicit Profile(const test::TempDir& dir) { eng::PlayerPrefs::Open(dir.File("data")); }
  ~Profile() { eng::PlayerPrefs::Close(); }
  int Int(const std::string& key, int def = 0) const { return eng::PlayerPrefs::GetInt(key, def); }
  std::string Str(const std::string& key) const { return eng::PlayerPrefs::GetString(key, ""); }
};

/// Screen rects of layout objects (paths below the scene's layout root) at a screen size, read from the real scene.
std::map<std::string, eng::Rect> Rects(const char* scene, const char* root, int w, int h,
                                       const std::vector<std::string>& paths) {
  test::TempDir scratch;
  eng::PlayerPrefs::Open(scratch.path());
  std::map<std::string, eng::Rect> out;
  {
    eng::Screen::SetSize(w, h);
    RegisterAllScenes();
    eng::Runtime rt;
    rt.LoadScene(scene);
    rt.RunFrames(1);
    eng::SceneObject* top = rt.Find(root);
    for (const std::string& path : paths)
      if (eng::SceneObject* o = top ? eng::UiLayout::Find(*top, path) : nullptr)
        out[path] = o->GetComponent<eng::RectTransform>()->ScreenRect();
  }
  eng::PlayerPrefs::Close();
  eng::Screen::SetSize(1280, 720);
  return out;
}

using test::Shot;

bool Bright(float r, float g, float b) { return r > 200 && g > 200 && b > 200; }
bool Orange(float r, float g, float b) { return r > 220 && g > 140 && g < 190 && b < 70; }
bool Blue(float r, float g, float b) { return b > 200 && r < 70 && g > 90 && g < 130; }
bool Red(float r, float g, float b) { return r > 180 && g < 70 && b < 70; }
bool Green(float r, float g, float b) { return g > 200 && r < 60 && b < 60; }
bool Greenish(float r, float g, float b) { return g > r + 60 && g > b + 40; }
bool Dark(float r, float g, float b) { return r < 40 && g < 40 && b < 50; }
bool BrazilYellow(float r, float g, float b) { return r > 150 && g > 130 && b < 70 && r - b > 100; }

TEST(MenuEndToEnd, TheGameAroundTheMatchOnOneProfile) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  test::TempDir dir;
  // SOCCER_KEEP_SHOTS=DIR keeps the screenshots there for a look.
  const char* keep = std::getenv("SOCCER_KEEP_SHOTS");
  const auto shot = [&](const char* name) { return dir.File(name); };
  const auto menu = Rects("Menu", "MainMenu", 1280, 720,
                          {"countryPage/listOfFlagButton5", "TopBar/CoinsGroup/textCoins", "MainButtons/buttonPlayMenu",
                           "gameModePage/buttonQuickMatch", "gameModePage/buttonTournament/lockTournament",
                           "TopBar/buttonCountryAtSettings", "worldCupSelectionPage/Bracket/Stage0", "loadingPage"});
  const auto pages = Rects("Football_Match", "MatchPages", 1280, 720,
                           {"ResultPage/resultTxt", "ResultPage/Reward/rewardTxt", "ResultPage/Board/yourScore",
                            "ResultPage/buttonPlayAgain"});
  ASSERT_EQ(menu.size(), 8u);
  ASSERT_EQ(pages.size(), 4u);

  // 1. A fresh profile: the chooser, Brazil, the game-mode page, a quick match of 15 seconds, its result, home.
  const std::string first = dir.Write("first.txt",
                                      "1.0 tap listOfFlagButton5\n2.0 tap buttonPlayMenu\n3.0 tap buttonQuickMatch\n"
                                      "29.0 tap buttonHome\n");
  ASSERT_EQ(Game(dir, "--scene Menu --autopilot --set matchMinutes=0 --set matchSeconds=15 --script " + first +
                          " --screenshot 0.5:" + shot("chooser.png") + " --screenshot 1.5:" + shot("menu.png") +
                          " --screenshot 2.5:" + shot("modes.png") + " --screenshot 3.8:" + shot("loading.png") +
                          " --screenshot 28.0:" + shot("result.png") + " --screenshot 30.5:" + shot("home.png") +
                          " --exit-after 31",
                 true),
            0)
      << Err(dir);
  int coinsAfterFirst = 0;
  {
    Profile p(dir);
    EXPECT_EQ(p.Str("PlayerCountry"), "Brazil");
    EXPECT_EQ(p.Int("played"), 1);
    EXPECT_EQ(p.Int("win") + p.Int("lose") + p.Int("draw"), 1);
    EXPECT_EQ(p.Int("QuickMatchPlayedCount"), p.Int("win"));
    coinsAfterFirst = p.Int("totalCoins");
    EXPECT_EQ(coinsAfterFirst % 100, 0);
    EXPECT_EQ(p.Int("Coins"), coinsAfterFirst);

    const Shot chooser(shot("chooser.png")), main(shot("menu.png")), modes(shot("modes.png"));
    const Shot loading(shot("loading.png")), result(shot("result.png")), home(shot("home.png"));
    for (const Shot* s : {&chooser, &main, &modes, &loading, &result, &home}) ASSERT_TRUE(s->ok());
    // The chooser's Brazil button shows the flag; the menu then shows it in the top bar.
    EXPECT_GT(chooser.Share(menu.at("countryPage/listOfFlagButton5"), BrazilYellow), 0.2f);
    EXPECT_GT(main.Share(menu.at("TopBar/buttonCountryAtSettings"), BrazilYellow), 0.15f);
    EXPECT_GT(main.Share(menu.at("MainButtons/buttonPlayMenu"), Orange), 0.6f);
    // The avatars wear Brazil's shirts on the left of the menu.
    EXPECT_GT(main.Share({0, 100, 640, 500}, BrazilYellow), 0.03f);
    EXPECT_GT(modes.Share(menu.at("gameModePage/buttonQuickMatch"), Orange), 0.6f);
    EXPECT_GT(modes.Share(menu.at("gameModePage/buttonTournament/lockTournament"), Red), 0.4f);
    EXPECT_GT(loading.Share(menu.at("loadingPage"), Dark), 0.8f);
    // The result page: the verdict in its colour, the score, and the reward line.
    const bool won = p.Int("win") == 1, lost = p.Int("lose") == 1;
    const eng::Rect verdict = pages.at("ResultPage/resultTxt");
    if (won) EXPECT_GT(result.Share(verdict, Green), 0.03f);
    else if (lost) EXPECT_GT(result.Share(verdict, Red), 0.03f);
    else EXPECT_GT(result.Share(verdict, Bright), 0.03f);
    EXPECT_GT(result.Share(pages.at("ResultPage/Reward/rewardTxt"), Bright), 0.03f);
    EXPECT_GT(result.Share(pages.at("ResultPage/Board/yourScore"), Bright), 0.03f);
    EXPECT_GT(result.Share(pages.at("ResultPage/buttonPlayAgain"), Orange), 0.5f);
    EXPECT_GT(home.Share(menu.at("MainButtons/buttonPlayMenu"), Orange), 0.6f);
  }

  // 2. Headless, the autopilot plays quick matches of one minute, each replayed from its result page, then home.
  std::string replays = "0.5 tap buttonPlayMenu\n1.0 tap buttonQuickMatch\n";
  for (int t = 80; t <= 360; t += 2) replays += std::to_string(t) + " tap buttonPlayAgain\n";
  replays += "362 tap buttonHome\n";
  ASSERT_EQ(Game(dir, "--scene Menu --headless --autopilot --set matchMinutes=1 --script " +
                          dir.Write("wins.txt", replays) + " --exit-after 364",
                 false),
            0)
      << Err(dir);
  int playedBeforeCup = 0;
  {
    Profile p(dir);
    ASSERT_GE(p.Int("QuickMatchPlayedCount"), 2) << "the autopilot won fewer than two quick matches";
    EXPECT_GT(p.Int("totalCoins"), coinsAfterFirst);
    playedBeforeCup = p.Int("played");
  }

  // 3. In a window the tournament is open: its bracket, then the first tournament match.
  ASSERT_EQ(Game(dir, "--scene Menu --autopilot --script " +
                          dir.Write("cup.txt", "1.0 tap buttonPlayMenu\n2.0 tap buttonTournament\n") +
                          " --screenshot 1.5:" + shot("unlocked.png") + " --screenshot 3.0:" + shot("bracket.png") +
                          " --screenshot 12.0:" + shot("cupmatch.png") + " --exit-after 12",
                 true),
            0)
      << Err(dir);
  {
    const Shot unlocked(shot("unlocked.png")), bracket(shot("bracket.png")), cup(shot("cupmatch.png"));
    ASSERT_TRUE(unlocked.ok() && bracket.ok() && cup.ok());
    EXPECT_LT(unlocked.Share(menu.at("gameModePage/buttonTournament/lockTournament"), Red), 0.05f);
    EXPECT_GT(bracket.Share(menu.at("worldCupSelectionPage/Bracket/Stage0"), Blue), 0.4f);
    EXPECT_GT(bracket.Share(menu.at("worldCupSelectionPage/Bracket/Stage0"), Bright), 0.01f);  // the names
    EXPECT_GT(cup.Share({320, 180, 640, 360}, [](float r, float g, float b) { return g > r + 25 && g > b + 25; }), 0.4f);
  }

  // 4. Headless, tournament matches of three minutes, each result page answered with play again (a replay
  // after a draw or loss, the next stage after a win). The tournament is played at pro, where the autopilot wins
  // about one match in twenty-five, so the run asks only that the result page leads on to the next match; which
  // stage follows which result is the bracket's own test.
  std::string cup = "0.5 tap buttonPlayMenu\n1.0 tap buttonTournament\n";
  for (int t = 200; t <= 800; t += 2) cup += std::to_string(t) + " tap buttonPlayAgain\n";
  ASSERT_EQ(Game(dir, "--scene Menu --headless --autopilot --set matchMinutes=3 --script " +
                          dir.Write("stages.txt", cup) + " --exit-after 800",
                 false),
            0)
      << Err(dir);
  int played = 0;
  {
    Profile p(dir);
    ASSERT_GE(p.Int("played") - playedBeforeCup, 2) << "no tournament match led on from its result page";
    played = p.Int("played");
    // Coins for the squad page.
    eng::PlayerPrefs::SetInt("Coins", 1000);
  }

  // 5. Portrait: the squad page buys stamina, the settings switch off, the store, and Escape to the quit page.
  const auto tall = Rects("Menu", "MainMenu", 540, 960,
                          {"TopBar/CoinsGroup/textCoins", "teamPage/InfoPanel/StaminaBack", "settingsPage",
                           "shopPage/listOfFreeCoinsButton0", "quitPage/Panel/buttonQuitYes", "MainButtons/buttonPlayMenu"});
  ASSERT_EQ(tall.size(), 6u);
  const std::string squad = dir.Write("squad.txt",
                                      "1.0 tap buttonTeam\n2.0 tap buttonUpgrade\n3.0 tap buttonBack\n3.5 tap buttonSettings\n"
                                      "4.5 tap buttonSound\n5.0 tap btnOff\n5.5 tap buttonVibration\n6.5 tap buttonSettingClose\n"
                                      "7.0 tap buttonShop\n8.0 key tap Escape\n8.5 key tap Escape\n9.5 tap buttonQuitYes\n");
  ASSERT_EQ(Game(dir, "--scene Menu --size 540x960 --script " + squad + " --screenshot 0.5:" + shot("tall.png") +
                          " --screenshot 1.5:" + shot("squad.png") + " --screenshot 2.5:" + shot("upgraded.png") +
                          " --screenshot 4.0:" + shot("settings.png") + " --screenshot 6.0:" + shot("switched.png") +
                          " --screenshot 7.5:" + shot("store.png") + " --screenshot 9.0:" + shot("quit.png") +
                          " --exit-after 30",
                 true, "1280x1024x24"),
            0)
      << Err(dir);
  {
    Profile p(dir);
    const auto teams = FootballTeamsDataScriptable::Shared();
    const std::string keeper = teams->GetPlayerName("India", 0, EPlayerType::goalKeeper);
    EXPECT_EQ(p.Int("Coins"), 750);
    EXPECT_EQ(p.Int("StaminaLevel" + keeper, 1), 2);
    EXPECT_EQ(p.Int("MyStamina" + keeper, 100), 110);
    EXPECT_EQ(p.Str("Sound"), "OFF");
    EXPECT_EQ(p.Str("Music"), "OFF");
    EXPECT_EQ(p.Str("Vibration"), "OFF");
    EXPECT_EQ(p.Int("played"), played);  // the quit page ended the run before 30 s, in the menu
    const Shot menuTall(shot("tall.png")), squadShot(shot("squad.png")), settings(shot("settings.png"));
    const Shot switched(shot("switched.png")), store(shot("store.png")), quit(shot("quit.png"));
    for (const Shot* s : {&menuTall, &squadShot, &settings, &switched, &store, &quit}) ASSERT_TRUE(s->ok());
    EXPECT_GT(menuTall.Share(tall.at("MainButtons/buttonPlayMenu"), Orange), 0.6f);
    EXPECT_GT(menuTall.Share({0, 480, 540, 400}, BrazilYellow), 0.03f);  // the avatars above the buttons
    EXPECT_GT(squadShot.Share(tall.at("teamPage/InfoPanel/StaminaBack"), Greenish), 0.4f);
    const eng::Rect panel = tall.at("settingsPage");
    EXPECT_GT(settings.Share(panel, Greenish), switched.Share(panel, Greenish) + 0.02f);  // ON switches went grey or red
    EXPECT_GT(store.Share(tall.at("shopPage/listOfFreeCoinsButton0"), Greenish), 0.5f);
    EXPECT_GT(quit.Share(tall.at("quitPage/Panel/buttonQuitYes"), Red), 0.5f);
  }
  EXPECT_EQ(Err(dir).find("runtime error"), std::string::npos);
  if (keep)
    std::system(("cp '" + dir.File("") + "'*.png '" + keep + "'/").c_str());
}

}  // namespace
