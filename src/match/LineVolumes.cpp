/*
 * Finds the match director for the line volumes and turns stray field players round by writing
 * state that Player_Script::Update later acts on.
 */
#include "match/LineVolumes.h"

#include "match/InGameState_Script.h"
#include "match/Player_Script.h"
#include "match/Sphere.h"
#include "platform/core/Runtime.h"

InGameState_Script* LineVolumes::Director(eng::Runtime& rt) {
  if (eng::SceneObject* camera = rt.FindWithTag("MainCamera"))
    if (auto* director = camera->GetComponent<InGameState_Script>()) return director;
  // Static and kept across scene loads, so it serves only as the fallback.
  return InGameState_Script::instance.get();
}

void LineVolumes::SendBack(eng::SceneObject& body, const InGameState_Script& director, const Sphere* ball) {
  if (!body.CompareTag("PlayerTeam1") && !body.CompareTag("OponentTeam")) return;
  if (director.state != InGameState::PLAYING) return;
  if (ball && ball->owner.get() == &body) return;  // a dribbler is not pushed back; the ball's entry decides
  Player_Script* player = body.GetComponent<Player_Script>();
  if (!player) return;
  // Blocks ball contact at once; the player's Update recomputes this flag from the timer, so both
  // are set.
  player->temporallyUnselectable = true;
  player->timeToBeSelectable = kPushBackUnselectable;
  // Runs home until within 1 unit, then returns to MOVE_AUTOMATIC.
  player->state = Player_Script::Player_State::GO_ORIGIN;
}
