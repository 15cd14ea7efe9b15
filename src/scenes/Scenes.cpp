#include "scenes/Scenes.h"

#include "scenes/BootScene.h"
#include "scenes/FootballMatchScene.h"

void RegisterAllScenes() {
  RegisterFootballMatchScene();
  RegisterBootScene();
}
