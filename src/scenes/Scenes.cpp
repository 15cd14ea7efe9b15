#include "scenes/Scenes.h"

#include "scenes/FootballMatchScene.h"

void RegisterAllScenes() { RegisterFootballMatchScene(); }
