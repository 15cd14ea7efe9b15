// The goal kick: the keeper of the end where the ball went out kicks it upfield from the goal-kick spot.
#pragma once

#include "match/RestartRule.h"

/// THROW_GATE puts the ball on the spot and the keeper behind it and sends everyone home, THROW_GATE_RUN backs the
/// keeper off, THROW_GATE_REMOVING runs it up and kicks half a second into the kick; play resumes when it ends.
class GoalKickRule final : public RestartRule {
 public:
  constexpr GoalKickRule() : RestartRule(InGameState::THROW_GATE, InGameState::THROW_GATE_REMOVING) {}
  InGameState Enter(InGameState_Script& director) const override;
  InGameState Step(InGameState_Script& director, InGameState phase) const override;
  void Done(InGameState_Script& director) const override;
};
