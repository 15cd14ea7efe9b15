#include "match/Goal_Script.h"

#include "data/AudioManager.h"
#include "data/GameData.h"
#include "match/GoalInTheMatch.h"
#include "match/GoalKeeper_Script.h"
#include "match/InGameState_Script.h"
#include "match/NetBulge.h"
#include "match/Player_Script.h"
#include "match/Sphere.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"

namespace {

InGameState_Script* DirectorOnMainCamera(eng::Runtime& rt) {
  if (eng::SceneObject* camera = rt.FindWithTag("MainCamera"))
    if (auto* director = camera->GetComponent<InGameState_Script>()) return director;
  return InGameState_Script::instance.get();
}

void PlaySound(int slot) {
  if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySound(slot);
}

}  // namespace

void Goal_Script::Start() {
  sphere = runtime().FindObjectOfType<Sphere>();
  if (eng::MeshFilter* net = red.get()) {
    arrayOriginalVertices = net->mesh.vertices;
    bender_.Prepare(*net, arrayOriginalVertices);
  }
}

void Goal_Script::OnTriggerEnter(eng::Collider& other) {
  if (!other.gameObject().CompareTag("Ball")) return;
  InGameState_Script* director = DirectorOnMainCamera(runtime());
  InGameState_Script* scoreBoard = ingame ? ingame.get() : director;
  if (!scoreBoard) return;
  // A ball bouncing back in during the goal pause scores nothing; after full time the result stands, and a ball
  // that rolls in then scores nothing either.
  const bool repeat = scoreBoard->state == InGameState::GOAL || scoreBoard->fullTimeReported();

  Sphere* ball = sphere ? sphere.get() : other.gameObject().GetComponent<Sphere>();
  if (!repeat && ball) {
    eng::SceneObject* scorer = ball->lastOwner.get();
    if (Player_Script* player = scorer ? scorer->GetComponent<Player_Script>() : nullptr) {
      player->totalGoal += 1;
      const GameData::PlayerKeys& keys = player->ProfileKeys();
      GameData::AddToCount(keys.goalCount, 1);
      if (GoalInTheMatch* notice = scoreBoard->goalInTheMatch.get()) notice->OnGoal(*player);
    }
  }
  if (ball) ball->owner.reset();

  eng::SceneObject* keeperObject = goalKeeper.get();
  if (keeperObject) {
    if (auto* keeper = keeperObject->GetComponent<GoalKeeper_Script>()) {
      keeper->anim("repose");
      keeper->state = GoalKeeper_Script::THROW_GATE;
    }
    if (!repeat && keeperObject->CompareTag("GoalKeeper_Oponent")) {
      scoreBoard->score_eq1 += 1;
      scoreBoard->Goal("You");
      PlaySound(AudioManager::kUserGoal);
    }
    if (!repeat && keeperObject->CompareTag("GoalKeeper")) {
      scoreBoard->score_eq2 += 1;
      scoreBoard->Goal("Opp");
      PlaySound(AudioManager::kOpponentGoal);
    }
  }

  // One goal, one pause: a ball that comes back in during it (bounced or carried) must not start the pause
  // again, or a ball that keeps re-entering would hold the kick-off off until full time.
  if (director && director->state != InGameState::GOAL) {
    director->timeToChangeState = 2.0f;
    director->state = InGameState::GOAL;
  }
  PlaySound(AudioManager::kAnyGoal);
}

void Goal_Script::OnTriggerStay(eng::Collider& other) {
  if (!other.gameObject().CompareTag("Ball")) return;
  if (eng::MeshFilter* net = red.get())
    bender_.Step(*net, arrayOriginalVertices, other.gameObject().transform().position(), other.attachedRigidbody());
}

void Goal_Script::LateUpdate() {
  // Runs every frame, with or without a ball in the net, after the frame's trigger steps.
  if (eng::MeshFilter* net = red.get()) bender_.Flush(*net, arrayOriginalVertices);
}
