// Dresses a player figure: the kit of a country on the body renderer and one look (hair) out of several.
// Sits on every field player, keeper and menu avatar.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Renderer;
class SceneObject;
}  // namespace eng

class FootballTeamsDataScriptable;

/// One look of an avatar.
struct AvatarData {
  std::string avatarId;
  eng::Ref<eng::SceneObject> shoe;
  eng::Ref<eng::SceneObject> hair;
};

class AvatarManager final : public eng::Component {
 public:
  std::vector<AvatarData> listOfAvatar;
  eng::Ref<eng::Renderer> body;  ///< the renderer whose material is the kit
  std::shared_ptr<const FootballTeamsDataScriptable> teamData;

  /// Puts the kit of every team whose name equals countryName (ignoring letter case) on the body; the last
  /// match wins. Nothing for an empty name.
  void SetMyCountryAvatar(std::string_view countryName);
  /// Shows the hair of the look with exactly that id and hides every other look's hair; shoes stay as they are.
  void SetMyAvatar(std::string_view id);
};
