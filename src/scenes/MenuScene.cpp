/*
 * Builds the menu scene in one of two layouts, picked by a setting. RegisterMenuScene hands
 * BuildMenuScene to the runtime; that creates the sound manager and then runs BuildMainMenu or
 * BuildSecondaryMenu. Both put up the same stage with three dressed figures, load a UI layout onto
 * a canvas, add the menu components in code and fill their fields by looking up layout paths, so
 * paths here and names in the layout files have to change together. The settings switches and the
 * tournament bracket come from helpers that both layouts share. Once built, MenuStage keeps aiming
 * the camera each frame.
 */
#include "scenes/MenuScene.h"

#include <array>
#include <memory>
#include <string>

#include "data/AvatarManager.h"
#include "data/FootballTeamsDataScriptable.h"
#include "data/SoundManager.h"
#include "data/StaticData.h"
#include "menus/CountryPage.h"
#include "menus/LoadingPage.h"
#include "menus/Menu.h"
#include "menus/MenuWF.h"
#include "menus/ModeSelection.h"
#include "menus/OnOffButton.h"
#include "menus/StorePage.h"
#include "menus/TeamCards.h"
#include "menus/TeamSelection.h"
#include "menus/WorldCupSelection.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "scenes/SceneParts.h"

namespace {

using eng::Color;
using eng::SceneObject;
using eng::UiLayout;

// For parts the menu counts on: a miss is logged with its path and comes back as null, and
// building goes on, so one missing widget costs its own field and not the whole menu. Callers that
// use the result at once have to test it. Where a miss is normal, as at the end of a numbered run,
// UiLayout is called directly to keep the log quiet.
template <class T>
T* Need(const SceneObject& root, const std::string& path) {
  T* found = UiLayout::Get<T>(root, path);
  if (!found) eng::LogError("menu layout: no " + path);
  return found;
}

// The counterpart of Need for a whole object, with the same null result after logging.
SceneObject* NeedObject(const SceneObject& root, const std::string& path) {
  SceneObject* found = UiLayout::Find(root, path);
  if (!found) eng::LogError("menu layout: no " + path);
  return found;
}

/// Keeps the avatars framed beside the menu's buttons: at the left in landscape, above them in portrait.
class MenuStage final : public eng::Component {
 public:
  eng::Ref<eng::Camera> camera;
  // The point, in world units, that Frame places on the screen; the default is 1 unit above the
  // stage's centre, where the middle figure stands.
  glm::vec3 target{0.0f, 1.0f, 0.0f};

  // Framing again each frame picks up a turn of the screen without any event, and Frame starts
  // from target every time, so its shifts never add up.
  void LateUpdate() override { Frame(); }
  void Start() override { Frame(); }

  // Aims the camera near the target, then slides it sideways and upward without turning it until
  // the target appears at the wanted point. It moves the camera to two trial positions to learn
  // how far one unit shifts the picture, so the camera's transform holds passing values until the
  // last line.
  void Frame() {
    eng::Camera* cam = camera.get();
    if (!cam) return;
    const bool portrait = eng::Screen::orientation() == eng::Screen::Orientation::Portrait;
    // Fractions of the viewport: 0.5 across is the middle, which portrait uses, while 0.27 puts
    // the target left of it to leave room for the buttons. Portrait also backs off from 7.5 to 10
    // units.
    const glm::vec2 wanted = portrait ? glm::vec2(0.5f, 0.66f) : glm::vec2(0.27f, 0.42f);
    const float distance = portrait ? 10.0f : 7.5f;
    eng::Transform& t = cam->transform();
    const glm::vec3 base = target + glm::vec3(0.0f, 0.6f, -distance);
    t.SetPosition(base);
    // The rotation has to be settled before the measuring starts. The later shifts run along right
    // and up, so the target's depth stays the same, and that is what makes its viewport position
    // linear in the shift.
    t.LookAt(target + glm::vec3(0.0f, 0.2f, 0.0f));
    // The view moves linearly with a sideways or upward shift of the camera: measure it and solve.
    const glm::vec3 right = t.right(), up = t.up();
    const glm::vec3 v0 = cam->WorldToViewportPoint(target);
    t.SetPosition(base + right);
    const glm::vec3 vx = cam->WorldToViewportPoint(target);
    t.SetPosition(base + up);
    const glm::vec3 vy = cam->WorldToViewportPoint(target);
    const float dx = vx.x - v0.x, dy = vy.y - v0.y;
    // Example: with v0.x = 0.5 and dx = -0.1 per unit, reaching 0.27 takes sx = (0.27 - 0.5) /
    // -0.1 = 2.3 units to the right. When a trial step hardly moves the picture, the axis gets no
    // shift, which avoids dividing by zero.
    const float sx = std::abs(dx) > 1e-5f ? (wanted.x - v0.x) / dx : 0.0f;
    const float sy = std::abs(dy) > 1e-5f ? (wanted.y - v0.y) / dy : 0.0f;
    t.SetPosition(base + right * sx + up * sy);
  }
};

// These ids name the hair objects, key each figure's listOfAvatar and are dealt out to the team
// cards, so one list serves all three.
constexpr std::array<const char*, 3> kLooks = {"a", "b", "c"};

/// A dressed figure standing on the stage, with its three looks of hair.
AvatarManager& Figure(eng::Runtime& rt, const std::string& name, glm::vec3 at, float turn,
                      const std::shared_ptr<const FootballTeamsDataScriptable>& teams, const char* look) {
  SceneObject& o = rt.CreateObject(name);
  o.transform().SetPosition(at);
  o.transform().SetEulerAngles({0.0f, turn, 0.0f});
  auto& body = SceneParts::AddRenderer(o, eng::Shape::Figure, {0.6f, 1.8f, 0.4f}, Color::White());
  body.materials = {eng::Material{"shirt", Color::White(), nullptr}, eng::Material{"shorts", Color::White(), nullptr},
                    eng::Material{"socks", Color::White(), nullptr},
                    eng::Material{"skin", Color::FromBytes(224, 180, 140), nullptr},
                    eng::Material{"hair", Color::FromBytes(60, 40, 25), nullptr}};
  o.AddComponent<eng::Animator>().SetController("anim/player");
  auto& avatar = o.AddComponent<AvatarManager>();
  avatar.body = &body;
  avatar.teamData = teams;
  SceneObject& head = rt.CreateObject("Head", &o.transform());
  head.transform().SetLocalPosition({0.0f, 1.65f, 0.0f});
  // One colour for each entry of kLooks, matched by index. The loop below runs to the size of
  // kLooks, so a new look needs a colour here too, or the read goes past the end.
  const Color hair[] = {Color::FromBytes(40, 28, 20), Color::FromBytes(200, 160, 90), Color::FromBytes(120, 60, 30)};
  for (size_t i = 0; i < kLooks.size(); ++i) {
    SceneObject& h = rt.CreateObject(std::string("Hair_") + kLooks[i], &head.transform());
    h.transform().SetLocalPosition({0.0f, 0.12f, 0.0f});
    SceneParts::AddRenderer(h, eng::Shape::Sphere, {0.24f, 0.12f, 0.24f}, hair[i]);
    avatar.listOfAvatar.push_back({kLooks[i], nullptr, &h});
  }
  // Comes last, once the body, the teams and all the hair objects are in place for the look to be
  // picked from.
  avatar.SetMyAvatar(look);
  return avatar;
}

/// The camera, the stage and three avatars; returns them in their order on the stage.
std::vector<AvatarManager*> BuildStage(eng::Runtime& rt, const std::shared_ptr<const FootballTeamsDataScriptable>& teams) {
  SceneObject& cameraObject = rt.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  auto& camera = cameraObject.AddComponent<eng::Camera>();
  camera.fieldOfView = 40.0f;
  camera.backgroundColor = Color::FromBytes(18, 34, 72);
  cameraObject.AddComponent<MenuStage>().camera = &camera;

  SceneObject& stage = rt.CreateObject("Stage");
  stage.transform().SetPosition({0.0f, -0.05f, 0.0f});
  SceneParts::AddRenderer(stage, eng::Shape::Cylinder, {5.2f, 0.1f, 2.6f}, Color::FromBytes(40, 130, 60));
  // The rim lies 0.07 lower than the stage and is wider, 5.6 by 2.9 against 5.2 by 2.6, so it
  // shows as a border around it.
  SceneObject& rim = rt.CreateObject("StageRim");
  rim.transform().SetPosition({0.0f, -0.12f, 0.0f});
  SceneParts::AddRenderer(rim, eng::Shape::Cylinder, {5.6f, 0.1f, 2.9f}, Color::FromBytes(235, 235, 235)).castShadow = false;

  // A braced list is evaluated from left to right, so the figures are also created in this order.
  // The centre one has to stay first: BuildMainMenu gives avatars.front() to the team cards. The
  // side figures are turned 15 degrees either way from the centre one's 180.
  return {&Figure(rt, "AvatarCentre", {0.0f, 0.0f, 0.0f}, 180.0f, teams, "a"),
          &Figure(rt, "AvatarLeft", {-1.3f, 0.0f, 0.5f}, 165.0f, teams, "b"),
          &Figure(rt, "AvatarRight", {1.3f, 0.0f, 0.5f}, 195.0f, teams, "c")};
}

SceneObject& Canvas(eng::Runtime& rt) {
  SceneObject& canvas = rt.CreateObject("Canvas");
  canvas.AddComponent<eng::Canvas>();
  return canvas;
}

/// The settings page's switches (shared by both layouts).
void WireSettings(const SceneObject& settings) {
  // The first pair spells out its type so that the element type of the list can be deduced; the
  // later braces then convert to it. A switch that is missing is skipped and the other is still
  // wired.
  for (const auto& [path, key] : {std::pair<const char*, const char*>{"Panel/buttonSound", "Sound"}, {"Panel/buttonVibration", "Vibration"}}) {
    SceneObject* o = NeedObject(settings, path);
    if (!o) continue;
    auto& sw = o->AddComponent<OnOffButton>();
    sw.prefString = key;
    sw.img = UiLayout::Get<eng::Image>(*o, "img");
    sw.textState = UiLayout::Get<eng::Text>(*o, "img/textState");
  }
  if (SceneObject* o = NeedObject(settings, "Panel/switchMusic")) {
    auto& sw = o->AddComponent<SwitchBtn>();
    sw.prefStr = "Music";
    sw.btnOn = UiLayout::Get<eng::Button>(*o, "btnOn");
    sw.btnOff = UiLayout::Get<eng::Button>(*o, "btnOff");
    sw.imgBtnOn = UiLayout::Get<eng::Image>(*o, "imgBtnOn");
    sw.imgBtnOff = UiLayout::Get<eng::Image>(*o, "imgBtnOff");
  }
}

}  // namespace

/// The tournament bracket layout under page, with its WorldCupSelection (shared with the match scene).
WorldCupSelection& BuildBracket(eng::Runtime& rt, SceneObject& page) {
  SceneObject& bracket = UiLayout::Build(rt, "ui/bracket.json", &page.transform());
  auto& selection = page.AddComponent<WorldCupSelection>();
  selection.dataTeams = FootballTeamsDataScriptable::Shared();
  // A stage that is missing is logged and skipped, which moves the later ones down in
  // listOfVersusUI. An index there matches the stage number only while all the displays are in the
  // layout.
  for (const char* stage : {"Stage0", "Stage1", "Final"}) {
    SceneObject* display = NeedObject(bracket, stage);
    if (!display) continue;
    auto& versus = display->AddComponent<WorldCupVersus>();
    // The layout decides how many names a stage has: slots are numbered from 0 and the first
    // missing number ends the run, so a gap hides every slot after it.
    for (int k = 0;; ++k) {
      eng::Text* slot = UiLayout::Get<eng::Text>(*display, "listOfCountryName" + std::to_string(k) + "/Text");
      if (!slot) break;
      versus.listOfCountryName.emplace_back(slot);
    }
    selection.listOfVersusUI.emplace_back(&versus);
  }
  return selection;
}

namespace {

LoadingPage& BuildLoading(eng::Runtime& rt, SceneObject& page) {
  SceneObject& content = UiLayout::Build(rt, "ui/loading.json", &page.transform());
  auto& loading = page.AddComponent<LoadingPage>();
  loading.loadingBar = Need<eng::Slider>(content, "loadingBar");
  loading.textPercentage = Need<eng::Text>(content, "textPercentage");
  return loading;
}

// The squad: the keeper, four defenders, four midfielders and two attackers, the user's slots in a match.
struct CardSlot {
  EPlayerType type;
  int uniqueId;
};
// An entry's index is also the number of its listOfButtons object in the layout, so entry 5 is the
// first midfielder. uniqueId starts again at 0 for each type, which means that a player is
// identified by type and id together, never by the id alone.
constexpr std::array<CardSlot, 11> kCards = {{{EPlayerType::goalKeeper, 0},
                                              {EPlayerType::defenders, 0},
                                              {EPlayerType::defenders, 1},
                                              {EPlayerType::defenders, 2},
                                              {EPlayerType::defenders, 3},
                                              {EPlayerType::midFielders, 0},
                                              {EPlayerType::midFielders, 1},
                                              {EPlayerType::midFielders, 2},
                                              {EPlayerType::midFielders, 3},
                                              {EPlayerType::attacker, 0},
                                              {EPlayerType::attacker, 1}}};

// Matched by index to the listOfFreeCoinsButton objects in the layout; a new amount needs a button
// with the next number.
constexpr std::array<int, 3> kFreeCoins = {100, 250, 500};

void BuildMainMenu(eng::Runtime& rt) {
  const std::shared_ptr<const FootballTeamsDataScriptable> teams = FootballTeamsDataScriptable::Shared();
  const std::vector<AvatarManager*> avatars = BuildStage(rt, teams);

  SceneObject& music = rt.CreateObject("MenuMusic");
  auto& menuBg = music.AddComponent<eng::AudioSource>();
  menuBg.SetClip(eng::AudioClip::Load("crowd"));
  menuBg.SetLoop(true);
  menuBg.SetVolume(0.5f);
  // Set up completely and then left inactive; the menu reaches the source through menuBg.
  music.SetActive(false);

  SceneObject& canvas = Canvas(rt);
  SceneObject& root = UiLayout::Build(rt, "ui/menu_main.json", &canvas.transform());
  auto& menu = root.AddComponent<MenuWF>();
  menu.footBallTeamData = teams;
  menu.menuBg = &menuBg;
  for (AvatarManager* a : avatars) menu.avatars.emplace_back(a);

  menu.buttonMission = Need<eng::Button>(root, "MainButtons/buttonMission");
  menu.buttonSettings = Need<eng::Button>(root, "TopBar/buttonSettings");
  menu.buttonBack = Need<eng::Button>(root, "TopBar/buttonBack");
  menu.buttonTeam = Need<eng::Button>(root, "MainButtons/buttonTeam");
  menu.buttonPlayMenu = Need<eng::Button>(root, "MainButtons/buttonPlayMenu");
  menu.buttonShop = Need<eng::Button>(root, "MainButtons/buttonShop");
  menu.buttonPlus = Need<eng::Button>(root, "TopBar/CoinsGroup/buttonPlus");
  menu.buttonFreeCoins = Need<eng::Button>(root, "MainButtons/buttonFreeCoins");
  menu.buttonQuickMatch = Need<eng::Button>(root, "gameModePage/buttonQuickMatch");
  menu.buttonTournament = Need<eng::Button>(root, "gameModePage/buttonTournament");
  menu.buttonLuckyShot = Need<eng::Button>(root, "gameModePage/buttonLuckyShot");
  menu.buttonCountryAtSettings = Need<eng::Button>(root, "TopBar/buttonCountryAtSettings");
  menu.textCoins = Need<eng::Text>(root, "TopBar/CoinsGroup/textCoins");
  menu.buttonRate = Need<eng::Button>(root, "MainButtons/buttonRate");
  menu.buttonMoreGames = Need<eng::Button>(root, "MainButtons/buttonMoreGames");
  menu.imgCountryFlagAtSettings = Need<eng::Image>(root, "TopBar/buttonCountryAtSettings/imgCountryFlagAtSettings");
  menu.lockTournament = NeedObject(root, "gameModePage/buttonTournament/lockTournament");
  menu.gameModePage = NeedObject(root, "gameModePage");
  menu.shopPage = NeedObject(root, "shopPage");
  menu.teamPage = NeedObject(root, "teamPage");
  menu.quitPage = NeedObject(root, "quitPage");
  menu.buttonQuitYes = Need<eng::Button>(root, "quitPage/Panel/buttonQuitYes");
  menu.buttonQuitNo = Need<eng::Button>(root, "quitPage/Panel/buttonQuitNo");
  if (eng::Text* name = Need<eng::Text>(root, "PlayerCountryName")) {
    // The country under the avatars follows the flag (content beside the menu's own fields).
    name->SetText("");
    menu.countryNameText = name;
  }

  if (SceneObject* settings = NeedObject(root, "settingsPage")) {
    menu.settingsPage = settings;
    SceneObject& content = UiLayout::Build(rt, "ui/settings.json", &settings->transform());
    menu.buttonSettingClose = Need<eng::Button>(content, "Panel/buttonSettingClose");
    WireSettings(content);
  }
  if (SceneObject* page = NeedObject(root, "worldCupSelectionPage"))
    menu.worldCupSelectionPage = &BuildBracket(rt, *page);
  if (SceneObject* page = NeedObject(root, "loadingPage")) menu.loadingPage = &BuildLoading(rt, *page);

  if (SceneObject* page = NeedObject(root, "countryPage")) {
    auto& chooser = page->AddComponent<CountryPage>();
    chooser.teamData = teams;
    // As with the bracket's names, the flag buttons are numbered from 0 without gaps and the
    // layout alone sets their count.
    for (int i = 0;; ++i) {
      eng::Button* b = UiLayout::Get<eng::Button>(*page, "listOfFlagButton" + std::to_string(i));
      if (!b) break;
      chooser.listOfFlagButton.emplace_back(b);
    }
    chooser.iconSelected = NeedObject(*page, "iconSelected");
    menu.countryPage = &chooser;
  }

  // Reads back the reference filled above, so the page lookups have to stay ahead of this block
  // and the shop's. If the page was not found, the error is already logged and the whole block is
  // skipped.
  if (SceneObject* page = menu.teamPage.get()) {
    auto& cards = page->AddComponent<TeamCards>();
    cards.avatarManager = avatars.front();
    cards.footballData = teams;
    cards.textShoot = Need<eng::Text>(*page, "InfoPanel/textShoot");
    cards.textPass = Need<eng::Text>(*page, "InfoPanel/textPass");
    cards.textGoal = Need<eng::Text>(*page, "InfoPanel/textGoal");
    cards.textName = Need<eng::Text>(*page, "InfoPanel/textName");
    cards.textPlayerType = Need<eng::Text>(*page, "InfoPanel/textPlayerType");
    cards.buttonUpgrade = Need<eng::Button>(*page, "InfoPanel/buttonUpgrade");
    cards.staminaBar = Need<eng::Image>(*page, "InfoPanel/StaminaBack/staminaBar");
    cards.buttonGetCoins = Need<eng::Button>(*page, "InfoPanel/buttonGetCoins");
    cards.textUpgradeCost = Need<eng::Text>(*page, "InfoPanel/buttonUpgrade/upgradeCostGrp/textUpgradeCost");
    cards.upgradeCostGrp = NeedObject(*page, "InfoPanel/buttonUpgrade/upgradeCostGrp");
    cards.maxReachedGrp = NeedObject(*page, "InfoPanel/buttonUpgrade/maxReachedGrp");
    for (size_t i = 0; i < kCards.size(); ++i) {
      // The button is found by number, so a missing one leaves the other cards with their right
      // players, although listOfButtons then ends up shorter than kCards.
      SceneObject* o = NeedObject(*page, "listOfButtons" + std::to_string(i));
      if (!o) continue;
      auto& card = o->AddComponent<TeamCard>();
      card.button = o->GetComponent<eng::Button>();
      // The three looks are dealt out in turn: card 0 gets "a", card 2 gets "c", card 3 starts
      // again at "a", and card 10 gets "b" because 10 % 3 is 1.
      card.avatarId = kLooks[i % kLooks.size()];
      card.playerType = kCards[i].type;
      card.unqiueId = kCards[i].uniqueId;
      card.teamCard = &cards;
      card.textLabel = UiLayout::Get<eng::Text>(*o, "Label");
      cards.listOfButtons.emplace_back(&card);
    }
    if (SceneObject* stats = NeedObject(*page, "Stats")) {
      auto& panel = stats->AddComponent<PlayerStats>();
      panel.playedTxt = Need<eng::Text>(*stats, "playedTxt");
      panel.winTxt = Need<eng::Text>(*stats, "winTxt");
      panel.loseTxt = Need<eng::Text>(*stats, "loseTxt");
      panel.drawTxt = Need<eng::Text>(*stats, "drawTxt");
    }
  }

  if (SceneObject* page = menu.shopPage.get()) {
    auto& store = page->AddComponent<StorePage>();
    for (size_t i = 0; i < kFreeCoins.size(); ++i) {
      eng::Button* b = Need<eng::Button>(*page, "listOfFreeCoinsButton" + std::to_string(i));
      // Skipping before either push keeps listOfFreeCoinsButton and freeCoinsValues the same
      // length, so an index means the same offer in both. The caption is made from the same
      // number: button 1 offers 250 coins and says so.
      if (!b) continue;
      store.listOfFreeCoinsButton.emplace_back(b);
      store.freeCoinsValues.push_back(kFreeCoins[i]);
      if (eng::Text* label = UiLayout::Get<eng::Text>(b->gameObject(), "Label"))
        label->SetText("WATCH VIDEO  +" + std::to_string(kFreeCoins[i]) + " COINS");
    }
  }
}

// ------------------------------------------------------------------------------------------------ secondary

void BuildSecondaryMenu(eng::Runtime& rt) {
  const std::shared_ptr<const FootballTeamsDataScriptable> teams = FootballTeamsDataScriptable::Shared();
  BuildStage(rt, teams);
  SceneObject& canvas = Canvas(rt);
  SceneObject& root = UiLayout::Build(rt, "ui/menu_secondary.json", &canvas.transform());

  auto& menu = root.AddComponent<Menu>();
  menu.settingsPage = NeedObject(root, "settingsPage");
  menu.teamSelectionPage = NeedObject(root, "teamSelectionPage");
  menu.topModeSelectionPage = NeedObject(root, "topModeSelectionPage");
  menu.middleModeSelection = NeedObject(root, "middleModeSelection");
  menu.backButton = NeedObject(root, "backButton");
  menu.loadingPage = NeedObject(root, "loadingPage");
  menu.wordCupPage = NeedObject(root, "wordCupPage");
  if (SceneObject* page = menu.wordCupPage.get()) {
    BuildBracket(rt, *page);
    // The page is hidden by its scale and not through SetActive, so whatever shows it has to
    // restore the scale. Its children, the bracket among them, shrink with it.
    page->transform().SetLocalScale(glm::vec3(0.0f));
  }

  auto& manager = root.AddComponent<MenuManager>();
  manager.Loading = menu.loadingPage.get();
  manager.quitPage = NeedObject(root, "quitPage");
  manager.totalCoinsTxt = Need<eng::Text>(root, "TopBar/totalCoinsTxt");
  auto& modes = root.AddComponent<ModeSelection>();

  eng::Ref<Menu> m = &menu;
  // Connects a handler to the button at a path, or just logs when there is no such button. The
  // helper may capture locals by reference because it is used only while this function runs. The
  // handlers passed to it live on in the buttons, so they must capture by value; each also tests
  // its Ref before calling through it.
  const auto bind = [&](const std::string& path, std::function<void()> fn) {
    if (eng::Button* b = Need<eng::Button>(root, path)) b->onClick.AddListener(std::move(fn), &menu);
  };
  bind("topModeSelectionPage/buttonQuickMatch", [m] { if (m) m->ButtonQuickMatch(); });
  bind("topModeSelectionPage/buttonTournament", [m] { if (m) m->ButtonTournament(); });
  bind("topModeSelectionPage/buttonPractice", [m] { if (m) m->ButtonPractice(); });
  bind("backButton", [m] { if (m) m->BackTeamSelection(); });
  bind("TopBar/buttonSettings", [m] { if (m) m->ButtonSettings(); });
  bind("TopBar/buttonMoreGames", [m] { if (m) m->ButtonMoreGames(); });
  eng::Ref<ModeSelection> mode = &modes;
  for (const auto& [path, type] : {std::pair<const char*, const char*>{"middleModeSelection/buttonModeNormal", ""},
                                   {"middleModeSelection/buttonModePro", "pro"},
                                   {"middleModeSelection/buttonModeAdvance", "advance"}}) {
    // Copied into a string that the handler owns, so it does not depend on the loop's variables.
    // The click call runs first and does not depend on the Ref to the mode selection.
    const std::string chosen = type;
    bind(path, [mode, chosen] {
      StaticData::ButtonClick();
      if (mode) mode->OnModeSelect(chosen);
    });
  }
  eng::Ref<MenuManager> man = &manager;
  bind("quitPage/buttonYes", [man] { if (man) man->OnYesClick(); });
  // Both references are tested, since quitPage stays empty when the layout has no such page.
  bind("quitPage/buttonNo", [man] { if (man && man->quitPage) man->quitPage->SetActive(false); });

  if (SceneObject* settings = menu.settingsPage.get()) {
    SceneObject& content = UiLayout::Build(rt, "ui/settings.json", &settings->transform());
    WireSettings(content);
    if (eng::Button* close = Need<eng::Button>(content, "Panel/buttonSettingClose"))
      close->onClick.AddListener([m] { if (m) m->ButtonCloseSettings(); }, &menu);
  }

  if (SceneObject* page = menu.teamSelectionPage.get()) {
    auto& grid = page->AddComponent<TeamSelection>();
    grid.teamData = teams;
    // Cells are collected up to the first missing number, and so are the name rows below. The two
    // runs are counted separately, so their lengths may differ.
    for (int i = 0;; ++i) {
      SceneObject* cell = UiLayout::Find(*page, "countryListObj" + std::to_string(i));
      if (!cell) break;
      grid.countryListObj.emplace_back(cell);
    }
    grid.teamNameGrp = NeedObject(*page, "teamNameGrp");
    for (int i = 0;; ++i) {
      SceneObject* row = UiLayout::Find(*page, "teamNameGrp/teamNameObj" + std::to_string(i));
      if (!row) break;
      grid.teamNameObj.emplace_back(row);
    }
    grid.buttonContinue = Need<eng::Button>(*page, "buttonContinue");
    grid.textButtonContinue = Need<eng::Text>(*page, "buttonContinue/textButtonContinue");
  }
}

}  // namespace

// The sound manager is created before either menu is built. Only the exact value "secondary"
// selects the second layout; any other value gives the main menu.
void BuildMenuScene(eng::Runtime& rt) {
  SoundManager::Create(rt);
  if (eng::Settings::Get("menuLayout") == "secondary") BuildSecondaryMenu(rt);
  else BuildMainMenu(rt);
}

// Only ties the builder to the scene's name; no object is created until BuildMenuScene itself is
// run.
void RegisterMenuScene() { eng::Runtime::RegisterScene(kMenuScene, BuildMenuScene); }
