#include "scenes/Scenes.h"

#include "scenes/FootballMatchScene.h"
#include "scenes/FootballMiniScene.h"

void RegisterAllScenes() {
  RegisterFootballMatchScene();
  RegisterFootballMiniScene();
}
