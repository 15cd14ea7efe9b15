/*
 * Finds the live director and ball, takes handles on both squads and both keepers, and answers
 * questions about sides and the ball's position. Attach has to succeed before the accessors give
 * anything, and a later call takes the match afresh. SideOf needs no attached view, since it goes
 * by the object's tag alone.
 */
#include "sim/MatchView.h"

#include "match/GoalKeeper_Script.h"
#include "match/InGameState_Script.h"
#include "match/Player_Script.h"
#include "match/Sphere.h"
#include "platform/core/Runtime.h"

bool MatchView::Attach(eng::Runtime& runtime) {
  InGameState_Script* director = InGameState_Script::instance.get();
  if (!director) director = runtime.FindObjectOfType<InGameState_Script>();
  Sphere* ball = director ? director->sphere.get() : nullptr;
  if (!ball) ball = runtime.FindObjectOfType<Sphere>();
  // The director fills its squads when it starts; before that there is nothing to look at.
  if (!director || !ball || director->players.empty()) return false;

  // Nothing is stored until the checks above have passed, so a failed call leaves an earlier
  // attachment as it was.
  director_ = director;
  ball_ = ball;
  // Members that are null or lack a Player_Script are skipped and the rest close up: with the
  // second of three missing, the third lands at index 1.
  playerCount_ = 0;
  for (const auto& member : director->players)
    if (member && playerCount_ < kMaxSquad)
      if (auto* script = member->GetComponent<Player_Script>()) players_[playerCount_++] = script;
  opponentCount_ = 0;
  for (const auto& member : director->oponents)
    if (member && opponentCount_ < kMaxSquad)
      if (auto* script = member->GetComponent<Player_Script>()) opponents_[opponentCount_++] = script;
  keeper_ = director->keeper ? director->keeper->GetComponent<GoalKeeper_Script>() : nullptr;
  opponentKeeper_ = director->keeper_oponent ? director->keeper_oponent->GetComponent<GoalKeeper_Script>() : nullptr;
  return true;
}

bool MatchView::attached() const { return director_ && ball_; }

Side MatchView::SideOf(const eng::SceneObject* object) {
  if (!object) return Side::None;
  if (object->CompareTag("PlayerTeam1") || object->CompareTag("GoalKeeper")) return Side::You;
  if (object->CompareTag("OponentTeam") || object->CompareTag("GoalKeeper_Oponent")) return Side::Opponent;
  return Side::None;
}

glm::vec3 MatchView::ballPosition() const {
  const Sphere* b = ball_.get();
  return b ? b->transform().position() : glm::vec3(0.0f);
}
