// The main menu's country chooser: a grid of flag buttons with the country's name under each, a marker on the stored country, and a tap that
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
class Text;
class UiBinder;
}  // namespace eng

class FootballTeamsDataScriptable;

class CountryPage final : public eng::Component {
 public:
  std::shared_ptr<const FootballTeamsDataScriptable> teamData;
  std::vector<eng::Ref<eng::Button>> listOfFlagButton;
  std::vector<eng::Ref<eng::Text>> listOfCountryName;  // the name under each flag, by the flag's index
  eng::Ref<eng::SceneObject> iconSelected;
  bool isButtonActionAdded = false;

  /// Refreshes flags and the marker; binds the buttons on the first pass only.
  void Set();
  void Bind(eng::UiBinder& v);
  void ButtonFlagClick(const std::string& countryName);

  void OnEnable() override { Set(); }
};
