#include "scenes/MatchPages.h"

#include <string>

#include "match/GoalInTheMatch.h"
#include "match/InGameState_Script.h"
#include "menus/PausePage.h"
#include "menus/Result.h"
#include "menus/WorldCupSelection.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "scenes/MenuScene.h"
#include "services/OrvoUI.h"

namespace {

/// Escape over the match closes what lies above its pages (an ad, the review prompt, a promotion); the pause
/// and resume keys reach the pages only through the screen, where that same thing catches them first.
class BackKeyOverPages final : public eng::Component {
 public:
  void Update() override {
    if (eng::Input::GetKeyDown(eng::Key::Escape)) OrvoUI::TakeBackKey();
  }
};

}  // namespace

void BuildMatchPages(eng::Runtime& rt, InGameState_Script& director) {
  using eng::UiLayout;
  eng::SceneObject& canvas = rt.CreateObject("PagesCanvas");
  canvas.AddComponent<eng::Canvas>().SetSortOrder(10);  // over the HUD and its captions
  canvas.AddComponent<BackKeyOverPages>();
  eng::SceneObject& root = UiLayout::Build(rt, "ui/match_pages.json", &canvas.transform());

  eng::SceneObject* pauseObject = UiLayout::Find(root, "PausePage");
  eng::SceneObject* resultObject = UiLayout::Find(root, "ResultPage");
  if (!pauseObject || !resultObject) {
    eng::LogError("ui/match_pages.json: no PausePage or ResultPage");
    return;
  }

  auto& pause = pauseObject->AddComponent<PausePage>();
  pause.buttonResume = UiLayout::Get<eng::Button>(*pauseObject, "buttonResume");
  pause.buttonRestart = UiLayout::Get<eng::Button>(*pauseObject, "buttonRestart");
  pause.buttonHome = UiLayout::Get<eng::Button>(*pauseObject, "buttonHome");
  pause.buttonClose = UiLayout::Get<eng::Button>(*pauseObject, "buttonClose");
  // In the match, resume and close hand back to the director.
  eng::Ref<InGameState_Script> dir = &director;
  pause.onResume.AddListener([dir] { if (dir) dir->ResumeGame(); }, &director);
  director.pausePage = pauseObject;

  auto& result = resultObject->AddComponent<Result>();
  const auto text = [&](const char* path) { return UiLayout::Get<eng::Text>(*resultObject, path); };
  result.resultTxt = text("resultTxt");
  result.yourScore = text("Board/yourScore");
  result.oppScore = text("Board/oppScore");
  result.youText = text("Board/youText");
  result.opponentText = text("Board/opponentText");
  result.rewardTxt = text("Reward/rewardTxt");
  result.buttonPlayAgain = UiLayout::Get<eng::Button>(*resultObject, "buttonPlayAgain");
  result.buttonHome = UiLayout::Get<eng::Button>(*resultObject, "buttonHome");
  result.buttonMoreGames = UiLayout::Get<eng::Button>(*resultObject, "buttonMoreGames");
  result.worldCupPage = UiLayout::Find(root, "worldCupPage");
  result.winPageWorldCup = UiLayout::Find(root, "winPageWorldCup");
  if (eng::SceneObject* win = result.winPageWorldCup.get())
    result.buttonWinNext = UiLayout::Get<eng::Button>(*win, "buttonWinNext");
  if (eng::SceneObject* page = result.worldCupPage.get()) {
    WorldCupSelection& bracket = BuildBracket(rt, *page);
    // Between matches only the display of the next match shows.
    for (const eng::Ref<WorldCupVersus>& v : bracket.listOfVersusUI)
      if (v) v->gameObject().SetActive(false);
  }
  result.joystic = rt.Find("UjoyStick");
  for (const char* name : {"PassButton", "KickButton", "PauseButton", "PlayerBar"})
    if (eng::SceneObject* o = rt.Find(name)) result.ingameContent.emplace_back(o);
  // The last match notice leaves with the HUD; the page itself is opaque over the time-up caption.
  if (GoalInTheMatch* n = director.goalInTheMatch.get()) result.ingameContent.emplace_back(&n->gameObject());
  director.resultPage = resultObject;
}
