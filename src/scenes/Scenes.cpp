/*
 * Gathers the registration functions of four scenes into one call for the program's start.
 */
#include "scenes/Scenes.h"

#include "scenes/BootScene.h"
#include "scenes/FootballMatchScene.h"
#include "scenes/FootballMiniScene.h"
#include "scenes/MenuScene.h"

void RegisterAllScenes() {
  RegisterFootballMatchScene();
  RegisterBootScene();
  RegisterFootballMiniScene();
  RegisterMenuScene();
}
