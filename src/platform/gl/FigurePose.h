// How a player figure stands, runs, kicks, throws and dives: joint angles chosen from the object's animator
// state name and its time in the clip. Pure functions, so the poses are testable without a window.
#pragma once

#include <string_view>

namespace eng::gl {

/// The family of moves a state name belongs to (names compared without regard to letter case).
enum class PoseKind {
  Stand,      // "repose", unknown or no state
  Run,        // "run", "run_ball", "start", "start_ball"
  StepBack,   // "steps_behind", "back_loop"
  Turn,       // "change_sense"
  Kick,       // "pass", "corner_kick"
  Shoot,      // "shoot"
  Tackle,     // "enter"
  ThrowIn,    // "serve_the_band"
  Guard,      // keeper "guard"
  Catch,      // "goalkeeper_front_guard", "goalkeeper_lifts_ball"
  KeeperThrow,// "goalkeeper_serve_high_hand"
  DiveHighLeft, DiveHighRight, DiveLowLeft, DiveLowRight,
};

PoseKind ClassifyPose(std::string_view stateName);

/// Joint angles in degrees. Legs and arms swing forward (toward the figure's +Z) for positive values; raises lift
/// an arm sideways away from the body; knees and elbows bend for positive values.
struct FigurePose {
  float hip[2] = {0, 0};        // [0] left, [1] right
  float knee[2] = {0, 0};
  float shoulder[2] = {0, 0};
  float armRaise[2] = {8, 8};
  float elbow[2] = {10, 10};
  float lean = 0;               // torso pitch forward
  float roll = 0;               // whole body roll, positive toward the figure's right (+X)
  float bob = 0;                // vertical offset, fraction of the figure's height
  float side = 0;               // sideways offset toward +X, fraction of the height
};

/// The pose of a move at normalizedTime (0..1 of the clip's pass); seconds is the figure's running game time
/// (offset per figure), which drives the looping gaits and the idle sway.
FigurePose PoseFor(PoseKind kind, float normalizedTime, float seconds);

}  // namespace eng::gl
