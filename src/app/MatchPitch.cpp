#include "app/MatchPitch.h"

#include "match/PitchLayout.h"

eng::gl::PitchMarkings MatchPitch() {
  eng::gl::PitchMarkings m;
  m.halfLength = PitchLayout::kHalfLength;
  m.halfWidth = PitchLayout::kHalfWidth;
  m.penaltyDepth = PitchLayout::kPenaltyAreaDepth;
  m.penaltyHalfWidth = PitchLayout::kPenaltyAreaHalfWidth;
  // The goal area reaches 5.5 m out and past each post by 5.5 m on a full-size pitch; kept in proportion here.
  m.goalAreaDepth = PitchLayout::kPenaltyAreaDepth * 0.34f;
  m.goalAreaHalfWidth = PitchLayout::kGoalHalfWidth + PitchLayout::kPenaltyAreaDepth * 0.34f;
  m.penaltySpot = PitchLayout::kPenaltyAreaDepth * 0.66f;
  m.centreRadius = 9.15f;  // the full-size circle, as the scene's centre disc has it
  return m;
}
