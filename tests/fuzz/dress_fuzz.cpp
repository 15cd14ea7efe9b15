// The kit catalogue and its lookup.
#include "data/DressDataScriptable.h"
#include "fuzz/FuzzTarget.h"
#include "platform/core/Assets.h"

// Looks up each parsed entry by its own country name, so repeated names reach the lookup too; only
// AssetError is caught.
SOCCER_FUZZ_TARGET(dress) {
  try {
    const auto dresses = DressDataScriptable::Parse(input, "fuzz/dress.json");
    for (const DressData& dress : dresses->data) dresses->GetDressDataOf(dress.countryName);
  } catch (const eng::AssetError&) {
  }
}
