// A low dive zone in front of a goal: the ball entering it sends the linked keeper into a flat dive,
// to the side named by the zone's tag ("GoalKeeper_Jump_Left" or "GoalKeeper_Jump_Right").
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class GoalKeeper_Script;

class GoalKeeperJump_Down : public eng::Component {
 public:
  eng::Ref<GoalKeeper_Script> goalKeeper;

  void OnTriggerEnter(eng::Collider& other) override;
};
