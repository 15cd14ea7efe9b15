#include "match/GoalKeeperJump_Down.h"

#include "match/GoalKeeper_Script.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

// A zone entry dives whatever the keeper is doing, throws after the release and goal kicks included; only a
// keeper with the ball in its hands stays put (a dive would leave the held ball hanging where the hand was).
void GoalKeeperJump_Down::OnTriggerEnter(eng::Collider& other) {
  if (!other.gameObject().CompareTag("Ball")) return;
  GoalKeeper_Script* keeper = goalKeeper.get();
  if (!keeper || keeper->HoldsBall()) return;
  if (gameObject().CompareTag("GoalKeeper_Jump_Left")) {
    keeper->anim("goalkeeper_low_left");
    keeper->state = GoalKeeper_Script::JUMP_LEFT_FLAT;
    eng::Log("Left");
  }
  if (gameObject().CompareTag("GoalKeeper_Jump_Right")) {
    keeper->anim("goalkeeper_low_right");
    keeper->state = GoalKeeper_Script::JUMP_RIGHT_FLAT;
    eng::Log("Right");
  }
}
