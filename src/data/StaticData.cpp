// Button feedback and player-type labels.
#include "data/StaticData.h"

#include "data/SoundManager.h"

#include "platform/device/Haptics.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {

// An absent switch counts as on: only an explicit "OFF" silences the pulse.
void RequestPulse() {
  if (eng::PlayerPrefs::GetString("Vibration") == "OFF") return;
  eng::Haptics::HeavyImpact();
}

}  // namespace

void StaticData::ButtonClick() {
  SoundManager::Play(eSoundType::click);
  RequestPulse();
}

void StaticData::Vibrate() { RequestPulse(); }

std::string StaticData::GetPlayerType(int p) {
  switch (p) {
    case 0: return "Goal Keeper";
    case 1: return "Defender";
    case 2: return "Midfielder";
    case 3: return "Attacker";
    default: return "";
  }
}
