// The result page of a match: both countries, the score and the verdict; it pays the goal reward into
// "totalCoins", counts wins towards difficulty and the tournament unlock, reports a progression event, and
// offers play again (or the next tournament match), home and more games.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Button;
class SceneObject;
class Text;
}  // namespace eng

class WorldCupSelection;

class Result final : public eng::Component {
 public:
  eng::Ref<eng::Text> resultTxt, yourScore, oppScore, rewardTxt, youText, opponentText;
  int gameReward = 0;
  /// The match scene's tournament display, with its WorldCupSelection.
  eng::Ref<eng::SceneObject> worldCupPage;
  eng::Ref<eng::SceneObject> winPageWorldCup;
  /// The match HUD that the page hides (the controls and the pause button).
  std::vector<eng::Ref<eng::SceneObject>> ingameContent;
  eng::Ref<eng::SceneObject> joystic;
  eng::Ref<eng::Button> buttonPlayAgain, buttonHome, buttonMoreGames, buttonWinNext;

  void PlayAgain();
  void LoadAgain();
  void ButtonWinNext();
  void OnHomeClick();
  void MoreGames();

  void Start() override;
};
