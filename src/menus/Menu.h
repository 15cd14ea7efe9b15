// The secondary menu layout: sliding mode-selection pages, the country grid (TeamSelection) and the tournament
// page, driving the same hand-over as the main menu. Menu also owns the class-level fields the match reads.
#pragma once

#include "data/HandOver.h"
#include "menus/PageHelpers.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <string>

namespace eng {
class SceneObject;
class UiBinder;
}  // namespace eng

class WorldCupSelection;

class Menu final : public eng::Component, public MenuHandOver {
 public:
  static inline eng::Ref<Menu> instance;
  /// How often this menu started in this run.
  static inline int rateCount = 0;

  eng::Ref<eng::SceneObject> settingsPage, teamSelectionPage, topModeSelectionPage, middleModeSelection;
  eng::Ref<eng::SceneObject> backButton;
  eng::Ref<eng::SceneObject> loadingPage;
  /// Holds the tournament display (its WorldCupSelection).
  eng::Ref<eng::SceneObject> wordCupPage;

  /// The pages, the tournament display, the settings page and the buttons of the mode pages and top bar.
  void Bind(eng::UiBinder& v);

  void ButtonQuickMatch();
  void ButtonTournament();
  void BackTeamSelection();
  void ButtonContinueAs(const std::string& countryName);
  void ButtonSettings();
  void ButtonCloseSettings();
  void ButtonMoreGames();
  void ButtonPractice();
  void ButtonMode() {}

  void SlideModePagesIn();
  void SlideModePagesOut();
  void SlideCountrySelectionIn();
  void SlideCountrySelectionOut();
  void ShowWorldCup(bool on);
  eng::Routine GameLoading();

  void Awake() override;
  void Start() override;
  /// Escape: closes what lies over the menu, then its top page (settings, quit page), then goes back from the
  /// country grid; on the bare menu it opens the quit page.
  void Update() override;

 private:
  void StartMode(int chosenMode, const char* type);
  void RatingCheck();

  /// The pages shown over the sliding ones (settings, quit page), the last opened on top.
  PageHelpers::PageStack pages_;
};
