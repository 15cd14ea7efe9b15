// The game around the match, headless: the main menu's first visit and country choice, the quick-match round
// trip with its result page and coins, the tournament unlock and bracket, squad upgrades, the store, settings,
// back and quit, the pause page, and the secondary layout. The profile is checked after each flow.
#include <algorithm>

#include "data/AvatarManager.h"
#include "data/FootballTeamsDataScriptable.h"
#include "menus/CountryPage.h"
#include "menus/TeamCards.h"
#include "platform/ads/AdOverlay.h"
#include "platform/device/InAppReview.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "scenes/BootScene.h"
#include "scenes/MenuFixture.h"
#include "services/GooglePlayRate.h"
#include "services/OrvoUI.h"

namespace menutest {
namespace {

std::string TextOf(const eng::SceneObject* o) {
  const eng::Text* t = o ? o->GetComponent<eng::Text>() : nullptr;
  return t ? t->text() : "<none>";
}

class MenuFlowTest : public MenuFixture {
 protected:
  std::string Text(const std::string& name) const { return TextOf(Find(name)); }
  /// Whether the tournament's lock badge is up (its page may be closed).
  bool Locked() const {
    return eng::UiLayout::Find(*Find("MainMenu"), "gameModePage/buttonTournament/lockTournament")->activeSelf();
  }

  /// A new run whose menu, in the given layout, lies under the services overlay.
  void LoadMenuWithOverlay(const char* layout) {
    eng::Settings::Set("menuLayout", layout);
    runtime.reset();
    // Frames as the case gives them, each one step of the game (the cases count frames of their own length).
    runtime = std::make_unique<eng::Runtime>(eng::RuntimeConfig{.seed = 3, .logicStep = 0.0f});
    runtime->Build([&] { BuildServicesOverlay(*runtime); });
    Load("Menu");
  }

  /// From the main menu through the game-mode page into a quick match.
  void StartQuickMatch() {
    Tap("buttonPlayMenu");
    Tap("buttonQuickMatch");
    ASSERT_TRUE(Until("Football_Match", 3.0f));
    Frames(1);
  }
};

TEST_F(MenuFlowTest, AFreshProfileChoosesACountryAndTheMenuDressesForIt) {
  Load("Menu");
  // The chooser opens by itself; coins are 0 and the tournament is locked.
  ASSERT_TRUE(Shown("countryPage"));
  EXPECT_EQ(Text("textCoins"), "0");
  EXPECT_FALSE(Shown("iconSelected"));
  const auto teams = FootballTeamsDataScriptable::Shared();
  // Every catalogue team has its flag button; buttons beyond the catalogue stay hidden.
  for (size_t i = 0; i < teams->data.size(); ++i) EXPECT_TRUE(Shown("listOfFlagButton" + std::to_string(i))) << i;

  const int pulses = eng::Haptics::PulseCount();
  Tap("listOfFlagButton5");
  EXPECT_EQ(teams->data[5].countryName, "Brazil");
  EXPECT_EQ(Str("PlayerCountry"), "Brazil");
  EXPECT_EQ(MenuHandOver::playerCountry, "Brazil");
  EXPECT_FALSE(Shown("countryPage"));
  EXPECT_EQ(eng::Haptics::PulseCount(), pulses + 1);  // the click's pulse
  // Flag and avatars follow the choice.
  EXPECT_EQ(Find("imgCountryFlagAtSettings")->GetComponent<eng::Image>()->sprite(), teams->GetFlag("Brazil"));
  const eng::Renderer* body = Find("AvatarCentre")->GetComponent<eng::Renderer>();
  EXPECT_EQ(body->materials.at(0).color, teams->Find("Brazil")->kitParts.at(0).color);
  EXPECT_EQ(Text("PlayerCountryName"), "Brazil");

  // Reopened from the flag button, the marker sits on the stored country, matched without regard to case.
  eng::PlayerPrefs::SetString("PlayerCountry", "bRAZIL");
  Tap("buttonCountryAtSettings");
  ASSERT_TRUE(Shown("iconSelected"));
  EXPECT_EQ(Find("iconSelected")->transform().parent(), &Find("listOfFlagButton5")->transform());
  Tap("listOfFlagButton1");
  EXPECT_EQ(Str("PlayerCountry"), "Germany");
  EXPECT_EQ(body->materials.at(0).color, teams->Find("Germany")->kitParts.at(0).color);
}

TEST_F(MenuFlowTest, AQuickMatchPaysTheGoalRewardAndTwoWinsUnlockTheTournament) {
  WithCountry();
  Load("Menu");
  EXPECT_FALSE(Shown("countryPage"));
  EXPECT_EQ(ModeSelectionHandOver::gameType, "");  // a fresh profile plays the normal difficulty
  ASSERT_TRUE(Locked());

  Tap("buttonPlayMenu");
  EXPECT_TRUE(Shown("gameModePage"));
  EXPECT_TRUE(Shown("buttonBack"));
  EXPECT_FALSE(Shown("buttonSettings"));
  // Locked: only the toast, nothing starts.
  Tap("buttonTournament");
  EXPECT_FALSE(Shown("worldCupSelectionPage"));
  EXPECT_EQ(MenuHandOver::mode, 0);

  Tap("buttonQuickMatch");
  EXPECT_EQ(MenuHandOver::mode, 1);
  EXPECT_EQ(MenuWF::matchType, "Quick");
  EXPECT_EQ(MenuHandOver::matchType, "Quick");  // the match's progression events read this one
  EXPECT_FALSE(MenuHandOver::opponentCountry.empty());
  EXPECT_NE(MenuHandOver::opponentCountry, "Brazil");
  ASSERT_TRUE(Shown("loadingPage"));
  Frames(50);
  EXPECT_EQ(Text("textPercentage"), "51%");
  ASSERT_TRUE(Until("Football_Match", 1.0f));

  struct Case {
    int yours, theirs;
    const char* verdict;
    eng::Color colour;
    const char* reward;
    int coins, wins;
    eng::ProgressionStatus event;
  };
  const Case cases[] = {
      {2, 5, "You Lose", {1, 0, 0, 1}, "2 X 100 = 200", 200, 0, eng::ProgressionStatus::Fail},
      {0, 0, "DRAW", {1, 1, 1, 1}, "0 X 100 = 0", 200, 0, eng::ProgressionStatus::Complete},
      {3, 1, "You Win", {0, 1, 0, 1}, "3 X 100 = 300", 500, 1, eng::ProgressionStatus::Complete},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verdict);
    Frames(1);
    const std::uint64_t commits = eng::PlayerPrefs::Commits();
    FinishMatch(c.yours, c.theirs);
    EXPECT_EQ(Text("resultTxt"), c.verdict);
    EXPECT_EQ(eng::PlayerPrefs::Commits(), commits + 2) << "full time and the result page commit once each";
    EXPECT_EQ(Find("resultTxt")->GetComponent<eng::Text>()->color(), c.colour);
    EXPECT_EQ(Text("yourScore"), std::to_string(c.yours));
    EXPECT_EQ(Text("oppScore"), std::to_string(c.theirs));
    EXPECT_EQ(Text("youText"), "Brazil");
    EXPECT_EQ(Text("opponentText"), MenuHandOver::opponentCountry);
    EXPECT_EQ(Text("rewardTxt"), c.reward);
    EXPECT_EQ(Int("totalCoins"), c.coins);
    EXPECT_EQ(Int("Coins"), c.coins);  // the reward is spendable, and the tally counts it too
    EXPECT_EQ(Int("QuickMatchPlayedCount"), c.wins);
    EXPECT_FALSE(Shown("UjoyStick"));
    EXPECT_FALSE(Shown("PassButton"));
    ASSERT_FALSE(eng::Analytics::Events().empty());
    EXPECT_EQ(eng::Analytics::Events().back().status, c.event);
    EXPECT_EQ(eng::Analytics::Events().back().progression01, "Quick1");
    if (&c != &cases[2]) {
      const std::string opponent = MenuHandOver::opponentCountry;
      Tap("buttonPlayAgain");  // the same match again
      ASSERT_TRUE(Until("Football_Match", 0.2f));
      EXPECT_EQ(MenuHandOver::opponentCountry, opponent);
    }
  }
  EXPECT_EQ(Int("TournamentPlayedCount"), 0);

  Tap("buttonHome");
  ASSERT_TRUE(Until("Menu", 0.2f));
  Frames(1);
  EXPECT_EQ(Text("textCoins"), "500");  // the menu shows what the matches paid
  EXPECT_TRUE(Locked());  // one win is not enough
  StartQuickMatch();
  FinishMatch(1, 0);
  EXPECT_EQ(Int("QuickMatchPlayedCount"), 2);
  Tap("buttonHome");
  ASSERT_TRUE(Until("Menu", 0.2f));
  Frames(1);
  EXPECT_FALSE(Locked());
  EXPECT_EQ(ModeSelectionHandOver::gameType, "pro");  // two quick-match wins
  EXPECT_EQ(Int("GameDifficulty"), 2);
  // The match plays at the difficulty the menu chose.
  StartQuickMatch();
  ASSERT_TRUE(InGameState_Script::instance);
  EXPECT_EQ(InGameState_Script::instance->gameType, InGameState_Script::GameType::pro);
}

TEST_F(MenuFlowTest, ATournamentRunsStageByStageToTheWinnerPage) {
  WithCountry();
  eng::PlayerPrefs::SetInt("QuickMatchPlayedCount", 2);
  Load("Menu");
  ASSERT_FALSE(Locked());
  Tap("buttonPlayMenu");
  Tap("buttonTournament");
  ASSERT_TRUE(Shown("worldCupSelectionPage"));
  EXPECT_FALSE(Shown("buttonBack"));
  EXPECT_EQ(MenuHandOver::mode, 2);
  EXPECT_EQ(MenuHandOver::matchType, "Tournament");
  const WorldCupDataScriptable& bracket = WorldCupDataScriptable::Shared();
  ASSERT_EQ(bracket.teamNames1.size(), 8u);
  ASSERT_EQ(bracket.teamNames2.size(), 4u);
  EXPECT_EQ(bracket.teamNames1[0], "Brazil");
  const std::string first = bracket.teamNames1[1];
  EXPECT_EQ(MenuHandOver::opponentCountry, first);
  // Neither the user's country nor the first catalogue entry is drawn; the final opponent won the other semi-final.
  for (size_t i = 1; i < 8; ++i) {
    EXPECT_NE(bracket.teamNames1[i], "Brazil");
    EXPECT_NE(bracket.teamNames1[i], "World XI");
  }
  EXPECT_EQ(std::count(bracket.teamNames2.begin() + 2, bracket.teamNames2.end(), bracket.teamLast), 1);
  EXPECT_EQ(std::count(bracket.teamNames1.begin(), bracket.teamNames1.end(), bracket.teamLast), 1);
  // The first display shows the draw, slot 1 the first opponent.
  EXPECT_EQ(TextOf(eng::UiLayout::Find(*Find("Stage0"), "listOfCountryName1/Text")), first);
  EXPECT_EQ(TextOf(eng::UiLayout::Find(*Find("Final"), "listOfCountryName1/Text")), bracket.teamLast);

  Seconds(2.9f);
  EXPECT_EQ(runtime->activeScene(), "Menu");
  ASSERT_TRUE(Until("Football_Match", 2.5f));
  EXPECT_EQ(MenuHandOver::opponentCountry, first);

  // A draw replays the same stage against the same opponent.
  Frames(1);
  FinishMatch(1, 1);
  Tap("buttonPlayAgain");
  ASSERT_TRUE(Until("Football_Match", 0.2f));
  EXPECT_EQ(MenuHandOver::opponentCountry, first);
  EXPECT_EQ(WorldCupSelection::worldCup, 1);

  // A win moves to the semi-final, shown on the match's display, and reloads 3 s later; the next win to the final.
  const struct {
    const char* display;
    std::string opponent;
  } next[] = {{"Stage1", bracket.teamNames2[1]}, {"Final", bracket.teamLast}};
  for (int stage = 2; stage <= 3; ++stage) {
    SCOPED_TRACE(stage);
    Frames(1);
    FinishMatch(2, 0);
    EXPECT_EQ(Int("TournamentPlayedCount"), stage - 1);
    EXPECT_EQ(Int("QuickMatchPlayedCount"), 2);
    EXPECT_EQ(eng::Analytics::Events().back().progression01, "Tournament1");
    const int loads = runtime->sceneLoads();
    Tap("buttonPlayAgain");
    EXPECT_EQ(WorldCupSelection::worldCup, stage);
    EXPECT_EQ(MenuHandOver::opponentCountry, next[stage - 2].opponent);
    EXPECT_TRUE(Shown("worldCupPage"));
    EXPECT_TRUE(Shown(next[stage - 2].display));
    EXPECT_FALSE(Shown("Stage0"));
    EXPECT_FALSE(Shown("ResultPage"));
    Seconds(2.5f);
    EXPECT_TRUE(Shown("worldCupPage"));
    ASSERT_TRUE(UntilLoad(loads, 1.0f));
    Frames(1);
    EXPECT_FALSE(Shown("worldCupPage"));
  }

  // Winning the final ends the tournament on the winner page, and from there home.
  FinishMatch(1, 0);
  EXPECT_EQ(Int("TournamentPlayedCount"), 3);
  Tap("buttonPlayAgain");
  EXPECT_TRUE(Shown("winPageWorldCup"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "All Finished"));
  Tap("buttonWinNext");
  ASSERT_TRUE(Until("Menu", 0.2f));
  Frames(1);
  EXPECT_EQ(WorldCupSelection::worldCup, 1);
  EXPECT_EQ(ModeSelectionHandOver::gameType, "advance");  // two tournament wins or more
}

TEST_F(MenuFlowTest, TheSquadPageBuysStaminaWithCoinsAndAVideoGrantsMore) {
  WithCountry();
  eng::PlayerPrefs::SetInt("Coins", 599);
  Load("Menu");
  Tap("buttonTeam");
  ASSERT_TRUE(Shown("teamPage"));
  auto* page = Find("teamPage")->GetComponent<TeamCards>();
  ASSERT_NE(page->currentTeamCard.get(), nullptr);
  const std::string keeper = page->currentTeamCard->playerName;
  EXPECT_FALSE(keeper.empty());
  EXPECT_EQ(Text("textName"), keeper);
  EXPECT_EQ(Text("listOfButtons0/Label"), keeper);
  EXPECT_EQ(Text("textPlayerType"), "Goal Keeper");
  EXPECT_EQ(Text("textUpgradeCost"), "250");
  EXPECT_NEAR(Find("staminaBar")->GetComponent<eng::Image>()->fillAmount(), 100.0f / 150.0f, 1e-5f);

  const std::uint64_t commits = eng::PlayerPrefs::Commits();
  Tap("buttonUpgrade");
  EXPECT_EQ(eng::PlayerPrefs::Commits(), commits + 1) << "the price and the upgrade go in one commit";
  EXPECT_EQ(Int("Coins"), 349);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("StaminaLevel" + keeper, 1), 2);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("MyStamina" + keeper, 100), 110);
  EXPECT_EQ(Text("textCoins"), "349");
  EXPECT_EQ(Text("textUpgradeCost"), "350");
  EXPECT_NEAR(Find("staminaBar")->GetComponent<eng::Image>()->fillAmount(), 110.0f / 150.0f, 1e-5f);

  // Short of coins: nothing is charged and the get-coins button shows until a video pays.
  EXPECT_FALSE(Shown("buttonGetCoins"));
  Tap("listOfButtons9");
  EXPECT_EQ(Text("textPlayerType"), "Attacker");
  eng::PlayerPrefs::SetInt("Coins", 249);
  Tap("buttonUpgrade");
  EXPECT_EQ(Int("Coins"), 249);
  EXPECT_TRUE(Shown("buttonGetCoins"));
  Tap("buttonGetCoins");
  EXPECT_TRUE(Shown("buttonGetCoins"));  // asked for a video, not paid yet
  OrvoBridge::CallBackRewarded();
  EXPECT_EQ(Int("Coins"), 499);
  EXPECT_EQ(Text("textCoins"), "499");
  EXPECT_FALSE(Shown("buttonGetCoins"));

  // At the top level the upgrade is closed and further presses change nothing.
  const std::string attacker = page->currentTeamCard->playerName;
  eng::PlayerPrefs::SetInt("StaminaLevel" + attacker, 8);
  eng::PlayerPrefs::SetInt("MyStamina" + attacker, 150);
  Tap("listOfButtons0");
  Tap("listOfButtons9");
  EXPECT_TRUE(Shown("maxReachedGrp"));
  EXPECT_FALSE(Shown("upgradeCostGrp"));
  EXPECT_FALSE(Find("buttonUpgrade")->GetComponent<eng::Button>()->interactable());
  EXPECT_FLOAT_EQ(Find("staminaBar")->GetComponent<eng::Image>()->fillAmount(), 1.0f);
  Find("buttonUpgrade")->GetComponent<eng::Button>()->SetInteractable(true);
  Tap("buttonUpgrade");
  EXPECT_EQ(Int("Coins"), 499);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("StaminaLevel" + attacker, 1), 8);

  // The statistics panel reads the match counters.
  eng::PlayerPrefs::SetInt("played", 5);
  eng::PlayerPrefs::SetInt("win", 3);
  Tap("buttonBack");
  EXPECT_FALSE(Shown("teamPage"));
  Tap("buttonTeam");
  EXPECT_EQ(Text("playedTxt"), "5");
  EXPECT_EQ(Text("winTxt"), "3");
  EXPECT_EQ(Text("loseTxt"), "0");
}

TEST_F(MenuFlowTest, TheStorePaysOneButtonAfterTheOtherAndALateRewardFindsNoPage) {
  WithCountry();
  Load("Menu");
  Tap("buttonShop");
  ASSERT_TRUE(Shown("shopPage"));
  const auto enabled = [&] {
    std::string s;
    for (int i = 0; i < 3; ++i)
      s += Find("listOfFreeCoinsButton" + std::to_string(i))->GetComponent<eng::Button>()->interactable() ? "1" : "0";
    return s;
  };
  EXPECT_EQ(enabled(), "100");
  Tap("listOfFreeCoinsButton1");  // not the next one: nothing asked
  Tap("listOfFreeCoinsButton0");
  EXPECT_EQ(Int("Coins"), 0);      // a cancelled video pays nothing
  EXPECT_EQ(enabled(), "100");
  OrvoBridge::CallBackRewarded();
  EXPECT_EQ(Int("Coins"), 100);
  EXPECT_EQ(Text("textCoins"), "100");
  EXPECT_EQ(enabled(), "010");
  Tap("listOfFreeCoinsButton1");
  OrvoBridge::CallBackRewarded();
  EXPECT_EQ(Int("Coins"), 350);
  EXPECT_EQ(enabled(), "001");

  // Closing and reopening keeps the place in the row; a new menu visit too (the count is for the run).
  Tap("buttonBack");
  Tap("buttonFreeCoins");
  EXPECT_EQ(enabled(), "001");

  // The last video is asked for, then the page goes before the reward arrives: nothing is paid to it.
  Tap("listOfFreeCoinsButton2");
  runtime->LoadScene("Menu");
  Frames(2);
  OrvoBridge::CallBackRewarded();
  EXPECT_EQ(Int("Coins"), 350);
  EXPECT_EQ(StorePage::currentFreeCount, 2);
  Tap("buttonPlus");
  EXPECT_EQ(enabled(), "001");
  Tap("listOfFreeCoinsButton2");
  OrvoBridge::CallBackRewarded();
  EXPECT_EQ(Int("Coins"), 850);
  EXPECT_EQ(enabled(), "000");
}

TEST_F(MenuFlowTest, SettingsSwitchesChangeTheProfileAndSoundMutesTheGame) {
  WithCountry();
  Load("Menu");
  Tap("buttonSettings");
  ASSERT_TRUE(Shown("settingsPage"));
  EXPECT_EQ(Text("buttonSound/img/textState"), "ON");
  EXPECT_TRUE(Shown("imgBtnOn"));
  EXPECT_FALSE(Shown("imgBtnOff"));
  EXPECT_TRUE(Shown("MenuMusic"));  // music is on

  Tap("buttonSound");
  EXPECT_EQ(Str("Sound"), "OFF");
  EXPECT_EQ(eng::AudioListener::volume(), 0.0f);
  EXPECT_EQ(Text("buttonSound/img/textState"), "OFF");
  Tap("btnOff");
  Tap("btnOff");
  EXPECT_EQ(Str("Music"), "OFF");
  EXPECT_TRUE(Shown("imgBtnOff"));
  EXPECT_FALSE(Shown("imgBtnOn"));
  EXPECT_TRUE(Shown("MenuMusic"));  // switching music off takes effect at the next visit
  Tap("buttonVibration");
  EXPECT_EQ(Str("Vibration"), "OFF");
  const int pulses = eng::Haptics::PulseCount();
  Tap("buttonSettingClose");
  EXPECT_EQ(eng::Haptics::PulseCount(), pulses);  // no pulse with vibration off
  EXPECT_FALSE(Shown("settingsPage"));

  // The next visit starts muted and silent; switching back on restores both.
  runtime->LoadScene("Menu");
  Frames(2);
  EXPECT_FALSE(Shown("MenuMusic"));
  Tap("buttonSettings");
  Tap("buttonSound");
  Tap("btnOn");
  EXPECT_EQ(Str("Sound"), "ON");
  EXPECT_EQ(Str("Music"), "ON");
  EXPECT_EQ(eng::AudioListener::volume(), 1.0f);
  EXPECT_TRUE(Shown("MenuMusic"));
}

TEST_F(MenuFlowTest, EscapeClosesOnePageAtATimeAndOnTheBareMenuAsksToQuit) {
  WithCountry();
  Load("Menu");
  Tap("buttonPlayMenu");
  eng::UiLayout::Find(*Find("MainMenu"), "shopPage")->SetActive(true);  // two pages open: the store closes first
  Key(eng::Key::Escape);
  EXPECT_FALSE(Shown("shopPage"));
  EXPECT_TRUE(Shown("gameModePage"));
  Key(eng::Key::Escape);
  EXPECT_FALSE(Shown("gameModePage"));
  EXPECT_TRUE(Shown("buttonSettings"));
  EXPECT_FALSE(Shown("buttonBack"));
  Tap("buttonSettings");
  Key(eng::Key::Escape);
  EXPECT_FALSE(Shown("settingsPage"));
  Key(eng::Key::Escape);
  ASSERT_TRUE(Shown("quitPage"));
  Tap("buttonQuitNo");
  EXPECT_FALSE(Shown("quitPage"));
  EXPECT_FALSE(eng::Application::quitRequested());
  Key(eng::Key::Escape);
  Tap("buttonQuitYes");
  EXPECT_TRUE(eng::Application::quitRequested());
}

TEST_F(MenuFlowTest, BackClosesThePageOpenedLastAndStaysWhilePagesRemain) {
  WithCountry();
  Load("Menu");
  struct Case {
    std::vector<std::string> opens;  // buttons tapped, each opening a page over the last
    std::vector<std::string> pages;  // the pages they opened, in that order
  };
  const Case cases[] = {
      {{"buttonPlayMenu", "buttonPlus"}, {"gameModePage", "shopPage"}},
      {{"buttonTeam", "buttonPlus"}, {"teamPage", "shopPage"}},
      {{"buttonShop"}, {"shopPage"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opens.front());
    for (const std::string& b : c.opens) Tap(b);
    for (size_t left = c.pages.size(); left > 0; --left) {
      ASSERT_TRUE(Shown("buttonBack")) << left << " pages open";
      EXPECT_FALSE(Shown("buttonSettings"));
      Tap("buttonBack");
      EXPECT_FALSE(Shown(c.pages[left - 1]));
      for (size_t i = 0; i + 1 < left; ++i) EXPECT_TRUE(Shown(c.pages[i])) << c.pages[i];
    }
    EXPECT_FALSE(Shown("buttonBack"));
    EXPECT_TRUE(Shown("buttonSettings"));
  }
}

TEST_F(MenuFlowTest, EscapeClosesAnAdOrTheReviewPromptBeforeThePagesUnderIt) {
  WithCountry();
  for (const char* layout : {"main", "secondary"}) {
    SCOPED_TRACE(layout);
    LoadMenuWithOverlay(layout);
    const bool main = std::string(layout) == "main";
    // The page the ad opens over: the game-mode page of the main menu, the settings of the secondary one.
    const std::string page = main ? "gameModePage" : "settingsPage";
    Tap(main ? "buttonPlayMenu" : "buttonSettings");
    ASSERT_TRUE(Shown(page));

    ads::AdOverlay& overlay = ads::AdOverlay::Ensure(*runtime);
    ASSERT_TRUE(overlay.Present({}));
    Frames(1);
    ASSERT_FALSE(overlay.closeOffered());
    Key(eng::Key::Escape);  // an ad that cannot be closed yet still keeps the key from the page under it
    EXPECT_TRUE(overlay.presenting());
    EXPECT_TRUE(Shown(page));
    Seconds(2.0f);
    ASSERT_TRUE(overlay.closeOffered());
    Key(eng::Key::Escape);
    EXPECT_FALSE(overlay.presenting());
    EXPECT_TRUE(Shown(page));

    // The review prompt over a promotion: the prompt goes first, then the promotion, then the page.
    const int launches = eng::ReviewManager::launches();
    MakeInAppReview(*runtime);
    Frames(2);
    ASSERT_TRUE(Shown("reviewDialog"));
    OrvoUI::instance->bigAdContentL.rect->SetActive(true);
    Key(eng::Key::Escape);
    Frames(1);
    EXPECT_FALSE(Shown("reviewDialog"));
    EXPECT_EQ(eng::ReviewManager::launches(), launches + 1);
    EXPECT_TRUE(OrvoUI::instance->bigAdContentL.rect->activeSelf());
    Key(eng::Key::Escape);
    EXPECT_FALSE(OrvoUI::instance->bigAdContentL.rect->activeSelf());
    EXPECT_TRUE(Shown(page));
    EXPECT_FALSE(Shown("quitPage"));
    Key(eng::Key::Escape);
    EXPECT_FALSE(Shown(page));
    EXPECT_FALSE(Shown("quitPage"));
    Key(eng::Key::Escape);
    EXPECT_TRUE(Shown("quitPage"));
  }
}

TEST_F(MenuFlowTest, EscapeClosesThePromotionPageOverEitherMenuAndLeavesTheMenuAlone) {
  WithCountry();
  for (const char* layout : {"main", "secondary"}) {
    SCOPED_TRACE(layout);
    LoadMenuWithOverlay(layout);
    OrvoUI* ui = OrvoUI::instance.get();
    ASSERT_NE(ui, nullptr);
    // Each page on its own over the bare menu, then all three at once: one key closes the topmost only.
    for (eng::SceneObject* page :
         {ui->bigAdContentL.rect.get(), ui->rectMoreGamesL.get(), ui->exitAdContentL.rect.get()}) {
      ASSERT_NE(page, nullptr);
      page->SetActive(true);
      Key(eng::Key::Escape);
      EXPECT_FALSE(page->activeSelf()) << page->name();
      EXPECT_FALSE(Shown("quitPage")) << page->name();
    }
    ui->rectMoreGamesL->SetActive(true);
    ui->bigAdContentL.rect->SetActive(true);
    ui->exitAdContentL.rect->SetActive(true);
    Key(eng::Key::Escape);
    EXPECT_FALSE(ui->exitAdContentL.rect->activeSelf());
    EXPECT_TRUE(ui->bigAdContentL.rect->activeSelf());
    Key(eng::Key::Escape);
    EXPECT_FALSE(ui->bigAdContentL.rect->activeSelf());
    EXPECT_TRUE(ui->rectMoreGamesL->activeSelf());
    Key(eng::Key::Escape);
    EXPECT_FALSE(ui->rectMoreGamesL->activeSelf());
    EXPECT_FALSE(Shown("quitPage"));
    // With the quit page open under an ad, the key closes the ad and the quit page stays.
    Key(eng::Key::Escape);
    ASSERT_TRUE(Shown("quitPage"));
    ui->bigAdContentL.rect->SetActive(true);
    Key(eng::Key::Escape);
    EXPECT_FALSE(ui->bigAdContentL.rect->activeSelf());
    EXPECT_TRUE(Shown("quitPage"));
  }
}

TEST_F(MenuFlowTest, EscapeOverTheMatchClosesTheAdAndLeavesThePagesAlone) {
  WithCountry();
  Load("Menu");
  StartQuickMatch();
  ads::AdOverlay& overlay = ads::AdOverlay::Ensure(*runtime);
  ASSERT_TRUE(overlay.Present({}));
  Seconds(2.0f);
  ASSERT_TRUE(overlay.closeOffered());
  Key(eng::Key::Escape);
  EXPECT_FALSE(overlay.presenting());
  EXPECT_FALSE(Shown("PausePage"));
  EXPECT_EQ(runtime->activeScene(), "Football_Match");
}

TEST_F(MenuFlowTest, ThePausePageRestartsAndGoesHomeAtNormalSpeed) {
  WithCountry();
  Load("Menu");
  StartQuickMatch();
  const int loads = runtime->sceneLoads();
  Tap("PauseButton");
  EXPECT_EQ(runtime->time().timeScale, 0.0f);
  ASSERT_TRUE(Shown("PausePage"));
  Tap("buttonResume");
  EXPECT_EQ(runtime->time().timeScale, 1.0f);
  EXPECT_FALSE(Shown("PausePage"));
  Tap("PauseButton");
  Tap("buttonClose");
  EXPECT_FALSE(Shown("PausePage"));
  Tap("PauseButton");
  Tap("buttonRestart");
  EXPECT_EQ(runtime->sceneLoads(), loads + 1);
  EXPECT_EQ(runtime->activeScene(), "Football_Match");
  EXPECT_EQ(runtime->time().timeScale, 1.0f);
  Frames(1);
  Tap("PauseButton");
  Tap("buttonHome");
  EXPECT_EQ(runtime->activeScene(), "Menu");
  EXPECT_EQ(runtime->time().timeScale, 1.0f);
}

TEST_F(MenuFlowTest, TheSecondaryLayoutHandsOverAQuickMatchWithADrawnOpponent) {
  eng::Settings::Set("menuLayout", "secondary");
  Load("Menu");
  ASSERT_NE(Menu::instance.get(), nullptr);
  EXPECT_EQ(MenuWF::instance.get(), nullptr);
  EXPECT_EQ(Menu::rateCount, 1);
  Seconds(0.6f);  // the mode pages slide in
  EXPECT_NEAR(Find("topModeSelectionPage")->transform().localPosition().y, 0.0f, 1e-3f);
  // Before a tap nothing is highlighted, yet the second catalogue team's roster is listed.
  const auto teams = FootballTeamsDataScriptable::Shared();
  EXPECT_FALSE(Shown("teamNameGrp"));
  EXPECT_EQ(TextOf(eng::UiLayout::Find(*Find("teamSelectionPage"), "teamNameGrp/teamNameObj0/TextTeamName")),
            teams->data[1].playerNameAndType[0].playerName);

  Tap("buttonQuickMatch");
  EXPECT_EQ(MenuHandOver::mode, 1);
  EXPECT_EQ(MenuHandOver::matchType, "Quick");
  Seconds(1.1f);  // out, then the country grid in
  EXPECT_TRUE(Shown("backButton"));
  Tap("countryListObj5");
  EXPECT_EQ(Text("textButtonContinue"), "Continue as Brazil");
  EXPECT_TRUE(Shown("teamNameGrp"));
  EXPECT_EQ(TextOf(eng::UiLayout::Find(*Find("teamNameGrp"), "teamNameObj0/CounterGrp/TextCounter")), "1");
  Tap("buttonContinue");
  EXPECT_EQ(MenuHandOver::playerCountry, "Brazil");
  EXPECT_FALSE(MenuHandOver::opponentCountry.empty());
  EXPECT_NE(MenuHandOver::opponentCountry, "Brazil");
  EXPECT_FALSE(Shown("backButton"));
  Seconds(3.0f);
  EXPECT_TRUE(Shown("loadingPage"));
  ASSERT_TRUE(Until("Football_Match", 1.0f));
}

TEST_F(MenuFlowTest, EscapeClosesTheReviewPromptThenThePromotionOverTheShowcaseAndTheMiniGame) {
  for (const char* scene : {"Services_Showcase", "FootballMini"}) {
    SCOPED_TRACE(scene);
    Load(scene);
    ASSERT_EQ(runtime->activeScene(), scene);
    OrvoUI::instance->rectMoreGamesL->SetActive(true);
    MakeInAppReview(*runtime);
    Frames(2);
    ASSERT_TRUE(Shown("reviewDialog"));
    Key(eng::Key::Escape);
    Frames(1);
    EXPECT_FALSE(Shown("reviewDialog"));
    EXPECT_TRUE(OrvoUI::instance->rectMoreGamesL->activeSelf()) << "one thing closed per press";
    Key(eng::Key::Escape);
    EXPECT_FALSE(OrvoUI::instance->rectMoreGamesL->activeSelf());
  }
}

TEST_F(MenuFlowTest, TheSecondaryGridShowsEveryOfferedTeamTheFirstCellIncluded) {
  eng::Settings::Set("menuLayout", "secondary");
  Load("Menu");
  const auto teams = FootballTeamsDataScriptable::Shared();
  eng::SceneObject* page = Find("teamSelectionPage");
  ASSERT_NE(page, nullptr);
  size_t cells = 0;
  for (size_t i = 0; i < teams->data.size(); ++i, ++cells) {
    eng::SceneObject* cell = eng::UiLayout::Find(*page, "countryListObj" + std::to_string(i));
    if (!cell) break;
    const auto* flag = eng::UiLayout::Get<eng::Image>(*cell, "Flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(TextOf(eng::UiLayout::Find(*cell, "TextCountryName")), teams->data[i].countryName) << "cell " << i;
    EXPECT_EQ(flag->sprite(), teams->data[i].flag) << "cell " << i;
  }
  EXPECT_GE(cells, 2u);
}

}  // namespace
}  // namespace menutest
