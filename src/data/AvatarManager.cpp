#include "data/AvatarManager.h"

#include "data/FootballTeamsDataScriptable.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Renderer.h"

namespace {
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}
}  // namespace

void AvatarManager::SetMyCountryAvatar(std::string_view countryName) {
  if (countryName.empty() || !teamData) return;
  eng::Renderer* renderer = body.get();
  if (!renderer) return;
  for (const FootballTeamData& team : teamData->data) {
    if (!EqualsIgnoreCase(team.countryName, countryName)) continue;
    renderer->SetMaterial(team.mat);
    // A figure's first slots are shirt, shorts and socks; skin and hair after them stay.
    if (renderer->materials.size() < team.kitParts.size()) renderer->materials.resize(team.kitParts.size());
    for (size_t i = 0; i < team.kitParts.size(); ++i) renderer->materials[i] = team.kitParts[i];
  }
}

void AvatarManager::SetMyAvatar(std::string_view id) {
  for (const AvatarData& look : listOfAvatar) {
    if (eng::SceneObject* hair = look.hair.get()) hair->SetActive(look.avatarId == id);
  }
}
