// The publisher sites catalogue, read from its file as the game reads it, and its lookup.
#include "fuzz/FuzzFiles.h"
#include "fuzz/FuzzTarget.h"
#include "platform/core/Assets.h"
#include "services/OrvoGames.h"

SOCCER_FUZZ_TARGET(sites) {
  fuzz::WriteScratch("data/sites.json", input);
  OrvoSitesDataScriptable sites;
  try {
    eng::Assets::LoadRecord("data/sites.json", sites);
    sites.GetSiteData("com.orvo.worldsoccer");
  } catch (const eng::AssetError&) {
  }
}
