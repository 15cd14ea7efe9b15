// The main menu of the "Menu" scene: coins, flag and dressed avatars, and the buttons that open the game-mode
// page, squad page, store, settings and country chooser. It decides the match difficulty from the profile and
// hands mode, countries and difficulty to the match scene, starting scene loads through the loading page.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "menus/PageHelpers.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class AudioSource;
class Button;
class Image;
class Runtime;
class SceneObject;
class Text;
class UiBinder;
}  // namespace eng

class AvatarManager;
class CountryPage;
class FootballTeamsDataScriptable;
class LoadingPage;
class WorldCupSelection;

class MenuWF final : public eng::Component {
 public:
  static inline eng::Ref<MenuWF> instance;
  /// "Quick" or "Tournament", as the main menu chose it last.
  static inline std::string matchType;
  /// Makes the review prompt ("InAppReview"); the services set it, otherwise the prompt's own template is used.
  static inline std::function<void(eng::Runtime&)> inAppReview;

  eng::Ref<eng::SceneObject> teamPage;
  eng::Ref<eng::Button> buttonMission, buttonSettings, buttonBack, buttonTeam, buttonSettingClose, buttonPlayMenu,
      buttonShop, buttonPlus, buttonFreeCoins, buttonQuickMatch, buttonTournament, buttonLuckyShot,
      buttonCountryAtSettings;
  eng::Ref<eng::Text> textCoins;
  eng::Ref<eng::Button> buttonRate, buttonMoreGames;
  std::shared_ptr<const FootballTeamsDataScriptable> footBallTeamData;
  eng::Ref<eng::Image> imgCountryFlagAtSettings;
  eng::Ref<CountryPage> countryPage;
  eng::Ref<eng::AudioSource> menuBg;
  eng::Ref<eng::SceneObject> shopPage, settingsPage, gameModePage;
  eng::Ref<LoadingPage> loadingPage;
  eng::Ref<WorldCupSelection> worldCupSelectionPage;
  std::vector<eng::Ref<AvatarManager>> avatars;
  eng::Ref<eng::SceneObject> lockTournament;
  /// The quit page Escape opens on the bare main menu, with its confirm and cancel buttons.
  eng::Ref<eng::SceneObject> quitPage;
  eng::Ref<eng::Button> buttonQuitYes, buttonQuitNo;
  /// The country's name shown under the avatars.
  eng::Ref<eng::Text> countryNameText;

  /// The buttons, texts and pages of the main menu, the pages built and bound in their places.
  void Bind(eng::UiBinder& v);

  void UpdateCurrency();
  void UpdateCountryFlag();
  void UpdateAvatars();
  /// The country chooser closed on a choice: flag and avatars follow it.
  void CountrySelectionClosed();
  void ShowRate();
  /// Starts the menu music unless "Music" is "OFF"; it never stops it.
  void CheckForMenuBg();
  /// Escape / the system back key: closes the topmost thing on the screen (an ad, the review prompt, a
  /// promotion, then the menu's top page), or opens the quit page on the bare menu.
  void BackPressed();

  // Button handlers.
  void ButtonPlayMenu();
  void ButtonTeam();
  void ButtonShop();
  void ButtonSettings();
  void ButtonSettingClose();
  void ButtonBack();
  void ButtonCountryAtSettings();
  void ButtonQuickMatch();
  void ButtonTournament();
  void ButtonLuckyShot();
  void ButtonMoreGames();
  void ButtonRate();
  void ButtonMission();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void OpenPage(eng::SceneObject* page);
  /// Tells the page stack the menu's pages and how each closes.
  void RegisterPages();
  /// BACK while a page it closes is open, the settings button otherwise.
  void ShowBackButton();
  void LoadThroughLoadingPage(const std::string& scene);

  /// The open pages, the last opened on top: BACK and Escape close from here.
  PageHelpers::PageStack pages_;
};
