/*
 * Dresses a figure in two independent steps: the kit replaces the body renderer's material and
 * leading slots from the team catalogue, and the look switches hair objects on or off by id.
 */
#include "data/AvatarManager.h"

#include "data/FootballTeamsDataScriptable.h"
#include "platform/core/Compare.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Renderer.h"

void AvatarManager::SetMyCountryAvatar(std::string_view countryName) {
  if (countryName.empty() || !teamData) return;
  eng::Renderer* renderer = body.get();
  if (!renderer) return;
  for (const FootballTeamData& team : teamData->data) {
    if (!eng::EqualsIgnoreCase(team.countryName, countryName)) continue;
    renderer->SetMaterial(team.mat);
    // A figure's first slots are shirt, shorts and socks; skin and hair after them stay.
    if (renderer->materials.size() < team.kitParts.size()) renderer->materials.resize(team.kitParts.size());
    // With three kit parts, slots 0 to 2 are overwritten and a five-slot list keeps slots 3 and 4.
    for (size_t i = 0; i < team.kitParts.size(); ++i) renderer->materials[i] = team.kitParts[i];
  }
}

void AvatarManager::SetMyAvatar(std::string_view id) {
  for (const AvatarData& look : listOfAvatar) {
    // An id that matches no look hides every hair.
    if (eng::SceneObject* hair = look.hair.get()) hair->SetActive(look.avatarId == id);
  }
}
