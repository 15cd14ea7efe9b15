/*
 * Passes a trigger contact on to the mini-game controller, provided the touched object's name
 * matches and the path follower fetched in Start is present and enabled.
 */
#include "minigame/SoccerMiniBall.h"

#include "minigame/FootballMini.h"
#include "platform/path/PathFollower.h"
#include "platform/physics/Collider.h"

void SoccerMiniBall::Start() { spline = GetComponent<eng::PathFollower>(); }

void SoccerMiniBall::OnTriggerEnter(eng::Collider& other) {
  if (other.gameObject().name().find("GoalCollider") == std::string::npos) return;
  eng::PathFollower* follower = spline.get();
  if (!follower || !follower->enabled()) return;  // off its curve the ball just collides
  if (FootballMini* controller = FootballMini::intance.get()) controller->OnHitACollider();
}
