// The measurements of the match pitch, shared by the scene builder and the match components.
// The pitch runs along world z: the user's team defends the goal at -z and attacks the goal at +z.
#pragma once

namespace PitchLayout {

inline constexpr float kHalfLength = 40.0f;    // goal lines at z = -40 and z = +40
inline constexpr float kHalfWidth = 26.0f;     // touchlines at x = -26 and x = +26
inline constexpr float kGoalHalfWidth = 3.66f; // posts at x = +-3.66
inline constexpr float kGoalHeight = 2.44f;
inline constexpr float kGoalDepth = 2.0f;      // the net reaches this far behind the goal line
inline constexpr float kPenaltyAreaDepth = 13.0f;
inline constexpr float kPenaltyAreaHalfWidth = 16.0f;
inline constexpr float kBallRadius = 0.22f;

}  // namespace PitchLayout
