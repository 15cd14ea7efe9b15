// One kind of restart (throw-in, corner kick, goal kick): the run of the director's phases it owns and what
// happens in each. The director runs the rule of its current phase; a new kind of restart is one more rule.
#pragma once

#include "match/InGameState_Script.h"

/// A restart's phases: the run of InGameState values from the one a boundary volume (or another rule) hands
/// over in to its last one. Rules keep nothing of their own: the restart lives in the director's public fields,
/// which the volumes, the camera and goal detection read and write, so a phase set from outside runs as if the
/// rule had reached it and a goal can end a restart on any frame.
class RestartRule {
 public:
  constexpr RestartRule(InGameState first, InGameState last) : first_(first), last_(last) {}

  /// The phase the restart starts in; Enter runs while the director is in it.
  constexpr InGameState first() const { return first_; }
  /// Whether the phase is one of this restart's.
  constexpr bool Owns(InGameState phase) const { return first_ <= phase && phase <= last_; }

  /// The set-up frame: stages the taker. Returns the next phase: first() to try again next frame, another rule's
  /// first phase to hand the restart over, PLAYING when there is nothing to stage (Done does not run then).
  virtual InGameState Enter(InGameState_Script& director) const = 0;
  /// A frame of a later phase: returns the phase for the next frame, PLAYING once the ball is back in play.
  virtual InGameState Step(InGameState_Script& director, InGameState phase) const = 0;
  /// Play resumes, on the frame a Step returned PLAYING: frees whoever the restart held.
  virtual void Done(InGameState_Script& director) const = 0;

 protected:
  // The director's rules are constants it never deletes through this interface.
  ~RestartRule() = default;

 private:
  InGameState first_;
  InGameState last_;
};

/// The rule that owns the phase, or null for open play, a goal and the kick-off.
const RestartRule* RestartRuleFor(InGameState phase);
