// The corner kick, or the goal kick it turns into when the attacking side put the ball over the end line.
#pragma once

#include "match/RestartRule.h"

/// CORNER decides between the two and stages the kicker on the corner spot with both penalty-area groups
/// scattered, CORNER_AIMING waits for the pass request or the computer's 3 s, CORNER_REMOVING steps back,
/// CORNER_REMOVING_2 kicks half a second into the kick, CORNER_REMOVED resumes play.
class CornerKickRule final : public RestartRule {
 public:
  constexpr CornerKickRule() : RestartRule(InGameState::CORNER, InGameState::CORNER_REMOVED) {}
  InGameState Enter(InGameState_Script& director) const override;
  InGameState Step(InGameState_Script& director, InGameState phase) const override;
  void Done(InGameState_Script& director) const override;
};
