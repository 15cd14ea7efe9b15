#include "scenes/Scenes.h"

#include "scenes/FootballMatchScene.h"
#include "scenes/MenuScene.h"

void RegisterAllScenes() {
  RegisterFootballMatchScene();
  RegisterMenuScene();
}
