#include "match/Area_Script.h"

#include "match/GoalKeeper_Script.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

// Whatever the keeper was doing (a dive, a hold, a goal kick) and whatever the phase of play.
void Area_Script::OnTriggerExit(eng::Collider& other) {
  eng::SceneObject& body = other.gameObject();
  if (!body.CompareTag("GoalKeeper") && !body.CompareTag("GoalKeeper_Oponent")) return;
  if (auto* keeper = body.GetComponent<GoalKeeper_Script>()) keeper->state = GoalKeeper_Script::GO_ORIGIN;
}
