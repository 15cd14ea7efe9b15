/*
 * Builds the menu scene and registers its builder with the runtime. BuildMenuScene creates the
 * sound manager, then one of two menus according to a setting. Both put the same camera, stage and
 * three dressed figures in place before binding a UI layout on a new canvas; only the main menu is
 * then handed the figures and a music source. MenuStage, attached to the camera, aims it again
 * each frame to suit the screen's orientation.
 */
#include "scenes/MenuScene.h"

#include <array>
#include <memory>
#include <string>

#include "data/AvatarManager.h"
#include "data/FootballTeamsDataScriptable.h"
#include "data/SoundManager.h"
#include "menus/Menu.h"
#include "menus/MenuWF.h"
#include "menus/ModeSelection.h"
#include "menus/TeamCards.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiBind.h"
#include "scenes/SceneParts.h"

namespace {

using eng::Color;
using eng::SceneObject;

/// Keeps the avatars framed beside the menu's buttons: at the left in landscape, above them in portrait.
class MenuStage final : public eng::Component {
 public:
  eng::Ref<eng::Camera> camera;
  // A point one unit above the origin, where the centre avatar stands; Frame brings this point to
  // the wanted place on screen.
  glm::vec3 target{0.0f, 1.0f, 0.0f};

  // Framing again each frame picks up a turned screen without listening for an event.
  void LateUpdate() override { Frame(); }
  void Start() override { Frame(); }

  // Starts over from a fixed base pose on each call, so repeated calls do not make the camera
  // drift.
  void Frame() {
    eng::Camera* cam = camera.get();
    if (!cam) return;
    const bool portrait = eng::Screen::orientation() == eng::Screen::Orientation::Portrait;
    const glm::vec2 wanted = portrait ? glm::vec2(0.5f, 0.66f) : glm::vec2(0.27f, 0.42f);
    const float distance = portrait ? 10.0f : 7.5f;
    eng::Transform& t = cam->transform();
    const glm::vec3 base = target + glm::vec3(0.0f, 0.6f, -distance);
    t.SetPosition(base);
    t.LookAt(target + glm::vec3(0.0f, 0.2f, 0.0f));
    // The view moves linearly with a sideways or upward shift of the camera: measure it and solve.
    const glm::vec3 right = t.right(), up = t.up();
    // Both trial moves are one unit long and keep the rotation set by LookAt, so the target's
    // depth stays the same and its viewport shift is proportional to the move.
    const glm::vec3 v0 = cam->WorldToViewportPoint(target);
    t.SetPosition(base + right);
    const glm::vec3 vx = cam->WorldToViewportPoint(target);
    t.SetPosition(base + up);
    const glm::vec3 vy = cam->WorldToViewportPoint(target);
    const float dx = vx.x - v0.x, dy = vy.y - v0.y;
    // Units to move right. With v0.x at 0.5 and vx.x at 0.4, dx is -0.1, and landscape's 0.27
    // gives (0.27 - 0.5) / -0.1 = 2.3. When dx is nearly zero the division would explode, so that
    // axis stays at the base.
    const float sx = std::abs(dx) > 1e-5f ? (wanted.x - v0.x) / dx : 0.0f;
    const float sy = std::abs(dy) > 1e-5f ? (wanted.y - v0.y) / dy : 0.0f;
    t.SetPosition(base + right * sx + up * sy);
  }
};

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
  // The hair sits 0.12 above this, at 1.77, just under the top of a 1.8 tall figure.
  head.transform().SetLocalPosition({0.0f, 1.65f, 0.0f});
  const Color hair[] = {Color::FromBytes(40, 28, 20), Color::FromBytes(200, 160, 90), Color::FromBytes(120, 60, 30)};
  // One index picks both the look's name and its colour, so hair needs an entry for each name in
  // kAvatarLooks.
  for (size_t i = 0; i < kAvatarLooks.size(); ++i) {
    SceneObject& h = rt.CreateObject(std::string("Hair_") + kAvatarLooks[i], &head.transform());
    h.transform().SetLocalPosition({0.0f, 0.12f, 0.0f});
    SceneParts::AddRenderer(h, eng::Shape::Sphere, {0.24f, 0.12f, 0.24f}, hair[i]);
    avatar.listOfAvatar.push_back({kAvatarLooks[i], nullptr, &h});
  }
  // Comes after the body, team data and list of looks are filled in, since the look is chosen by
  // its name.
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
  SceneObject& rim = rt.CreateObject("StageRim");
  rim.transform().SetPosition({0.0f, -0.12f, 0.0f});
  SceneParts::AddRenderer(rim, eng::Shape::Cylinder, {5.6f, 0.1f, 2.9f}, Color::FromBytes(235, 235, 235)).castShadow = false;

  // Braces evaluate left to right, so the centre figure is created first and is the front of the
  // list, which BuildMainMenu relies on. The side figures are turned 15 degrees either way from
  // its 180.
  return {&Figure(rt, "AvatarCentre", {0.0f, 0.0f, 0.0f}, 180.0f, teams, "a"),
          &Figure(rt, "AvatarLeft", {-1.3f, 0.0f, 0.5f}, 165.0f, teams, "b"),
          &Figure(rt, "AvatarRight", {1.3f, 0.0f, 0.5f}, 195.0f, teams, "c")};
}

SceneObject& Canvas(eng::Runtime& rt) {
  SceneObject& canvas = rt.CreateObject("Canvas");
  canvas.AddComponent<eng::Canvas>();
  return canvas;
}

}  // namespace

void BindMainMenu(eng::UiBinder& v) { v.Page<MenuWF>(""); }

void BindSecondaryMenu(eng::UiBinder& v) {
  v.Page<Menu>("");
  v.Page<MenuManager>("");
  v.Page<ModeSelection>("");
}

namespace {

void BuildMainMenu(eng::Runtime& rt) {
  const std::shared_ptr<const FootballTeamsDataScriptable> teams = FootballTeamsDataScriptable::Shared();
  const std::vector<AvatarManager*> avatars = BuildStage(rt, teams);

  SceneObject& music = rt.CreateObject("MenuMusic");
  auto& menuBg = music.AddComponent<eng::AudioSource>();
  menuBg.SetClip(eng::AudioClip::Load("crowd"));
  menuBg.SetLoop(true);
  menuBg.SetVolume(0.5f);
  // The music object is left inactive here; the menu gets its source through menuBg.
  music.SetActive(false);

  SceneObject& root = eng::UiBinder::Build(rt, kMainMenuLayout, &Canvas(rt).transform(), BindMainMenu);
  // Dereferenced unchecked: this relies on BindMainMenu binding MenuWF to the layout's root, which
  // is what its empty path means.
  auto& menu = *root.GetComponent<MenuWF>();
  menu.menuBg = &menuBg;
  for (AvatarManager* a : avatars) menu.avatars.emplace_back(a);
  // The team cards get the centre avatar alone, while the menu holds all three. A layout with no
  // team page, or no TeamCards on it, skips this.
  if (SceneObject* page = menu.teamPage.get())
    if (auto* cards = page->GetComponent<TeamCards>()) cards->avatarManager = avatars.front();
}

void BuildSecondaryMenu(eng::Runtime& rt) {
  // The returned avatars are dropped, as no page of this layout is given them.
  BuildStage(rt, FootballTeamsDataScriptable::Shared());
  eng::UiBinder::Build(rt, kSecondaryMenuLayout, &Canvas(rt).transform(), BindSecondaryMenu);
}

}  // namespace

void BuildMenuScene(eng::Runtime& rt) {
  SoundManager::Create(rt);
  // Any value other than "secondary", an unset one included, leads to the main menu.
  if (eng::Settings::Get("menuLayout") == "secondary") BuildSecondaryMenu(rt);
  else BuildMainMenu(rt);
}

void RegisterMenuScene() { eng::Runtime::RegisterScene(kMenuScene, BuildMenuScene); }
