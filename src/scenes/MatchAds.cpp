#include "scenes/MatchAds.h"

#include "match/InGameState_Script.h"
#include "services/OrvoBridge.h"

void MatchAds::OnEnable() {
  InGameState_Script* d = director.get();
  if (!d) return;
  d->events.kickOff.Add(*this, [this] { OnKickOff(); });
  d->events.goal.Add(*this, [this](std::string_view byVal) { OnGoal(byVal); });
}

void MatchAds::OnDisable() {
  InGameState_Script* d = director.get();
  if (!d) return;
  d->events.kickOff.Remove(*this);
  d->events.goal.Remove(*this);
}

void MatchAds::OnKickOff() { OrvoBridge::ShowBanner(); }

void MatchAds::OnGoal(std::string_view /*byVal*/) {
  // Each goal has its own request: a second goal within the second does not drop the first one's.
  Invoke("ShowInterstialAdOnlyText", kGoalInterstitialDelay, [] { OrvoBridge::ShowInterstialAdOnlyText(); });
}
