#include "scenes/Scenes.h"

#include "scenes/BootScene.h"
#include "scenes/FootballMatchScene.h"
#include "scenes/FootballMiniScene.h"

void RegisterAllScenes() {
  RegisterFootballMatchScene();
  RegisterBootScene();
  RegisterFootballMiniScene();
}
