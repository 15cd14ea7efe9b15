// The throw-in: the side that did not touch the ball last throws it in from where it crossed the side line.
#pragma once

#include "match/RestartRule.h"

/// THROW_BAND stages the thrower, THROW_BAND_AIMING waits for the pass request or the computer's 3 s,
/// THROW_BAND_REMOVING lets go half a second into the throw, THROW_BAND_REMOVED resumes play.
class ThrowInRule final : public RestartRule {
 public:
  constexpr ThrowInRule() : RestartRule(InGameState::THROW_BAND, InGameState::THROW_BAND_REMOVED) {}
  InGameState Enter(InGameState_Script& director) const override;
  InGameState Step(InGameState_Script& director, InGameState phase) const override;
  void Done(InGameState_Script& director) const override;
};
