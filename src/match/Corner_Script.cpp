/*
 * Turns the ball's crossing into a corner situation: it clears the ball's owner, copies this end's
 * references into the director and switches its state. Bodies entering are also passed to the
 * shared send-back rule, except while a goal is on.
 */
#include "match/Corner_Script.h"

#include <glm/glm.hpp>

#include "match/InGameState_Script.h"
#include "match/LineVolumes.h"
#include "match/Sphere.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"

void Corner_Script::Start() { sphere = runtime().FindObjectOfType<Sphere>(); }

void Corner_Script::OnTriggerEnter(eng::Collider& other) {
  InGameState_Script* director = LineVolumes::Director(runtime());
  if (!director || director->state == InGameState::GOAL) return;
  eng::SceneObject& body = other.gameObject();
  Sphere* ball = sphere.get();
  LineVolumes::SendBack(body, *director, ball);

  // Once the state has left PLAYING, a further crossing stops here and cannot overwrite the end
  // and spot already handed over.
  if (!body.CompareTag("Ball") || director->state != InGameState::PLAYING) return;
  if (ball) ball->owner.reset();
  director->timeToChangeState = LineVolumes::kOutWait;
  director->areaCorner = area;
  director->throw_goal = point_throw_gate;
  director->goalKeeper = goalKeeper;
  director->cornerTrigger = &gameObject();

  // The nearer corner spot; a tie goes to downPosition.
  const glm::vec3 at = body.transform().position();
  eng::SceneObject* down = downPosition.get();
  eng::SceneObject* up = upPosition.get();
  eng::SceneObject* source = down;
  if (down && up) {
    // With the ball 5 units from up and 40 from down, up is chosen.
    if (glm::distance(up->transform().position(), at) < glm::distance(down->transform().position(), at)) source = up;
  } else if (!down) {
    // With only one spot set, that one is used; with neither, the director gets null.
    source = up;
  }
  director->cornerSource = source;
  director->state = InGameState::CORNER;
}
