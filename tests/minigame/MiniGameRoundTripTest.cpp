// From the main menu into the mini-game and back, headless in the real scenes: the lucky-shot button starts it,
// the level-complete page's Next goes on to the next level, and the time-up page's rewarded video and the pause
// page's home each lead back.
#include "data/GameData.h"
#include "minigame/FootballMini.h"
#include "minigame/FootballMiniLevelManager.h"
#include "platform/ui/Text.h"
#include "scenes/FootballMiniScene.h"
#include "scenes/MenuFixture.h"
#include "services/OrvoBridge.h"

namespace {

class MiniRoundTrip : public menutest::MenuFixture {
 protected:
  /// From the main menu through the game-mode page into the mini-game, its level-goal page closed.
  void ToMiniGame() {
    Tap("buttonPlayMenu");
    Tap("buttonLuckyShot");
    ASSERT_TRUE(Until(kFootballMiniScene, 5.0f));
    Frames(1);
    ASSERT_TRUE(FootballMini::intance);
    Tap("buttonTargetPageOk");
  }
  FootballMini& mini() { return *FootballMini::intance; }
  bool Playing(int level) { return mini().currentLevel.get() == mini().listOfMiniLevel.at(level).get(); }
  void BackInTheMenu() {
    ASSERT_TRUE(Until("Menu", 1.0f));
    Frames(1);
    EXPECT_FALSE(FootballMini::intance);
    EXPECT_TRUE(Shown("buttonPlayMenu"));
  }
};

TEST_F(MiniRoundTrip, NextPlaysTheNextLevelAndEveryWayOutLeadsBackToTheMenu) {
  WithCountry();
  Load("Menu");

  // A won level: the level-complete page advances the stored level, Next plays it.
  ToMiniGame();
  EXPECT_TRUE(Playing(1));
  ASSERT_TRUE([&] {
    for (int i = 0; i < 400 && !mini().allowSwipe; ++i) Frames(1);
    return mini().allowSwipe;
  }());
  mini().OnGoal(*mini().soccerBall);  // what the goal volume reports (level 1 asks for one goal)
  Seconds(4.5f);
  ASSERT_TRUE(Shown("practicePage"));
  EXPECT_EQ(GameData::GetLevel(), 2);
  EXPECT_EQ(mini().textLevel->text(), "Level 1");
  Tap("butttonNext");
  Frames(1);
  EXPECT_EQ(runtime->activeScene(), kFootballMiniScene);
  ASSERT_TRUE(FootballMini::intance);
  EXPECT_TRUE(Playing(2));
  EXPECT_EQ(mini().textLevel->text(), "Level 2");
  Tap("buttonTargetPageOk");

  // A lost level: retry plays the same level again; the video leaves only once its reward is granted.
  Seconds(61.0f);
  ASSERT_TRUE(Shown("timeUpPage"));
  const int loads = runtime->sceneLoads();
  Tap("buttonRety");
  EXPECT_EQ(runtime->sceneLoads(), loads + 1);
  EXPECT_EQ(runtime->activeScene(), kFootballMiniScene);
  Frames(1);
  EXPECT_TRUE(Playing(2));
  Tap("buttonTargetPageOk");
  Seconds(61.0f);
  Tap("buttonPlayMatch");
  Frames(2);
  EXPECT_EQ(runtime->activeScene(), kFootballMiniScene);
  OrvoBridge::CallBackRewarded();
  BackInTheMenu();
  EXPECT_EQ(GameData::GetLevel(), 2);

  // Home from the pause page, at normal speed.
  ToMiniGame();
  Tap("buttonPause");
  EXPECT_EQ(runtime->time().timeScale, 0.0f);
  Tap("buttonHome");
  BackInTheMenu();
  EXPECT_EQ(runtime->time().timeScale, 1.0f);
}

}  // namespace
