/*
 * Start settles the match once: it hides the match controls, turns finalResult into a verdict and
 * a progression event, pays for the goals and then connects the buttons. PlayAgain either reloads
 * the scene or, after a tournament win, moves the bracket on first. Scores come from the match
 * director, the countries and the mode from MenuHandOver, so both must still describe the finished
 * match when Start runs.
 */
#include "menus/Result.h"

#include <string>

#include "data/GameData.h"
#include "data/HandOver.h"
#include "data/StaticData.h"
#include "match/InGameState_Script.h"
#include "menus/PageHelpers.h"
#include "menus/WorldCupSelection.h"
#include "platform/core/Runtime.h"
#include "platform/device/Analytics.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/OrvoBridge.h"

using PageHelpers::SetText;

void Result::Start() {
  // The win count, the goal reward and its tally are one event: a crash keeps all or none.
  eng::PlayerPrefs::Batch resultPage;
  OrvoBridge::ShowInterstitialAd();
  SetText(youText, MenuHandOver::playerCountry);
  SetText(opponentText, MenuHandOver::opponentCountry);
  if (eng::SceneObject* o = joystic.get()) o->SetActive(false);
  for (const eng::Ref<eng::SceneObject>& o : ingameContent)
    if (o) o->SetActive(false);

  const std::string& result = InGameState_Script::finalResult;
  const std::string eventName = MenuHandOver::matchType + std::to_string(GameData::GetLevelMatchCount());
  const char* verdict;
  eng::Color colour;
  if (result == "win") {
    // Only wins are counted, under a separate name for each mode; a loss or a draw leaves both
    // counts as they were.
    if (MenuHandOver::mode == 1) GameData::AddToCount("QuickMatchPlayedCount", 1);
    if (MenuHandOver::mode == 2) GameData::AddToCount("TournamentPlayedCount", 1);
    eng::Analytics::AddProgressionEvent(eng::ProgressionStatus::Complete, eventName);
    verdict = "You Win";
    colour = {0, 1, 0, 1};
  } else if (result == "lose") {
    eng::Analytics::AddProgressionEvent(eng::ProgressionStatus::Fail, eventName);
    verdict = "You Lose";
    colour = {1, 0, 0, 1};
  } else {
    // Whatever is neither "win" nor "lose" lands here as a draw and is reported as Complete, like
    // a win.
    eng::Analytics::AddProgressionEvent(eng::ProgressionStatus::Complete, eventName);
    verdict = "DRAW";
    colour = {1, 1, 1, 1};
  }
  if (eng::Text* t = resultTxt.get()) {
    t->SetText(verdict);
    t->SetColor(colour);
  }

  const InGameState_Script* director = InGameState_Script::instance.get();
  // Without a director both scores read 0, so the reward is 0 as well.
  const int yours = director ? director->score_eq1 : 0;
  SetText(yourScore, std::to_string(yours));
  SetText(oppScore, std::to_string(director ? director->score_eq2 : 0));
  // Goals pay whatever the verdict: 3 goals in a lost match give 300 and the text "3 X 100 = 300".
  gameReward = yours * 100;
  SetText(rewardTxt, std::to_string(yours) + " X 100 = " + std::to_string(gameReward));
  // The reward is spendable at once; "totalCoins" keeps the lifetime tally of match rewards beside it.
  GameData::AddCoins(gameReward);
  GameData::AddToCount("totalCoins", gameReward);

  PageHelpers::Bind(buttonPlayAgain, this, &Result::PlayAgain);
  PageHelpers::Bind(buttonHome, this, &Result::OnHomeClick);
  PageHelpers::Bind(buttonMoreGames, this, &Result::MoreGames);
  PageHelpers::Bind(buttonWinNext, this, &Result::ButtonWinNext);
}

void Result::PlayAgain() {
  StaticData::ButtonClick();
  if (InGameState_Script::finalResult == "win" && MenuHandOver::mode == 2) {
    WorldCupSelection* bracket = worldCupPage ? worldCupPage->GetComponentInChildren<WorldCupSelection>(true) : nullptr;
    // When NextMatch returns false, or there is no bracket, the tournament win page comes up
    // instead and no reload is scheduled.
    if (bracket && bracket->NextMatch()) {
      worldCupPage->SetActive(true);
      // The three seconds leave time to see the bracket before the match scene loads again.
      Invoke("LoadAgain", 3.0f, [this] { LoadAgain(); });
    } else if (eng::SceneObject* win = winPageWorldCup.get()) {
      win->SetActive(true);
    }
    gameObject().SetActive(false);
    OrvoBridge::ShowInterstitialAd();
    return;
  }
  runtime().ReloadScene();
}

void Result::LoadAgain() { runtime().LoadScene(runtime().activeScene()); }

void Result::ButtonWinNext() {
  StaticData::ButtonClick();
  runtime().LoadScene("Menu");
}

void Result::OnHomeClick() {
  StaticData::ButtonClick();
  runtime().LoadScene("Menu");
}

void Result::MoreGames() { OrvoBridge::ShowMoreGames(); }
