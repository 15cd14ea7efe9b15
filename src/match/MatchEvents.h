// What the match tells whoever listens: the kick-off, each goal and full time. The match raises them and calls
// no one; the scene's services (ads, for one) subscribe.
#pragma once

#include <string_view>

#include "platform/core/Multicast.h"

struct MatchEvents {
  /// The match is under way: the director has started and the countdown to the kick-off runs (once a match).
  eng::Multicast<> kickOff;
  /// A goal was counted: "You" for the user's team, "Opp" for the computer's (also one scored after full time).
  eng::Multicast<std::string_view> goal;
  /// Full time, once a match: "win", "lose" or "draw", already in InGameState_Script::finalResult.
  eng::Multicast<std::string_view> fullTime;
};
