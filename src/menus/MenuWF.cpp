/*
 * Drives the main menu as pages opened over a bare screen. Awake settles the difficulty; Start
 * registers the pages, attaches the handlers to the buttons that Bind found and draws the stored
 * profile. From then on a button either opens a page through pages_, or fills the static
 * MenuHandOver fields and ends in LoadThroughLoadingPage. BACK and Escape both close through
 * pages_, so a page that should answer to them has to be registered and opened there. Flag, name
 * and avatars are drawn from MenuHandOver::playerCountry, which therefore has to be set before any
 * of the update methods run.
 */
#include "menus/MenuWF.h"

#include "data/AvatarManager.h"
#include "data/FootballTeamsDataScriptable.h"
#include "data/GameData.h"
#include "data/HandOver.h"
#include "data/StaticData.h"
#include "menus/CountryPage.h"
#include "menus/LoadingPage.h"
#include "menus/PageHelpers.h"
#include "menus/SettingsPage.h"
#include "menus/StorePage.h"
#include "menus/TeamCards.h"
#include "menus/WorldCupSelection.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/device/Application.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBind.h"
#include "services/GooglePlayRate.h"
#include "services/OrvoBridge.h"
#include "services/OrvoUI.h"

namespace {

using PageHelpers::Show;

// A missing object counts as not shown, so ButtonTournament treats a layout without lockTournament
// as unlocked.
bool Shown(const eng::Ref<eng::SceneObject>& page) { return page && page->activeSelf(); }
void ShowButton(const eng::Ref<eng::Button>& button, bool on) {
  if (eng::Button* b = button.get()) b->gameObject().SetActive(on);
}

}  // namespace

void MenuWF::Bind(eng::UiBinder& v) {
  // Team data is no part of the layout: it comes from the shared copy, and only on a pass where
  // the binder reports binding.
  if (v.binding()) footBallTeamData = FootballTeamsDataScriptable::Shared();
  v(teamPage, "teamPage");
  v.Page<TeamCards>("teamPage");
  v(buttonMission, "MainButtons/buttonMission");
  v(buttonSettings, "TopBar/buttonSettings");
  v(buttonBack, "TopBar/buttonBack");
  v(buttonTeam, "MainButtons/buttonTeam");
  // The close button sits inside the settings page; its reference is copied here so that Start can
  // attach ButtonSettingClose like the other handlers.
  if (SettingsPage* settings = v.Page<SettingsPage>("settingsPage")) buttonSettingClose = settings->buttonSettingClose;
  v(buttonPlayMenu, "MainButtons/buttonPlayMenu");
  v(buttonShop, "MainButtons/buttonShop");
  v(buttonPlus, "TopBar/CoinsGroup/buttonPlus");
  v(buttonFreeCoins, "MainButtons/buttonFreeCoins");
  v(buttonQuickMatch, "gameModePage/buttonQuickMatch");
  v(buttonTournament, "gameModePage/buttonTournament");
  v(buttonLuckyShot, "gameModePage/buttonLuckyShot");
  v(buttonCountryAtSettings, "TopBar/buttonCountryAtSettings");
  v(textCoins, "TopBar/CoinsGroup/textCoins");
  v(buttonRate, "MainButtons/buttonRate");
  v(buttonMoreGames, "MainButtons/buttonMoreGames");
  v(imgCountryFlagAtSettings, "TopBar/buttonCountryAtSettings/imgCountryFlagAtSettings");
  v(countryPage, "countryPage");
  v(shopPage, "shopPage");
  v.Page<StorePage>("shopPage");
  v(settingsPage, "settingsPage");
  v(gameModePage, "gameModePage");
  v(loadingPage, "loadingPage");
  v(worldCupSelectionPage, "worldCupSelectionPage");
  v(lockTournament, "gameModePage/buttonTournament/lockTournament");
  v(quitPage, "quitPage");
  v(buttonQuitYes, "quitPage/Panel/buttonQuitYes");
  v(buttonQuitNo, "quitPage/Panel/buttonQuitNo");
  // The country under the avatars follows the flag; it is empty until the menu starts.
  v(countryNameText, "PlayerCountryName");
  PageHelpers::SetText(countryNameText, "");
}

void MenuWF::Awake() {
  // The difficulty only ever goes up: two quick-match wins make it pro, two tournament wins advance.
  if (GameData::GetQuickMatchPlayedCount() >= 2) GameData::SetDifficulty(std::max(GameData::GetDifficulty(), 2));
  // std::max keeps a higher stored level: a stored 3 stays 3 after the line above, while a stored
  // 1 with two tournaments counted becomes 3 here, whatever the quick-match count is.
  if (GameData::GetTournamentPlayedCount() >= 2) GameData::SetDifficulty(std::max(GameData::GetDifficulty(), 3));
  // Levels 1 and 2 have their own text; any other value, 3 included, gives "advance".
  switch (GameData::GetDifficulty()) {
    case 1: ModeSelectionHandOver::gameType = ""; break;
    case 2: ModeSelectionHandOver::gameType = "pro"; break;
    default: ModeSelectionHandOver::gameType = "advance"; break;
  }
  WorldCupSelection::worldCup = 1;
  instance = this;
}

void MenuWF::Start() {
  // Comes first because the country chooser may be opened a few lines below, and its close rule
  // has to be in place by then.
  RegisterPages();
  CheckForMenuBg();
  // Fills the hand-over from the profile before the flag and avatar updates at the end read it. An
  // empty country means none has been chosen, so the chooser opens at once.
  MenuHandOver::playerCountry = GameData::GetPlayerCountry();
  if (MenuHandOver::playerCountry.empty())
    if (CountryPage* page = countryPage.get()) pages_.Open(&page->gameObject());
  OrvoBridge::ShowBanner();
  OrvoBridge::ShowAdvanceAd();

  const auto bind = [this](const eng::Ref<eng::Button>& button, void (MenuWF::*handler)()) {
    PageHelpers::Bind(button, this, handler);
  };
  bind(buttonMission, &MenuWF::ButtonMission);
  bind(buttonSettings, &MenuWF::ButtonSettings);
  bind(buttonBack, &MenuWF::ButtonBack);
  bind(buttonTeam, &MenuWF::ButtonTeam);
  bind(buttonSettingClose, &MenuWF::ButtonSettingClose);
  bind(buttonPlayMenu, &MenuWF::ButtonPlayMenu);
  // Shop, plus and free coins share one handler: all three open the store page.
  bind(buttonShop, &MenuWF::ButtonShop);
  bind(buttonPlus, &MenuWF::ButtonShop);
  bind(buttonFreeCoins, &MenuWF::ButtonShop);
  bind(buttonQuickMatch, &MenuWF::ButtonQuickMatch);
  bind(buttonTournament, &MenuWF::ButtonTournament);
  bind(buttonLuckyShot, &MenuWF::ButtonLuckyShot);
  bind(buttonCountryAtSettings, &MenuWF::ButtonCountryAtSettings);
  bind(buttonRate, &MenuWF::ButtonRate);
  bind(buttonMoreGames, &MenuWF::ButtonMoreGames);
  if (eng::Button* b = buttonQuitYes.get())
    b->onClick.AddListener([] {
      StaticData::ButtonClick();
      eng::Log("Quit");
      eng::Application::Quit();
    }, this);
  if (eng::Button* b = buttonQuitNo.get())
    b->onClick.AddListener([this] {
      StaticData::ButtonClick();
      // Closed through pages_ and not just hidden, so the stack stays right for the next Escape.
      pages_.Close(quitPage.get());
    }, this);

  UpdateCountryFlag();
  UpdateAvatars();
  UpdateCurrency();
  // Worked out once per menu start: a count of 1 still shows the lock, 2 hides it.
  // ButtonTournament then goes by the lock's visibility, not by the count.
  Show(lockTournament, GameData::GetQuickMatchPlayedCount() < 2);
}

void MenuWF::Update() {
  if (eng::Input::GetKeyDown(eng::Key::Escape)) BackPressed();
}

// Reads the balance at the moment of the call. Within this class only Start calls it, so code that
// changes the coins while the menu is open has to call it for the text to follow.
void MenuWF::UpdateCurrency() {
  if (eng::Text* t = textCoins.get()) t->SetText(std::to_string(GameData::GetCoins()));
}

void MenuWF::UpdateCountryFlag() {
  // The sprite needs both the image and the team data; the name below is set without either.
  if (eng::Image* flag = imgCountryFlagAtSettings.get(); flag && footBallTeamData)
    flag->SetSprite(footBallTeamData->GetFlag(MenuHandOver::playerCountry));
  if (eng::Text* name = countryNameText.get()) name->SetText(MenuHandOver::playerCountry);
}

void MenuWF::UpdateAvatars() {
  for (const eng::Ref<AvatarManager>& avatar : avatars)
    if (AvatarManager* a = avatar.get()) a->SetMyCountryAvatar(MenuHandOver::playerCountry);
}

// Takes no country: it relies on CountryPage having written MenuHandOver::playerCountry before the
// call.
void MenuWF::CountrySelectionClosed() {
  UpdateCountryFlag();
  UpdateAvatars();
}

void MenuWF::ShowRate() {
  if (inAppReview) inAppReview(runtime());
  else MakeInAppReview(runtime());
}

void MenuWF::CheckForMenuBg() {
  eng::AudioSource* music = menuBg.get();
  // The default "ON" gives music to a profile that has never stored a choice.
  if (!music || eng::PlayerPrefs::GetString("Music", "ON") == "OFF") return;
  music->gameObject().SetActive(true);
  music->SetEnabled(true);
  // Music that is already playing is left alone, so a repeated call does not restart it.
  if (!music->isPlaying()) music->Play();
}

// The shared way in for the squad, store and game-mode pages, which BACK closes. ShowBackButton
// comes last because it asks the stack about the page just opened.
void MenuWF::OpenPage(eng::SceneObject* page) {
  OrvoBridge::ShowInterstialAdOnlyText();
  pages_.Open(page);
  ShowBackButton();
}

void MenuWF::RegisterPages() {
  using Back = PageHelpers::PageStack::Back;
  pages_.Register(quitPage.get());
  // The callback replaces a plain close: while no country is stored it does nothing, and the
  // chooser stays open. It holds the page as a Ref and looks it up again when it runs.
  if (CountryPage* page = countryPage.get())
    pages_.Register(&page->gameObject(), [this, page = eng::Ref<eng::SceneObject>(&page->gameObject())] {
      // The first choice of a country cannot be skipped.
      if (!GameData::GetPlayerCountry().empty()) pages_.Close(page.get());
    });
  // Escape on these pages runs the same handler as their on-screen button. Back::Button marks the
  // three pages below as the ones BACK closes; settings is registered without it, having its own
  // close button.
  pages_.Register(settingsPage.get(), [this] { ButtonSettingClose(); });
  // The store above the game-mode page above the squad page, when other code shows more than one.
  for (eng::SceneObject* page : {shopPage.get(), gameModePage.get(), teamPage.get()})
    pages_.Register(page, [this] { ButtonBack(); }, Back::Button);
}

// Exactly one of the two buttons is shown, chosen from the stack's present state, so this has to
// run after a page under BACK opens or closes.
void MenuWF::ShowBackButton() {
  // BACK stays while a page it can close is open, so no page is ever left without a way back.
  const bool open = pages_.TopUnderBackButton() != nullptr;
  ShowButton(buttonSettings, !open);
  ShowButton(buttonBack, open);
}

// Without a loading page the scene is loaded at once.
void MenuWF::LoadThroughLoadingPage(const std::string& scene) {
  LoadingPage* page = loadingPage.get();
  if (!page) {
    runtime().LoadScene(scene);
    return;
  }
  // Set before the page is activated, because the page starts counting when enabled and loads
  // whatever loadScene holds at 100%.
  page->loadScene = scene;
  page->gameObject().SetActive(true);
}

void MenuWF::BackPressed() {
  // What lies over the menu (an ad, the review prompt, a promotion) takes the key first.
  if (OrvoUI::TakeBackKey()) return;
  // A load on its way or a tournament about to start is not interrupted.
  if ((loadingPage && loadingPage->gameObject().activeSelf()) ||
      (worldCupSelectionPage && worldCupSelectionPage->gameObject().activeInHierarchy()))
    return;
  // The quit page comes only on the bare menu.
  if (!pages_.CloseTop()) pages_.Open(quitPage.get());
}

void MenuWF::ButtonPlayMenu() {
  StaticData::ButtonClick();
  OpenPage(gameModePage.get());
  // An even count (0, 2, 4) brings the review prompt, one second after the page opens; an odd one
  // skips it.
  if (OrvoBridge::bigAdCount % 2 == 0) Invoke("ShowRate", 1.0f, [this] { ShowRate(); });
}

void MenuWF::ButtonTeam() {
  StaticData::ButtonClick();
  OpenPage(teamPage.get());
}

void MenuWF::ButtonShop() {
  StaticData::ButtonClick();
  OpenPage(shopPage.get());
}

// Goes to pages_ directly instead of through OpenPage, since settings is not closed by BACK and
// the top-bar buttons need no change.
void MenuWF::ButtonSettings() {
  StaticData::ButtonClick();
  OrvoBridge::ShowInterstialAdOnlyText();
  pages_.Open(settingsPage.get());
}

void MenuWF::ButtonSettingClose() {
  StaticData::ButtonClick();
  pages_.Close(settingsPage.get());
}

void MenuWF::ButtonBack() {
  StaticData::ButtonClick();
  // One page per press: the one opened last (the store over the game-mode page comes off first).
  pages_.Close(pages_.TopUnderBackButton());
  // With the store over the game-mode page, the first press closes the store and BACK stays; the
  // second closes the game-mode page and the settings button returns.
  ShowBackButton();
}

void MenuWF::ButtonCountryAtSettings() {
  if (CountryPage* page = countryPage.get()) pages_.Open(&page->gameObject());
}

void MenuWF::ButtonQuickMatch() {
  StaticData::ButtonClick();
  MenuHandOver::mode = 1;
  // Without team data the opponent keeps its earlier value.
  if (footBallTeamData) MenuHandOver::opponentCountry = footBallTeamData->GetAnOpponentFor(MenuHandOver::playerCountry);
  matchType = "Quick";
  // The match's progression events read the hand-over field, so the main menu fills it too.
  MenuHandOver::matchType = matchType;
  LoadThroughLoadingPage("Football_Match");
}

void MenuWF::ButtonTournament() {
  if (Shown(lockTournament)) {
    OrvoBridge::ToastMessage("Win two matches (1 Vs 1) to unlock this");
    return;
  }
  // The bracket is set up before its page becomes visible.
  if (WorldCupSelection* page = worldCupSelectionPage.get()) {
    page->SetWorldCup();
    page->gameObject().SetActive(true);
  }
  // Hidden directly, because ShowBackButton would bring BACK up again while the game-mode page is
  // still open. Together with the check in BackPressed, this keeps the player from leaving during
  // the 3 s wait.
  ShowButton(buttonBack, false);
  MenuHandOver::mode = 2;
  StaticData::ButtonClick();
  matchType = "Tournament";
  MenuHandOver::matchType = matchType;
  // The bracket stays up for 3 s; then the loading page adds its own 100 steps before the match
  // loads.
  Invoke("LoadTournament", 3.0f, [this] { LoadThroughLoadingPage("Football_Match"); });
}

// Mode, match type and countries in the hand-over stay as they were; only the scene differs.
void MenuWF::ButtonLuckyShot() {
  StaticData::ButtonClick();
  LoadThroughLoadingPage("FootballMini");
}

void MenuWF::ButtonMoreGames() {
  OrvoBridge::ShowMoreGames();
  StaticData::ButtonClick();
}

void MenuWF::ButtonRate() {
  StaticData::ButtonClick();
  OrvoBridge::Rate();
}

void MenuWF::ButtonMission() { OrvoBridge::ToastMessage("Coming Soon"); }
