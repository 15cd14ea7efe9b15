// The main menu's country chooser: a grid of flag buttons, a marker on the stored country, and a tap that
// stores the new country and re-dresses the menu.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Button;
class SceneObject;
}  // namespace eng

class FootballTeamsDataScriptable;

class CountryPage final : public eng::Component {
 public:
  std::shared_ptr<const FootballTeamsDataScriptable> teamData;
  std::vector<eng::Ref<eng::Button>> listOfFlagButton;
  eng::Ref<eng::SceneObject> iconSelected;
  bool isButtonActionAdded = false;

  /// Refreshes flags and the marker; binds the buttons on the first pass only.
  void Set();
  void ButtonFlagClick(const std::string& countryName);

  void OnEnable() override { Set(); }
};
