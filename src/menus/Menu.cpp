/*
 * Moves between the mode pages and the country grid by sliding them instead of switching them on
 * and off. A mode button calls StartMode, which records mode and matchType and brings the grid in;
 * ButtonContinueAs then takes the chosen country and goes on to GameLoading, at once for a quick
 * match or by way of the tournament display. The steps are timed by Invoke delays that run beside
 * the tweens, so a change to one duration has to be checked against the others. Settings and the
 * quit page lie above this in pages_, which Escape asks before it touches the sliding pages.
 */
#include "menus/Menu.h"

#include "data/FootballTeamsDataScriptable.h"
#include "data/StaticData.h"
#include "menus/MenuWF.h"
#include "menus/ModeSelection.h"
#include "menus/PageHelpers.h"
#include "menus/SettingsPage.h"
#include "menus/TeamSelection.h"
#include "menus/WorldCupSelection.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiBind.h"
#include "services/GooglePlayRate.h"
#include "services/OrvoBridge.h"
#include "services/OrvoUI.h"

namespace {
using PageHelpers::Show;
void SlideTo(const eng::Ref<eng::SceneObject>& o, glm::vec3 to, float seconds) {
  if (eng::SceneObject* p = o.get()) eng::Tweens::LocalMove(p->transform(), to, seconds);
}
}  // namespace

namespace {
// Where the sliding pages wait out of sight: the mode pages above and below the screen, the country grid below.
constexpr glm::vec3 kTopModeAway{0, -2500, 0}, kMiddleModeAway{0, 2500, 0}, kCountryAway{0, -3000, 0};

void PlaceAt(const eng::Ref<eng::SceneObject>& o, glm::vec3 at) {
  if (eng::SceneObject* p = o.get()) p->transform().SetLocalPosition(at);
}
}  // namespace

void Menu::Bind(eng::UiBinder& v) {
  v(settingsPage, "settingsPage");
  v(teamSelectionPage, "teamSelectionPage");
  v(topModeSelectionPage, "topModeSelectionPage");
  v(middleModeSelection, "middleModeSelection");
  v(backButton, "backButton");
  v(loadingPage, "loadingPage");
  // Has to be bound before the page is scaled to zero below, because the scaling goes through this
  // reference.
  v(wordCupPage, "wordCupPage");
  // The tournament display grows in when shown.
  if (v.Page<WorldCupSelection>("wordCupPage")) wordCupPage->transform().SetLocalScale(glm::vec3(0.0f));
  v.Page<TeamSelection>("teamSelectionPage");
  // The close button belongs to the settings page, so it is reached through the component that
  // Page returns.
  if (SettingsPage* settings = v.Page<SettingsPage>("settingsPage"))
    PageHelpers::Bind(settings->buttonSettingClose, this, &Menu::ButtonCloseSettings);
  v.OnClick("topModeSelectionPage/buttonQuickMatch", [this] { ButtonQuickMatch(); });
  v.OnClick("topModeSelectionPage/buttonTournament", [this] { ButtonTournament(); });
  v.OnClick("topModeSelectionPage/buttonPractice", [this] { ButtonPractice(); });
  v.OnClick("backButton", [this] { BackTeamSelection(); });
  v.OnClick("TopBar/buttonSettings", [this] { ButtonSettings(); });
  v.OnClick("TopBar/buttonMoreGames", [this] { ButtonMoreGames(); });
}

void Menu::Awake() {
  static const char* const kTypes[] = {"", "pro", "advance"};
  // The draw must stay within 0..2, the three entries of kTypes; the empty entry is a valid
  // difficulty text too.
  ModeSelectionHandOver::gameType = kTypes[runtime().random().Range(0, 3)];
  WorldCupSelection::worldCup = 1;
  instance = this;
  // The layout places the pages where they show; they start out of sight and slide in.
  PlaceAt(topModeSelectionPage, kTopModeAway);
  PlaceAt(middleModeSelection, kMiddleModeAway);
  PlaceAt(teamSelectionPage, kCountryAway);
}

void Menu::Start() {
  pages_.Register(settingsPage.get(), [this] { ButtonCloseSettings(); });
  // Looked up on this object because MenuManager::instance is set only in that component's own
  // Start, which may not have run yet.
  if (auto* manager = GetComponent<MenuManager>()) pages_.Register(manager->quitPage.get());
  OrvoBridge::ShowBanner();
  RatingCheck();
  SlideModePagesIn();
}

void Menu::Update() {
  if (!eng::Input::GetKeyDown(eng::Key::Escape)) return;
  // What lies over the menu (an ad, the review prompt, a promotion) takes the key first.
  if (OrvoUI::TakeBackKey()) return;
  if (pages_.CloseTop()) return;
  // The country grid goes back to the mode pages; the quit page comes only on the bare menu.
  if (backButton && backButton->activeSelf()) {
    // backButton is shown only when the grid has finished sliding in, so its active state tells
    // that the grid is open.
    BackTeamSelection();
  } else if (MenuManager* manager = MenuManager::instance.get()) {
    pages_.Open(manager->quitPage.get());
  }
}

void Menu::RatingCheck() {
  // rateCount is raised after the test, so the values 0, 1 and 2 belong to the first three starts
  // and the prompt comes on the fourth. IsRated is stored before the prompt is made, whatever the
  // player then does with it, so later runs show the ad instead.
  if (rateCount == 3 && eng::PlayerPrefs::GetInt("IsRated", 0) != 1) {
    eng::PlayerPrefs::SetInt("IsRated", 1);
    if (MenuWF::inAppReview) MenuWF::inAppReview(runtime());
    else MakeInAppReview(runtime());
  } else {
    OrvoBridge::ShowAdvanceAd();
  }
  ++rateCount;
}

void Menu::SlideModePagesIn() {
  SlideTo(topModeSelectionPage, {0, 0, 0}, 0.5f);
  SlideTo(middleModeSelection, {0, 0, 0}, 0.5f);
}

void Menu::SlideModePagesOut() {
  SlideTo(topModeSelectionPage, kTopModeAway, 1.0f);
  SlideTo(middleModeSelection, kMiddleModeAway, 1.0f);
}

void Menu::SlideCountrySelectionIn() {
  OrvoBridge::ShowBanner();
  OrvoBridge::ShowInterstitialAd();
  // The back button waits for the end of the slide: counted from the tap on a mode button, 0.5 s
  // of delay plus 0.5 s of movement, so it appears after about 1 s.
  if (eng::SceneObject* page = teamSelectionPage.get())
    eng::Tweens::LocalMove(page->transform(), {0, 0, 0}, 0.5f).OnComplete(*this, [this] { Show(backButton, true); });
}

void Menu::SlideCountrySelectionOut() { SlideTo(teamSelectionPage, kCountryAway, 0.5f); }

// Showing activates the page before it grows; hiding only shrinks it to zero and leaves it active.
void Menu::ShowWorldCup(bool on) {
  if (eng::SceneObject* page = wordCupPage.get()) {
    if (on) page->SetActive(true);
    eng::Tweens::Scale(page->transform(), glm::vec3(on ? 1.0f : 0.0f), 0.5f);
  }
}

// Records the choice that ButtonContinueAs later branches on, so a mode button has to come before
// a country. The grid starts in after 0.5 s, while the mode pages are still halfway through their
// 1 s slide out.
void Menu::StartMode(int chosenMode, const char* type) {
  mode = chosenMode;
  StaticData::ButtonClick();
  SlideModePagesOut();
  Invoke("SlideCountrySelectionIn", 0.5f, [this] { SlideCountrySelectionIn(); });
  matchType = type;
}

void Menu::ButtonQuickMatch() { StartMode(1, "Quick"); }
void Menu::ButtonTournament() { StartMode(2, "Tournament"); }

void Menu::BackTeamSelection() {
  // Hidden first, so a second Escape during the slide does not run this method again.
  Show(backButton, false);
  StaticData::ButtonClick();
  SlideCountrySelectionOut();
  Invoke("SlideModePagesIn", 0.5f, [this] { SlideModePagesIn(); });
}

void Menu::ButtonContinueAs(const std::string& countryName) {
  // Set before the draw below, which picks the opponent for this country.
  playerCountry = countryName;
  SlideCountrySelectionOut();
  if (mode == 1) {
    // A quick match needs an opponent: draw one as the main menu does.
    opponentCountry = FootballTeamsDataScriptable::Shared()->GetAnOpponentFor(playerCountry);
    StartCoroutine(GameLoading());
    return;
  }
  // The delay lets the grid leave before the bracket is set up and grown. Counted from the choice,
  // the match load is asked for after 0.5 + 3.0 s here and 0.5 + 3.0 s in GameLoading, 7 s in all;
  // a quick match takes only the last 3.5 s.
  Invoke("StartTournament", 0.5f, [this] {
    OrvoBridge::ShowInterstitialAd();
    Show(backButton, false);
    if (eng::SceneObject* page = wordCupPage.get())
      if (auto* bracket = page->GetComponentInChildren<WorldCupSelection>(true)) bracket->SetWorldCup();
    ShowWorldCup(true);
    Invoke("GameLoading", 3.0f, [this] { StartCoroutine(GameLoading()); });
  });
}

eng::Routine Menu::GameLoading() {
  OrvoBridge::ShowBanner();
  // With the button hidden, Escape no longer leads back to the mode pages while the load is
  // pending.
  Show(backButton, false);
  co_await eng::WaitForSeconds{0.5f};
  Show(loadingPage, true);
  co_await eng::WaitForSeconds{3.0f};
  runtime().LoadScene("Football_Match");
}

void Menu::ButtonSettings() {
  StaticData::ButtonClick();
  pages_.Open(settingsPage.get());
}

void Menu::ButtonCloseSettings() {
  StaticData::ButtonClick();
  pages_.Close(settingsPage.get());
}

void Menu::ButtonMoreGames() {
  StaticData::ButtonClick();
  OrvoBridge::ShowMoreGames();
}

void Menu::ButtonPractice() {
  StaticData::ButtonClick();
  // Loads directly, without GameLoading, and leaves mode, matchType and both countries as they
  // were.
  runtime().LoadScene("FootballMini");
}
