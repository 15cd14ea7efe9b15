/*
 * Keeps one goal handler for the whole program, shared by every goal of this type. A ball entering
 * plays two sounds and is then passed to that handler, so an entry before registration only
 * sounds. Apart from this, each step the ball stays inside bends the net from the vertices saved
 * at start.
 */
#include "match/Goal_Trigger.h"

#include "data/SoundManager.h"
#include "match/NetBulge.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Mesh.h"

namespace {

struct GoalHandler {
  eng::Ref<eng::Component> owner;
  std::function<void(eng::SceneObject&)> fn;
};

GoalHandler& Handler() {
  static GoalHandler handler;
  return handler;
}

}  // namespace

void Goal_Trigger::SetGoalHandler(eng::Component& owner, std::function<void(eng::SceneObject& ball)> onGoal) {
  Handler() = GoalHandler{&owner, std::move(onGoal)};
}

void Goal_Trigger::ClearGoalHandler() { Handler() = GoalHandler{}; }

void Goal_Trigger::Start() {
  // Without a net the saved list stays empty, and OnTriggerStay skips the bulge by the same test.
  if (eng::MeshFilter* net = red.get()) arrayOriginalVertices = net->mesh.vertices;
}

void Goal_Trigger::OnTriggerEnter(eng::Collider& other) {
  if (!other.gameObject().CompareTag("Ball")) return;
  SoundManager::Play(eSoundType::goalAudience);
  SoundManager::Play(eSoundType::goalPlayer);
  GoalHandler& handler = Handler();
  if (!handler.owner) {
    handler = GoalHandler{};  // the controller is gone: never call into it
    return;
  }
  if (handler.fn) handler.fn(other.gameObject());
}

void Goal_Trigger::OnTriggerStay(eng::Collider& other) {
  if (!other.gameObject().CompareTag("Ball")) return;
  if (eng::MeshFilter* net = red.get())
    NetBulge::Apply(*net, arrayOriginalVertices, other.gameObject().transform().position(), other.attachedRigidbody());
}
