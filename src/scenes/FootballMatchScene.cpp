#include "scenes/FootballMatchScene.h"

#include <array>
#include <memory>
#include <string>

#include "data/AvatarManager.h"
#include "data/FootballTeamsDataScriptable.h"
#include "match/Camera_Script.h"
#include "match/GoalKeeper_Script.h"
#include "match/InGameState_Script.h"
#include "match/PitchLayout.h"
#include "match/Player_Script.h"
#include "match/SetMyPlayersName.h"
#include "match/Sphere.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/input/Joystick.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texture.h"
#include "scenes/MatchAds.h"
#include "scenes/MatchEnvironment.h"
#include "scenes/MatchHud.h"
#include "scenes/MatchPages.h"
#include "scenes/SceneParts.h"

namespace {

using eng::Color;
using eng::SceneObject;
using SceneParts::AddImage;
using SceneParts::AddRenderer;
using SceneParts::AddText;
using SceneParts::Rect;
using SceneParts::UiObject;

// Ball: heavy enough that the restart forces (4000 to 12000 over one 0.02 s step) give throws of about
// 10 u/s and kicks of 12 to 30 u/s; passes and shots set the velocity directly and do not depend on it.
constexpr float kBallMass = 8.0f;
constexpr float kBallDrag = 0.5f;  // the kick-off restores this after the net's drag of 3

// A body wide enough to reach the ball it runs at; the ball it carries sits clear of it (two thirds of a unit).
constexpr float kPlayerRadius = 0.4f;
constexpr float kPlayerHeight = 1.8f;

constexpr float kGroundSize = 240.0f;
constexpr float kGrassMargin = 19.0f;  // grass drawn this far beyond the lines, past the hoardings (17 out)
constexpr float kTrackSize = 260.0f;   // the track and concourse under the stands, past every camera

/// One field player's slot: role, roster slot and where the scene places it (its home is 20 units up field).
struct Slot {
  Player_Script::TypePlayer type;
  EPlayerType rosterType;
  int uniqueId;
  float x;          // for the user's team; the computer team's is mirrored
  float z;          // the user's player
  float zOponent;   // the computer's player
};

// A 4-4-2 lined up for the kick-off: the user's team kicks off, its first attacker stands at the ball, the
// computer's attackers wait outside the centre circle. Homes lie 20 units up field of these spots: the user's
// defenders at -12, midfielders near the halfway line and attackers around the computer's back line (+15);
// the computer's defenders at +15, its midfield at +6 and its attackers in the user's half (-6).
constexpr std::array<Slot, 10> kSlots = {{
    {Player_Script::TypePlayer::DEFENDER, EPlayerType::defenders, 0, -15.0f, -32.0f, 35.0f},
    {Player_Script::TypePlayer::DEFENDER, EPlayerType::defenders, 1, -5.0f, -33.0f, 35.0f},
    {Player_Script::TypePlayer::DEFENDER, EPlayerType::defenders, 2, 5.0f, -33.0f, 35.0f},
    {Player_Script::TypePlayer::DEFENDER, EPlayerType::defenders, 3, 15.0f, -32.0f, 35.0f},
    {Player_Script::TypePlayer::MIDDLER, EPlayerType::midFielders, 0, -18.0f, -16.0f, 26.0f},
    {Player_Script::TypePlayer::MIDDLER, EPlayerType::midFielders, 1, -6.0f, -19.0f, 26.0f},
    {Player_Script::TypePlayer::MIDDLER, EPlayerType::midFielders, 2, 6.0f, -19.0f, 26.0f},
    {Player_Script::TypePlayer::MIDDLER, EPlayerType::midFielders, 3, 18.0f, -16.0f, 26.0f},
    {Player_Script::TypePlayer::ATTACKER, EPlayerType::attacker, 0, -0.7f, -0.5f, 14.0f},
    {Player_Script::TypePlayer::ATTACKER, EPlayerType::attacker, 1, -10.0f, -2.0f, 14.0f},
}};

// The computer squad uses the next roster slots of each type, so its players carry other names (and other
// per-player profile values) than the user's squad.
constexpr int kOpponentSlotOffset[] = {1, 4, 4, 2};  // by EPlayerType

constexpr std::array<const char*, 3> kLooks = {"a", "b", "c"};

const char* SlotLetter(Player_Script::TypePlayer t) {
  switch (t) {
    case Player_Script::TypePlayer::DEFENDER: return "D";
    case Player_Script::TypePlayer::MIDDLER: return "M";
    case Player_Script::TypePlayer::ATTACKER: return "A";
  }
  return "?";
}

SceneObject& Child(eng::Runtime& rt, std::string name, SceneObject& parent, glm::vec3 localPosition) {
  SceneObject& o = rt.CreateObject(std::move(name), &parent.transform());
  o.transform().SetLocalPosition(localPosition);
  return o;
}

// ------------------------------------------------------------------------------------------------ the pitch

void BuildPitch(eng::Runtime& rt) {
  using namespace PitchLayout;
  SceneObject& ground = rt.CreateObject("Ground");
  ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
  // Far wider than the stadium, so nothing that leaves it falls off the world.
  auto& box = ground.AddComponent<eng::BoxCollider>();
  box.SetSize({kGroundSize, 1.0f, kGroundSize});
  box.SetMaterial({.bounciness = 0.5f, .friction = 0.6f, .rollingFriction = 0.06f});

  SceneObject& grass = rt.CreateObject("Grass");
  AddRenderer(grass, eng::Shape::Plane, {2.0f * (kHalfWidth + kGrassMargin), 1.0f, 2.0f * (kHalfLength + kGrassMargin)},
              Color::FromBytes(48, 132, 58))
      .castShadow = false;
  SceneObject& track = rt.CreateObject("Track");
  track.transform().SetPosition({0.0f, -0.03f, 0.0f});
  AddRenderer(track, eng::Shape::Plane, {kTrackSize, 1.0f, kTrackSize}, Color::FromBytes(168, 84, 62)).castShadow = false;

  // Painted lines: flat boxes just above the grass.
  const Color white = Color::FromBytes(240, 240, 240);
  const auto line = [&](std::string name, glm::vec3 at, glm::vec3 size) {
    SceneObject& o = rt.CreateObject(std::move(name));
    o.transform().SetPosition(at);
    AddRenderer(o, eng::Shape::Box, size, white).castShadow = false;
  };
  line("TouchLineLeft", {-kHalfWidth, 0.01f, 0.0f}, {0.15f, 0.01f, 2.0f * kHalfLength});
  line("TouchLineRight", {kHalfWidth, 0.01f, 0.0f}, {0.15f, 0.01f, 2.0f * kHalfLength});
  line("GoalLineOwn", {0.0f, 0.01f, -kHalfLength}, {2.0f * kHalfWidth, 0.01f, 0.15f});
  line("GoalLineOponent", {0.0f, 0.01f, kHalfLength}, {2.0f * kHalfWidth, 0.01f, 0.15f});
  line("HalfwayLine", {0.0f, 0.01f, 0.0f}, {2.0f * kHalfWidth, 0.01f, 0.15f});
  for (float end : {-1.0f, 1.0f}) {
    const std::string side = end < 0 ? "Own" : "Oponent";
    const float edge = end * (kHalfLength - kPenaltyAreaDepth);
    line("PenaltyLine" + side, {0.0f, 0.01f, edge}, {2.0f * kPenaltyAreaHalfWidth, 0.01f, 0.15f});
    for (float x : {-kPenaltyAreaHalfWidth, kPenaltyAreaHalfWidth}) {
      line("PenaltySide" + side, {x, 0.01f, end * (kHalfLength - kPenaltyAreaDepth / 2.0f)},
           {0.15f, 0.01f, kPenaltyAreaDepth});
    }
  }
  SceneObject& circle = rt.CreateObject("CentreCircle");
  circle.transform().SetPosition({0.0f, 0.005f, 0.0f});
  AddRenderer(circle, eng::Shape::Disc, {18.3f, 0.01f, 18.3f}, Color::FromBytes(58, 142, 68)).castShadow = false;
}

// ------------------------------------------------------------------------------------------------ the squads

struct Squad {
  std::vector<Player_Script*> players;
};

Squad BuildSquad(eng::Runtime& rt, bool opponent, Sphere& ball, InGameState_Script& director,
                 std::shared_ptr<const FootballTeamsDataScriptable> teams, SceneObject& goalPoint) {
  Squad squad;
  const std::shared_ptr<eng::AudioClip> kick = eng::AudioClip::Load("kick");
  const float mirror = opponent ? -1.0f : 1.0f;
  int index = 0;
  for (const Slot& slot : kSlots) {
    const std::string name = std::string(opponent ? "Oponent_" : "Player_") + SlotLetter(slot.type) +
                             std::to_string(slot.uniqueId);
    SceneObject& o = rt.CreateObject(name);
    o.SetTag(opponent ? "OponentTeam" : "PlayerTeam1");
    o.transform().SetPosition({slot.x * mirror, 0.0f, opponent ? slot.zOponent : slot.z});
    o.transform().SetForward({0.0f, 0.0f, mirror});

    SceneParts::AddStandingCapsule(o, kPlayerRadius, kPlayerHeight);

    auto& figure = AddRenderer(o, eng::Shape::Figure, {0.6f, kPlayerHeight, 0.4f}, Color::White());
    figure.materials = {eng::Material{"shirt", Color::White(), nullptr}, eng::Material{"shorts", Color::White(), nullptr},
                        eng::Material{"socks", Color::White(), nullptr},
                        eng::Material{"skin", Color::FromBytes(224, 180, 140), nullptr},
                        eng::Material{"hair", Color::FromBytes(60, 40, 25), nullptr}};
    auto& animator = o.AddComponent<eng::Animator>();
    animator.SetController("anim/player");
    auto& source = o.AddComponent<eng::AudioSource>();
    source.SetPlayOnAwake(false);

    SceneObject& head = Child(rt, "Head", o, {0.0f, 1.65f, 0.0f});
    SceneObject& headOver = Child(rt, "HeadOverPoint", o, {0.0f, 2.0f, 0.0f});
    SceneObject& hand = Child(rt, "Hand", o, {0.0f, 2.1f, 0.25f});

    auto& avatar = o.AddComponent<AvatarManager>();
    avatar.body = &figure;
    avatar.teamData = teams;
    const Color hairColors[] = {Color::FromBytes(40, 28, 20), Color::FromBytes(200, 160, 90),
                                Color::FromBytes(120, 60, 30)};
    for (size_t look = 0; look < kLooks.size(); ++look) {
      SceneObject& hair = Child(rt, std::string("Hair_") + kLooks[look], head, {0.0f, 0.12f, 0.0f});
      AddRenderer(hair, eng::Shape::Sphere, {0.24f, 0.12f, 0.24f}, hairColors[look]);
      avatar.listOfAvatar.push_back({kLooks[look], nullptr, &hair});
    }

    auto& player = o.AddComponent<Player_Script>();
    player.isOpponent = opponent;
    player.type = slot.type;
    player.playerType = slot.rosterType;
    player.uniqueId = slot.uniqueId + (opponent ? kOpponentSlotOffset[static_cast<int>(slot.rosterType)] : 0);
    player.avatarId = kLooks[static_cast<size_t>(index) % kLooks.size()];
    player.kickSound = kick;
    player.passSound = kick;
    player.sphere = &ball;
    player.goalPosition = &goalPoint;
    player.headOverPoint = &headOver;
    player.headTransform = &head;
    player.hand_bone = &hand;
    player.inGame = &director;
    squad.players.push_back(&player);
    ++index;
  }
  return squad;
}

// ------------------------------------------------------------------------------------------------ the HUD

struct Hud {
  SceneObject* canvas = nullptr;
  SceneObject* root = nullptr;  ///< scaled with the screen's short side; the match pieces go under it
};

/// A round button: a tinted disc with a white icon on it.
eng::Button& AddRoundButton(eng::Runtime& rt, std::string name, SceneObject& parent, glm::vec2 anchor,
                            glm::vec2 position, float diameter, std::shared_ptr<eng::Sprite> icon, Color color) {
  SceneObject& o = UiObject(rt, name, parent, anchor, position, {diameter, diameter});
  AddImage(o, color, true).SetSprite(HudPictures::Disc());
  auto& button = o.AddComponent<eng::Button>();
  SceneObject& picture = UiObject(rt, name + "Icon", o, {0.5f, 0.5f}, {0.0f, 0.0f}, glm::vec2(diameter * 0.56f));
  AddImage(picture, Color::White()).SetSprite(std::move(icon));
  return button;
}

Hud BuildHud(eng::Runtime& rt, InGameState_Script& director, Sphere& ball) {
  Hud hud;
  SceneObject& canvas = rt.CreateObject("Canvas");
  canvas.AddComponent<eng::Canvas>();
  hud.canvas = &canvas;
  SceneObject& root = UiObject(rt, "Hud", canvas, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  auto& scale = root.AddComponent<HudScale>();
  scale.bannerLift = 110.0f;  // clear of the banner
  hud.root = &root;
  const glm::vec2 top{0.5f, 1.0f};

  // Countdown captions 3, 2, 1, GO (shown one at a time by the director).
  const char* counts[] = {"3", "2", "1", "GO!"};
  for (int i = 0; i < 4; ++i) {
    SceneObject& caption = UiObject(rt, std::string("CountDown") + std::to_string(i), canvas, {0.5f, 0.5f},
                                    {0.0f, 60.0f}, {300.0f, 160.0f});
    AddText(caption, counts[i], 120, Color::FromBytes(255, 230, 80));
    director.countDownTexts.emplace_back(&caption);
  }

  // The floating name and stamina tag over the ball carrier.
  SceneObject& tag = UiObject(rt, "PlayerBar", canvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {180.0f, 44.0f});
  SceneObject& tagName = UiObject(rt, "Name", tag, {0.5f, 0.5f}, {0.0f, 10.0f}, {180.0f, 24.0f});
  SceneObject& tagBack = UiObject(rt, "StaminaBack", tag, {0.5f, 0.5f}, {0.0f, -12.0f}, {120.0f, 8.0f});
  AddImage(tagBack, Color{0.0f, 0.0f, 0.0f, 0.6f});
  SceneObject& tagFill = UiObject(rt, "Stamina", tag, {0.5f, 0.5f}, {0.0f, -12.0f}, {120.0f, 8.0f});
  auto& fill = AddImage(tagFill, Color::FromBytes(90, 220, 90));
  fill.SetFillMethod(eng::FillMethod::Horizontal);
  director.bar.obj = &tag;
  director.bar.textName = &AddText(tagName, "", 20);
  director.bar.fillAmountStrength = &fill;
  director.bar.offset = 0.6f;
  director.bar.offsetForOpponent = 0.6f;
  tag.SetActive(false);

  // Controls. The joystick steers the selected player; it rests in the lower left and jumps to wherever a
  // thumb goes down in the left part of the screen. Pass and kick latch their requests on the ball.
  SceneObject& stickArea = UiObject(rt, "StickArea", root, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  {
    auto* area = stickArea.GetComponent<eng::RectTransform>();
    area->SetAnchors({0.0f, 0.0f}, {0.5f, 0.78f});
    area->SetPivot({0.0f, 0.0f});
    area->SetSizeDelta({0.0f, 0.0f});
    AddImage(stickArea, Color{0.0f, 0.0f, 0.0f, 0.0f}, true);
  }
  const glm::vec2 stickRest{150.0f, 150.0f};
  SceneObject& stick = UiObject(rt, "UjoyStick", root, {0.0f, 0.0f}, stickRest, {220.0f, 220.0f});
  auto& stickRing = AddImage(stick, Color{1.0f, 1.0f, 1.0f, 0.22f});
  stickRing.SetSprite(HudPictures::Ring());
  auto& joystick = stick.AddComponent<eng::Joystick>();
  joystick.joystickName = "UjoyStick";
  SceneObject& knob = UiObject(rt, "Knob", stick, {0.5f, 0.5f}, {0.0f, 0.0f}, {92.0f, 92.0f});
  auto& knobDisc = AddImage(knob, Color{1.0f, 1.0f, 1.0f, 0.35f});
  knobDisc.SetSprite(HudPictures::Disc());
  joystick.SetKnob(knob.GetComponent<eng::RectTransform>());
  auto& floating = stickArea.AddComponent<FloatingStick>();
  floating.stick = &joystick;
  floating.base = &stickRing;
  floating.knob = &knobDisc;
  floating.restPosition = stickRest;
  floating.hud = &scale;
  scale.lifted.push_back({stick.GetComponent<eng::RectTransform>(), stickRest, false});

  eng::Ref<Sphere> ballRef = &ball;
  auto& pass = AddRoundButton(rt, "PassButton", root, {1.0f, 0.0f}, {-232.0f, 100.0f}, 130.0f,
                              HudPictures::PassIcon(), Color{0.15f, 0.45f, 0.95f, 0.8f});
  pass.onPointerDown.AddListener([ballRef] { if (ballRef) ballRef->OkPassPressed(); }, &ball);
  pass.onPointerUp.AddListener([ballRef] { if (ballRef) ballRef->OkPassReleased(); }, &ball);
  auto& kick = AddRoundButton(rt, "KickButton", root, {1.0f, 0.0f}, {-105.0f, 195.0f}, 150.0f,
                              HudPictures::ShootIcon(), Color{0.95f, 0.3f, 0.15f, 0.8f});
  kick.onPointerDown.AddListener([ballRef] { if (ballRef) ballRef->KickPressed(); }, &ball);
  kick.onPointerUp.AddListener([ballRef] { if (ballRef) ballRef->KickReleased(); }, &ball);
  for (eng::Button* b : {&pass, &kick}) {
    auto* rect = b->GetComponent<eng::RectTransform>();
    scale.lifted.push_back({rect, rect->anchoredPosition()});
  }

  // The pause button; the pause and result pages come with the match pages.
  eng::Ref<InGameState_Script> dir = &director;
  auto& pause = AddRoundButton(rt, "PauseButton", root, {1.0f, 1.0f}, {-50.0f, -40.0f}, 64.0f,
                               HudPictures::PauseIcon(), Color{0.03f, 0.06f, 0.16f, 0.8f});
  pause.onClick.AddListener([dir] { if (dir) dir->PauseGame(); }, &director);

  // Score board: one panel behind both flags, both scores and the clock (the clock comes with the environment),
  // drawn over the controls.
  SceneObject& board = UiObject(rt, "ScorePanel", root, top, {0.0f, -40.0f}, {480.0f, 60.0f});
  AddImage(board, Color{0.03f, 0.06f, 0.16f, 0.92f}).SetSprite(HudPictures::Panel());
  SceneObject& flagYou = UiObject(rt, "FlagYou", board, {0.5f, 0.5f}, {-190.0f, 0.0f}, {54.0f, 36.0f});
  director.imgFlagYou = &AddImage(flagYou, Color::White());
  SceneObject& flagOpp = UiObject(rt, "FlagOpponent", board, {0.5f, 0.5f}, {190.0f, 0.0f}, {54.0f, 36.0f});
  director.imgFlagOpponent = &AddImage(flagOpp, Color::White());
  SceneObject& scoreYou = UiObject(rt, "ScoreYou", board, {0.5f, 0.5f}, {-122.0f, 0.0f}, {56.0f, 52.0f});
  director.score_eq1_t = &AddText(scoreYou, "0", 40);
  SceneObject& scoreOpp = UiObject(rt, "ScoreOpponent", board, {0.5f, 0.5f}, {122.0f, 0.0f}, {56.0f, 52.0f});
  director.score_eq2_t = &AddText(scoreOpp, "0", 40);

  return hud;
}

}  // namespace

void BuildFootballMatchScene(eng::Runtime& rt) {
  using namespace PitchLayout;
  const std::shared_ptr<const FootballTeamsDataScriptable> teams = FootballTeamsDataScriptable::Shared();

  BuildPitch(rt);

  SceneObject& center = rt.CreateObject("CenterSpot");
  center.transform().SetPosition({0.0f, kBallRadius, 0.0f});

  // The ball.
  SceneObject& ballObject = rt.CreateObject("Ball");
  ballObject.SetTag("Ball");
  ballObject.transform().SetPosition({0.0f, kBallRadius, 0.0f});
  auto& rb = ballObject.AddComponent<eng::RigidBody>();
  rb.SetMass(kBallMass);
  rb.SetDrag(kBallDrag);
  rb.SetAngularDrag(0.5f);
  rb.SetContinuous(true);
  auto& ballCollider = ballObject.AddComponent<eng::SphereCollider>();
  ballCollider.SetRadius(kBallRadius);
  ballCollider.SetMaterial({.bounciness = 0.6f, .friction = 0.4f, .rollingFriction = 0.06f});
  AddRenderer(ballObject, eng::Shape::Sphere, glm::vec3(2.0f * kBallRadius), Color::White());
  auto& ball = ballObject.AddComponent<Sphere>();

  SceneObject& shadow = rt.CreateObject("BallShadow");
  AddRenderer(shadow, eng::Shape::Disc, {0.5f, 0.01f, 0.5f}, Color{0.0f, 0.0f, 0.0f, 0.45f}).castShadow = false;
  ball.shadowBall = &shadow;

  SceneObject& marker = rt.CreateObject("PlayerSelectedMarker");
  marker.SetTag("PlayerSelected");
  marker.transform().SetPosition({0.0f, 0.1f, 0.0f});
  AddRenderer(marker, eng::Shape::Disc, {1.4f, 0.01f, 1.4f}, Color{1.0f, 0.9f, 0.2f, 0.8f}).castShadow = false;
  ball.blobPlayerSelected = &marker;

  // The points each team's attackers run and shoot at: the middle of the goal they attack.
  SceneObject& attackPoint = rt.CreateObject("AttackPointPlayer");
  attackPoint.transform().SetPosition({0.0f, 0.0f, kHalfLength});
  SceneObject& attackPointOponent = rt.CreateObject("AttackPointOponent");
  attackPointOponent.transform().SetPosition({0.0f, 0.0f, -kHalfLength});

  // The main camera carries the director (and the camera controller of the environment).
  SceneObject& cameraObject = rt.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.transform().SetPosition({0.0f, 9.0f, -17.0f});
  cameraObject.transform().LookAt({0.0f, 0.0f, 0.0f});
  auto& camera = cameraObject.AddComponent<eng::Camera>();
  camera.fieldOfView = 56.0f;
  camera.drawSky = true;
  camera.backgroundColor = Color::FromBytes(176, 204, 232);
  camera.skyZenith = Color::FromBytes(44, 98, 184);
  auto& director = cameraObject.AddComponent<InGameState_Script>();
  director.sphere = &ball;
  director.center = &center;
  director.teamData = teams;
  const char* countdownSounds[] = {"countdown_beep", "countdown_beep", "countdown_go"};
  for (int i = 0; i < 3; ++i) {
    SceneObject& o = Child(rt, std::string("CountDownAudio") + std::to_string(i), cameraObject, {});
    auto& source = o.AddComponent<eng::AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetClip(eng::AudioClip::Load(countdownSounds[i]));
    director.countDownAudio.emplace_back(&source);
  }

  Squad mine = BuildSquad(rt, false, ball, director, teams, attackPoint);
  Squad theirs = BuildSquad(rt, true, ball, director, teams, attackPointOponent);

  Hud hud = BuildHud(rt, director, ball);

  MatchEnvironmentInput input{};
  input.mainCamera = &cameraObject;
  input.director = &director;
  input.canvas = hud.root;
  input.ball = &ball;
  const MatchEnvironmentParts parts = BuildMatchEnvironment(rt, input);

  // Squad name setters: each names its field players and keeper from the catalogue.
  const auto names = [&](const char* objectName, const Squad& squad, SceneObject* keeper) -> SetMyPlayersName& {
    SceneObject& o = rt.CreateObject(objectName);
    auto& setter = o.AddComponent<SetMyPlayersName>();
    for (Player_Script* p : squad.players) setter.listOfPlayers.emplace_back(p);
    if (keeper) setter.goalKeeper = keeper->GetComponent<GoalKeeper_Script>();
    return setter;
  };
  if (parts.keeperOponent) {
    if (auto* keeper = parts.keeperOponent->GetComponent<GoalKeeper_Script>()) {
      keeper->playerType = EPlayerType::goalKeeper;
      keeper->uniqueId = kOpponentSlotOffset[static_cast<int>(EPlayerType::goalKeeper)];
    }
  }
  if (parts.camera) {
    auto& framing = cameraObject.AddComponent<PortraitView>();
    framing.camera = &camera;
    framing.follow = parts.camera;
    framing.landscapeFieldOfView = camera.fieldOfView;
  }
  director.playerNamesManager = &names("PlayerNamesManager", mine, parts.keeper);
  director.opponentPlayerNamesManager = &names("OpponentPlayerNamesManager", theirs, parts.keeperOponent);

  BuildMatchPages(rt, director);

  rt.CreateObject("MatchAds").AddComponent<MatchAds>().director = &director;
}

void RegisterFootballMatchScene() { eng::Runtime::RegisterScene(kFootballMatchScene, BuildFootballMatchScene); }
