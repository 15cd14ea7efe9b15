// Sound recipes, parsed and synthesised.
#include "fuzz/FuzzTarget.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Assets.h"

// Builds a clip directly from the input text, accepting an AssetError as a refusal.
SOCCER_FUZZ_TARGET(recipe) {
  try {
    eng::AudioClip::FromRecipe("fuzz", input, "fuzz/recipe.json");
  } catch (const eng::AssetError&) {
  }
}
