// The secondary layout's country grid: named cells with flags, the roster of the highlighted country, and a
// "Continue as" button that hands the choice to the secondary menu.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
class UiBinder;
}  // namespace eng

class FootballTeamsDataScriptable;

struct CountryContent {
  eng::Ref<eng::Text> textCountry;
  eng::Ref<eng::Image> img;
  eng::Ref<eng::Button> btn;
};

struct TeamNameContent {
  eng::Ref<eng::Text> textCounter;
  eng::Ref<eng::Text> textTeamName;
};

class TeamSelection final : public eng::Component {
 public:
  std::shared_ptr<const FootballTeamsDataScriptable> teamData;
  std::vector<eng::Ref<eng::SceneObject>> countryListObj;
  std::vector<CountryContent> listOfCountryContent;
  std::vector<eng::Ref<eng::SceneObject>> teamNameObj;
  std::vector<TeamNameContent> listOfTeamNameContent;
  /// Catalogue index of the chosen country; 0: none chosen yet.
  int currentCountry = 0;
  eng::Ref<eng::Text> textButtonContinue;
  eng::Ref<eng::Button> buttonContinue;
  eng::Color colorSelected = eng::Color::FromBytes(250, 200, 40), colorUnselected = eng::Color::White();
  eng::Ref<eng::SceneObject> teamNameGrp;

  void Bind(eng::UiBinder& v);
  void ButtonCountryClick(int id);
  void SelectCountry(int id);
  void SetTeamName(int id);
  void ButtonContinue();

  void Start() override;
};
