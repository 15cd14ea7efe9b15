#include "match/Band_Script.h"

#include "match/InGameState_Script.h"
#include "match/LineVolumes.h"
#include "match/Sphere.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"

void Band_Script::Start() { sphere = runtime().FindObjectOfType<Sphere>(); }

void Band_Script::OnTriggerEnter(eng::Collider& other) {
  InGameState_Script* director = LineVolumes::Director(runtime());
  if (!director) return;
  eng::SceneObject& body = other.gameObject();
  Sphere* ball = sphere.get();
  LineVolumes::SendBack(body, *director, ball);

  // Outside PLAYING the ball is being placed for a restart (or a goal is on): nothing to report.
  if (!body.CompareTag("Ball") || director->state != InGameState::PLAYING) return;
  if (ball) ball->owner.reset();
  director->timeToChangeState = LineVolumes::kOutWait;
  director->state = InGameState::THROW_BAND;
  director->positionBand = body.transform().position();
}
