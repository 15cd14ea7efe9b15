#include "scenes/MatchPages.h"

#include <string>

#include "match/GoalInTheMatch.h"
#include "match/InGameState_Script.h"
#include "menus/PausePage.h"
#include "menus/Result.h"
#include "menus/WorldCupSelection.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBind.h"
#include "scenes/BackKey.h"

namespace {

/// The result page's objects (its class leaves the listing to the scene).
void BindResult(eng::UiBinder& v, Result& result) {
  v(result.resultTxt, "resultTxt");
  v(result.yourScore, "Board/yourScore");
  v(result.oppScore, "Board/oppScore");
  v(result.youText, "Board/youText");
  v(result.opponentText, "Board/opponentText");
  v(result.rewardTxt, "Reward/rewardTxt");
  v(result.buttonPlayAgain, "buttonPlayAgain");
  v(result.buttonHome, "buttonHome");
  v(result.buttonMoreGames, "buttonMoreGames");
}

}  // namespace

void BindMatchPages(eng::UiBinder& v, InGameState_Script* director) {
  PausePage* pause = v.Page<PausePage>("PausePage");
  Result* result = v.Page<Result>("ResultPage", BindResult);
  eng::Ref<eng::SceneObject> worldCupPage, winPageWorldCup;
  eng::Ref<eng::Button> buttonWinNext;
  v(worldCupPage, "worldCupPage");
  v(winPageWorldCup, "winPageWorldCup");
  v(buttonWinNext, "winPageWorldCup/buttonWinNext");
  if (WorldCupSelection* bracket = v.Page<WorldCupSelection>("worldCupPage"))
    // Between matches only the display of the next match shows.
    for (const eng::Ref<WorldCupVersus>& display : bracket->listOfVersusUI)
      if (display) display->gameObject().SetActive(false);
  if (!director || !pause || !result) return;

  // In the match, resume and close hand back to the director.
  eng::Ref<InGameState_Script> dir = director;
  pause->onResume.AddListener([dir] { if (dir) dir->ResumeGame(); }, director);
  director->pausePage = &pause->gameObject();

  result->worldCupPage = worldCupPage;
  result->winPageWorldCup = winPageWorldCup;
  result->buttonWinNext = buttonWinNext;
  eng::Runtime& rt = director->runtime();
  result->joystic = rt.Find("UjoyStick");
  for (const char* name : {"PassButton", "KickButton", "PauseButton", "PlayerBar"})
    if (eng::SceneObject* o = rt.Find(name)) result->ingameContent.emplace_back(o);
  // The last match notice leaves with the HUD; the page itself is opaque over the time-up caption.
  if (GoalInTheMatch* n = director->goalInTheMatch.get()) result->ingameContent.emplace_back(&n->gameObject());
  director->resultPage = &result->gameObject();
}

void BuildMatchPages(eng::Runtime& rt, InGameState_Script& director) {
  eng::SceneObject& canvas = rt.CreateObject("PagesCanvas");
  canvas.AddComponent<eng::Canvas>().SetSortOrder(10);  // over the HUD and its captions
  canvas.AddComponent<BackKeyOverPages>();
  eng::UiBinder::Build(rt, kMatchPagesLayout, &canvas.transform(),
                       [&director](eng::UiBinder& v) { BindMatchPages(v, &director); });
}
