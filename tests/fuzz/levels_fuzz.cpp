// The mini-game's level catalogue, read from its file as the game reads it.
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzTarget.h"
#include "minigame/MiniGameLevels.h"
#include "platform/core/Assets.h"

SOCCER_FUZZ_TARGET(levels) {
  fuzz::WriteScratch(MiniGameLevels::kAsset, input);
  try {
    MiniGameLevels::Load();
  } catch (const eng::AssetError&) {
  }
}
