// The ads of a match: the banner when the match kicks off, a text-only interstitial a second after each goal
// (the facade paces it). It listens to the director's events, so the match itself never calls the services.
#pragma once

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class InGameState_Script;

class MatchAds final : public eng::Component {
 public:
  /// Seconds between a goal and its interstitial: the goal is seen before anything covers it.
  static constexpr float kGoalInterstitialDelay = 1.0f;

  /// The director whose events this follows (set by the scene builder).
  eng::Ref<InGameState_Script> director;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnKickOff();
  void OnGoal(std::string_view byVal);
};
