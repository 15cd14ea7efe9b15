// The lines the window frontends paint on the pitch, from the match's own layout.
#pragma once

#include "platform/gl/Textures.h"

/// The match's pitch markings (PitchLayout), the goal area and spot in a full-size pitch's proportions.
eng::gl::PitchMarkings MatchPitch();
