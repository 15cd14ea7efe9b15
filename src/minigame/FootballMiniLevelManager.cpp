/*
 * Passes the news of a fresh ball on to the level's dummies, skipping dead references.
 */
#include "minigame/FootballMiniLevelManager.h"

#include "minigame/HumanTarget.h"

void FootballMiniLevelManager::OnBallLoad() {
  for (const eng::Ref<HumanTarget>& target : humanTargets)
    if (HumanTarget* t = target.get()) t->OnBallLoad();
}
