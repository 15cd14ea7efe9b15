#include "scenes/FootballMiniScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/SoundManager.h"
#include "match/AnimationEvent.h"
#include "match/Goal_Trigger.h"
#include "match/PitchLayout.h"
#include "menus/PausePage.h"
#include "minigame/FootballMini.h"
#include "minigame/FootballMiniLevelManager.h"
#include "minigame/HumanTarget.h"
#include "minigame/MiniGameLevels.h"
#include "minigame/PlayerMiniGame.h"
#include "minigame/PracticePage.h"
#include "minigame/SoccerMiniBall.h"
#include "minigame/TimeUpPage.h"
#include "platform/anim/Animator.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/device/Screen.h"
#include "platform/path/BezierSpline.h"
#include "platform/path/PathFollower.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "scenes/BackKey.h"
#include "scenes/SceneParts.h"

namespace {

using eng::Color;
using eng::SceneObject;
using SceneParts::AddRenderer;

// The ball spot is the origin; the shot runs toward +z, the goal line is kGoalLineZ away.
constexpr float kGoalLineZ = 20.0f;
// A training goal, taller and wider than a match goal: a shot's curve runs 2 to 3 units above the ground and
// drops to 2 at the release point, so the bar must stand clear above it.
constexpr float kGoalHalfWidth = 4.0f;
constexpr float kGoalHeight = 3.6f;
constexpr float kGoalDepth = 2.0f;
constexpr float kBallMass = 0.45f;
constexpr float kBallDrag = 0.3f;
constexpr float kShotSpeed = 24.0f;  // along the curve, units per second
// The dummies are tall training mannequins: a shot's curve runs 2 to 3 units above the ground.
constexpr float kDummyRadius = 0.45f;
constexpr float kDummyHeight = 3.3f;

SceneObject& Object(eng::Runtime& rt, std::string name, glm::vec3 position, SceneObject* parent = nullptr) {
  SceneObject& o = rt.CreateObject(std::move(name), parent ? &parent->transform() : nullptr);
  o.transform().SetPosition(position);
  return o;
}

void AddFigureLook(eng::Renderer& figure, Color shirt, Color shorts) {
  figure.materials = {eng::Material{"shirt", shirt, nullptr}, eng::Material{"shorts", shorts, nullptr},
                      eng::Material{"socks", shorts, nullptr},
                      eng::Material{"skin", Color::FromBytes(224, 180, 140), nullptr},
                      eng::Material{"hair", Color::FromBytes(60, 40, 25), nullptr}};
}

// ------------------------------------------------------------------------------------------------ the ground

void BuildGround(eng::Runtime& rt) {
  SceneObject& ground = Object(rt, "Ground", {0.0f, -0.5f, 10.0f});
  auto& box = ground.AddComponent<eng::BoxCollider>();
  box.SetSize({400.0f, 1.0f, 400.0f});
  box.SetMaterial({.bounciness = 0.5f, .friction = 0.6f, .rollingFriction = 0.06f});
  SceneObject& grass = Object(rt, "Grass", {0.0f, 0.0f, 10.0f});
  // A thin box rather than a plane: a plain plane is drawn as a full match pitch with its markings.
  grass.transform().SetPosition({0.0f, -0.01f, 10.0f});
  AddRenderer(grass, eng::Shape::Box, {70.0f, 0.02f, 70.0f}, Color::FromBytes(52, 136, 60)).castShadow = false;
  const Color white = Color::FromBytes(240, 240, 240);
  const auto line = [&](std::string name, glm::vec3 at, glm::vec3 size) {
    SceneObject& o = Object(rt, std::move(name), at);
    AddRenderer(o, eng::Shape::Box, size, white).castShadow = false;
  };
  line("GoalLine", {0.0f, 0.01f, kGoalLineZ}, {60.0f, 0.01f, 0.15f});
  line("BoxFront", {0.0f, 0.01f, kGoalLineZ - 16.5f}, {40.3f, 0.01f, 0.15f});
  for (float x : {-20.15f, 20.15f}) line("BoxSide", {x, 0.01f, kGoalLineZ - 8.25f}, {0.15f, 0.01f, 16.5f});
  SceneObject& spot = Object(rt, "BallSpotMark", {0.0f, 0.005f, 0.0f});
  AddRenderer(spot, eng::Shape::Disc, {0.5f, 0.01f, 0.5f}, white).castShadow = false;
  // Advertising boards behind the goal give the view a back.
  SceneObject& boards = Object(rt, "Boards", {0.0f, 0.6f, kGoalLineZ + 6.0f});
  AddRenderer(boards, eng::Shape::Box, {60.0f, 1.2f, 0.3f}, Color::FromBytes(30, 60, 140));
  boards.AddComponent<eng::BoxCollider>().SetSize({60.0f, 1.2f, 0.3f});
}

// ------------------------------------------------------------------------------------------------ the goal

/// A post or the crossbar: solid, with a thin trigger shell whose "GoalCollider" name stops a shot on its curve.
void BuildBlocker(eng::Runtime& rt, std::string name, glm::vec3 at, float length, bool across, SceneObject& goal) {
  constexpr float kPostRadius = 0.06f;
  SceneObject& o = Object(rt, "GoalCollider" + name, at, &goal);
  if (across) o.transform().SetEulerAngles({0.0f, 0.0f, 90.0f});
  auto& solid = o.AddComponent<eng::CapsuleCollider>();
  solid.SetRadius(kPostRadius);
  solid.SetHeight(length + 2.0f * kPostRadius);
  AddRenderer(o, eng::Shape::Cylinder, {2.0f * kPostRadius, length, 2.0f * kPostRadius}, Color::FromBytes(245, 245, 245));
  SceneObject& shell = rt.CreateObject("GoalCollider" + name + "Shell", &o.transform());
  auto& trigger = shell.AddComponent<eng::CapsuleCollider>();
  trigger.SetRadius(kPostRadius + 0.03f);
  trigger.SetHeight(length + 2.0f * kPostRadius);
  trigger.SetTrigger(true);
}

void BuildGoal(eng::Runtime& rt) {
  const float z = kGoalLineZ;
  SceneObject& goal = Object(rt, "Goal", {0.0f, 0.0f, z});
  BuildBlocker(rt, "PostLeft", {-kGoalHalfWidth, kGoalHeight / 2.0f, z}, kGoalHeight, false, goal);
  BuildBlocker(rt, "PostRight", {kGoalHalfWidth, kGoalHeight / 2.0f, z}, kGoalHeight, false, goal);
  BuildBlocker(rt, "Crossbar", {0.0f, kGoalHeight, z}, 2.0f * kGoalHalfWidth, true, goal);

  // Back, sides and roof keep the ball in; the net mesh only shows the bulge.
  const auto wall = [&](const char* name, glm::vec3 center, glm::vec3 size) {
    SceneObject& o = Object(rt, name, center, &goal);
    auto& box = o.AddComponent<eng::BoxCollider>();
    box.SetSize(size);
    box.SetMaterial({.bounciness = 0.0f, .friction = 0.9f});  // the net takes the pace off the ball
  };
  wall("NetBack", {0.0f, kGoalHeight / 2.0f, z + kGoalDepth + 0.1f}, {2.0f * kGoalHalfWidth + 0.4f, kGoalHeight, 0.2f});
  wall("NetSideLeft", {-kGoalHalfWidth - 0.1f, kGoalHeight / 2.0f, z + kGoalDepth / 2.0f}, {0.2f, kGoalHeight, kGoalDepth});
  wall("NetSideRight", {kGoalHalfWidth + 0.1f, kGoalHeight / 2.0f, z + kGoalDepth / 2.0f}, {0.2f, kGoalHeight, kGoalDepth});
  wall("NetRoof", {0.0f, kGoalHeight + 0.1f, z + kGoalDepth / 2.0f}, {2.0f * kGoalHalfWidth + 0.4f, 0.2f, kGoalDepth});

  // The net: a grid standing at the back of the goal, its normals facing the shot.
  SceneObject& net = Object(rt, "Net", {0.0f, kGoalHeight / 2.0f, z + kGoalDepth}, &goal);
  net.transform().SetEulerAngles({-90.0f, 0.0f, 0.0f});
  auto& filter = net.AddComponent<eng::MeshFilter>();
  filter.mesh = eng::Mesh::Grid(16, 8, 2.0f * kGoalHalfWidth, kGoalHeight);
  AddRenderer(net, eng::Shape::Mesh, glm::vec3(1.0f), Color{1.0f, 1.0f, 1.0f, 0.55f}).castShadow = false;

  // The goal volume: the inside of the goal, just behind the line.
  SceneObject& volume = Object(rt, "GoalVolume", {0.0f, (kGoalHeight - 0.1f) / 2.0f, z + 0.3f + (kGoalDepth - 0.3f) / 2.0f}, &goal);
  auto& box = volume.AddComponent<eng::BoxCollider>();
  box.SetSize({2.0f * (kGoalHalfWidth - 0.1f), kGoalHeight - 0.1f, kGoalDepth - 0.3f});
  box.SetTrigger(true);
  volume.AddComponent<Goal_Trigger>().red = &filter;
}

// ------------------------------------------------------------------------------------------------ the levels

HumanTarget& BuildDummy(eng::Runtime& rt, const std::string& name, const MiniDummyData& data, SceneObject& level) {
  SceneObject& o = rt.CreateObject(name, &level.transform());
  auto& target = o.AddComponent<HumanTarget>();
  target.style = static_cast<eTargetStyle>(data.style);
  target.dodgeSpeed = data.dodgeSpeed;
  for (size_t s = 0; s < data.spots.size(); ++s) {
    SceneObject& spot = Object(rt, name + "Spot" + std::to_string(s), {data.spots[s].x, 0.0f, data.spots[s].z}, &level);
    target.listOfPositions.emplace_back(&spot);
  }
  o.transform().SetPosition({data.spots.front().x, 0.0f, data.spots.front().z});
  o.transform().SetForward({0.0f, 0.0f, -1.0f});
  // A kinematic body carries the blocking volume as the dummy moves. The dummy has no solid collider: the
  // finger's ray looks past it onto the ground (a dummy in front of the goal must not swallow the release).
  auto& body = o.AddComponent<eng::RigidBody>();
  body.SetKinematic(true);
  body.SetUseGravity(false);
  auto& figure = AddRenderer(o, eng::Shape::Figure, {2.0f * kDummyRadius, kDummyHeight, 0.5f}, Color::White());
  AddFigureLook(figure, data.style == 1 ? Color::FromBytes(150, 50, 200) : Color::FromBytes(210, 40, 40),
                Color::FromBytes(240, 240, 240));
  SceneObject& blocker = rt.CreateObject(name + "GoalCollider", &o.transform());
  auto& trigger = blocker.AddComponent<eng::CapsuleCollider>();
  trigger.SetRadius(kDummyRadius + 0.05f);
  trigger.SetHeight(kDummyHeight + 0.1f);
  trigger.SetCenter({0.0f, kDummyHeight / 2.0f, 0.0f});
  trigger.SetTrigger(true);
  return target;
}

void BuildLevels(eng::Runtime& rt, FootballMini& controller) {
  std::shared_ptr<const MiniGameLevels> data;
  try {
    data = MiniGameLevels::Shared();
  } catch (const eng::AssetError& e) {
    eng::LogError(std::string("FootballMini: no levels: ") + e.what());
    return;
  }
  for (size_t i = 0; i < data->levels.size(); ++i) {
    const MiniLevelData& l = data->levels[i];
    SceneObject& o = rt.CreateObject("Level" + std::to_string(i));
    auto& level = o.AddComponent<FootballMiniLevelManager>();
    level.toGoal = l.toGoal;
    level.timer = l.timer;
    for (size_t d = 0; d < l.dummies.size(); ++d)
      level.humanTargets.emplace_back(&BuildDummy(rt, o.name() + "HumanTarget" + std::to_string(d), l.dummies[d], o));
    controller.listOfMiniLevel.emplace_back(&level);
  }
}

// ------------------------------------------------------------------------------------------------ the pages

/// The HUD and the pages come from the layout assets/ui/minigame.json; here they get their components and are
/// handed to the controller. A part the layout lacks stays empty, and the controller then does without it.
void BuildPages(eng::Runtime& rt, SceneObject& canvas, FootballMini& mini) {
  using eng::UiLayout;
  SceneObject* built = nullptr;
  try {
    built = &UiLayout::Build(rt, "ui/minigame.json", &canvas.transform());
  } catch (const eng::AssetError& e) {
    eng::LogError(std::string("FootballMini: no HUD or pages: ") + e.what());
    return;
  }
  SceneObject& ui = *built;
  const auto object = [&](const char* path) { return eng::Ref<SceneObject>(UiLayout::Find(ui, path)); };
  const auto text = [&](const char* path) { return eng::Ref<eng::Text>(UiLayout::Get<eng::Text>(ui, path)); };
  const auto button = [&](const char* path) { return eng::Ref<eng::Button>(UiLayout::Get<eng::Button>(ui, path)); };

  mini.textTimer = text("textTimer");
  mini.textGoal = text("textGoal");
  mini.textLevel = text("textLevel");
  mini.buttonPause = button("buttonPause");
  mini.helpDraw = object("helpDraw");
  mini.goalFlyer = object("goalFlyer");
  if (SceneObject* flyer = mini.goalFlyer.get()) {
    flyer->AddComponent<eng::Animator>().SetController("anim/caption");
    flyer->AddComponent<AnimationEvent>();
  }
  mini.targetPage = object("targetPage");
  mini.textTarget = text("targetPage/textTarget");
  mini.buttonTargetPageOk = button("targetPage/buttonTargetPageOk");

  mini.pausePage = object("pausePage");
  if (SceneObject* pause = mini.pausePage.get()) {
    auto& page = pause->AddComponent<PausePage>();
    page.buttonResume = button("pausePage/buttonResume");
    page.buttonRestart = button("pausePage/buttonRestart");
    page.buttonHome = button("pausePage/buttonHome");
    page.buttonClose = button("pausePage/buttonClose");
    // Here resume and close hide the pause through the mini-game's controller, when there is one.
    page.onResume.AddListener([] {
      if (FootballMini* controller = FootballMini::intance.get()) controller->HidePause();
    }, &page);
  }
  if (SceneObject* complete = UiLayout::Find(ui, "practicePage")) {
    auto& practice = complete->AddComponent<PracticePage>();
    practice.textResult = text("practicePage/textResult");
    practice.textTotalBalls = text("practicePage/textTotalBalls");
    practice.butttonNext = button("practicePage/butttonNext");
    mini.practicePage = &practice;
  }
  if (SceneObject* up = UiLayout::Find(ui, "timeUpPage")) {
    auto& timeUp = up->AddComponent<TimeUpPage>();
    timeUp.buttonRety = button("timeUpPage/buttonRety");
    timeUp.buttonPlayMatch = button("timeUpPage/buttonPlayMatch");
    mini.timeUpPage = &timeUp;
  }
}

// ------------------------------------------------------------------------------------------------ the ball

SceneObject& BuildBall(eng::Runtime& rt, eng::Ref<eng::BezierSpline> path) {
  SceneObject& o = rt.CreateObject("SoccerBall");
  o.SetTag("Ball");
  o.SetActive(false);
  auto& body = o.AddComponent<eng::RigidBody>();
  body.SetMass(kBallMass);
  body.SetDrag(kBallDrag);
  body.SetAngularDrag(0.5f);
  body.SetContinuous(true);
  auto& collider = o.AddComponent<eng::SphereCollider>();
  collider.SetRadius(PitchLayout::kBallRadius);
  // A lively ball would fly back out of the net: shots leave the curve at 80 units per second.
  collider.SetMaterial({.bounciness = 0.2f, .friction = 0.4f, .rollingFriction = 0.06f});
  AddRenderer(o, eng::Shape::Sphere, glm::vec3(2.0f * PitchLayout::kBallRadius), Color::White());
  auto& follower = o.AddComponent<eng::PathFollower>();
  follower.spline = path;
  follower.speed = kShotSpeed;
  follower.SetEnabled(false);
  o.AddComponent<SoccerMiniBall>();
  return o;
}

// ------------------------------------------------------------------------------------------------ the camera

// Places the camera rig's two views for the screen's shape, so the kicker, the ball and the goal stay in sight
// above the bottom banner: on a tall screen the views stand higher and farther back, as the narrow picture would
// cut the kicker at the side. A rig resting on a view moves with it when the screen turns. While a shot is on
// its curve the camera turns on the rig just enough to keep the ball inside the picture: a curve drawn out to the
// edge of the drawing view would otherwise leave the lower kicking view, on a narrow screen above all.
class MiniCameraFraming final : public eng::Component {
 public:
  struct View {
    glm::vec3 position;
    glm::vec3 angles;
  };
  eng::Ref<SceneObject> rig, draw, kick;
  eng::Ref<eng::Camera> camera;
  float fieldOfView = 50.0f;  // vertical, on a 16:9 screen either way round
  View landscapeDraw{{0.0f, 7.5f, -10.5f}, {26.0f, 0.0f, 0.0f}};
  View portraitDraw{{0.0f, 10.5f, -10.5f}, {32.0f, 0.0f, 0.0f}};
  View landscapeKick{{0.0f, 4.75f, -8.5f}, {21.0f, 357.0f, 0.0f}};
  View portraitKick{{0.0f, 5.0f, -10.0f}, {21.0f, 357.0f, 0.0f}};

  void Apply() {
    const bool portrait = eng::Screen::orientation() == eng::Screen::Orientation::Portrait;
    SceneObject* r = rig.get();
    const auto place = [&](SceneObject* view, const View& to) {
      if (!view) return;
      eng::Transform& t = view->transform();
      const bool resting = r && glm::distance(r->transform().position(), t.position()) < 1e-3f;
      t.SetPosition(to.position);
      t.SetEulerAngles(to.angles);
      if (resting) {
        r->transform().SetPosition(to.position);
        r->transform().SetEulerAngles(to.angles);
      }
    };
    place(draw.get(), portrait ? portraitDraw : landscapeDraw);
    place(kick.get(), portrait ? portraitKick : landscapeKick);
    if (eng::Camera* c = camera.get()) c->fieldOfView = FieldOfView();
    applied_ = portrait;
    framed_ = true;
  }
  void Update() override {
    const bool portrait = eng::Screen::orientation() == eng::Screen::Orientation::Portrait;
    if (eng::Camera* c = camera.get()) c->fieldOfView = FieldOfView();
    if (!framed_ || portrait != applied_) Apply();
  }
  // After the rig's tweens of this frame, before the picture is drawn.
  void LateUpdate() override {
    eng::Camera* c = camera.get();
    SceneObject* r = rig.get();
    if (!c || !r) return;
    glm::vec2 turn{0.0f};  // yaw and pitch on the rig that keep the ball in the picture, radians
    const FootballMini* mini = FootballMini::intance.get();
    const SceneObject* ball = mini ? mini->soccerBall.get() : nullptr;
    const auto* follower = ball ? ball->GetComponent<eng::PathFollower>() : nullptr;
    if (follower && follower->enabled()) {
      const glm::vec3 d = glm::conjugate(r->transform().rotation()) * (ball->transform().position() - c->transform().position());
      if (d.z > 0.1f) {
        const float halfV = std::tan(glm::radians(c->fieldOfView) / 2.0f);
        const glm::vec2 limit = kKeepInside * glm::vec2(halfV * c->aspect(), halfV);
        const glm::vec2 at{std::atan2(d.x, d.z), std::atan2(d.y, d.z)};
        const glm::vec2 room{std::atan(limit.x), std::atan(limit.y)};
        turn = at - glm::clamp(at, -room, room);
      }
    }
    // Off the curve the camera swings back to the rig's own view, without a jump.
    const float step = kReturnRate * runtime().time().deltaTime;
    if (follower && follower->enabled()) turn_ = turn;
    else turn_ = glm::vec2(MoveToward(turn_.x, 0.0f, step), MoveToward(turn_.y, 0.0f, step));
    const glm::vec3 look{std::sin(turn_.x) * std::cos(turn_.y), std::sin(turn_.y), std::cos(turn_.x) * std::cos(turn_.y)};
    glm::quat q{1.0f, 0.0f, 0.0f, 0.0f};
    if (glm::length(turn_) > 1e-6f) eng::LookRotation(look, {0.0f, 1.0f, 0.0f}, q);
    c->transform().SetLocalRotation(q);
  }

 private:
  static constexpr float kKeepInside = 0.85f;  // of the picture's half width and height
  static constexpr float kReturnRate = 1.5f;   // radians per second
  static float MoveToward(float from, float to, float step) {
    return std::abs(to - from) <= step ? to : from + (to > from ? step : -step);
  }
  glm::vec2 turn_{0.0f};
  // A phone taller than 16:9 widens the view so the picture keeps its width and the kicker stays in sight.
  float FieldOfView() const {
    const float w = static_cast<float>(std::max(1, eng::Screen::width()));
    const float h = static_cast<float>(std::max(1, eng::Screen::height()));
    constexpr float kTall = 9.0f / 16.0f;
    const float aspect = w / h;
    if (aspect >= kTall) return fieldOfView;
    const float half = std::atan(std::tan(glm::radians(fieldOfView) / 2.0f) * kTall / aspect);
    return std::min(glm::degrees(2.0f * half), 90.0f);
  }
  bool applied_ = false;
  bool framed_ = false;
};

}  // namespace

void BuildFootballMiniScene(eng::Runtime& rt) {
  SoundManager::Create(rt);
  BuildGround(rt);
  BuildGoal(rt);

  SceneObject& controllerObject = rt.CreateObject("FootballMini");
  auto& mini = controllerObject.AddComponent<FootballMini>();

  // The ball spot, the shot curve through it and its two moving points, and the finger's marker.
  SceneObject& spot = Object(rt, "pointToLoadBall", {0.0f, PitchLayout::kBallRadius, 0.0f});
  mini.pointToLoadBall = &spot;
  SceneObject& middle = Object(rt, "middlePointBezier", {0.0f, 3.0f, kGoalLineZ / 2.0f});
  SceneObject& end = Object(rt, "endPointBezier", {0.0f, 2.0f, kGoalLineZ + 1.0f});
  mini.middlePointBezier = &middle;
  mini.endPointBezier = &end;
  SceneObject& pathObject = rt.CreateObject("ShotPath");
  auto& path = pathObject.AddComponent<eng::BezierSpline>();
  path.points = {&spot, &middle, &end};
  eng::Ref<eng::BezierSpline> pathRef = &path;
  mini.soccerBallTemplate = [pathRef](eng::Runtime& runtime) -> SceneObject& { return BuildBall(runtime, pathRef); };
  // The finger's marker: a flat ring on the grass under the finger, shown only while a shot is drawn (a sphere
  // in the air would look like a second ball and stand off the fingertip).
  SceneObject& marker = Object(rt, "targetPont", {0.0f, 0.03f, 0.0f});
  AddRenderer(marker, eng::Shape::Disc, {0.7f, 0.01f, 0.7f}, Color{1.0f, 0.9f, 0.2f, 0.7f}).castShadow = false;
  marker.SetActive(false);
  mini.targetPont = &marker;

  // The kicker, his mark and the end of his run-up.
  SceneObject& mark = Object(rt, "moveBackPoint", {-2.2f, 0.0f, -2.2f});
  SceneObject& runUp = Object(rt, "moveTowardPoint", {-0.45f, 0.0f, -0.4f});
  SceneObject& kicker = Object(rt, "player", mark.transform().position());
  kicker.transform().SetForward({0.6f, 0.0f, 1.0f});
  auto& figure = AddRenderer(kicker, eng::Shape::Figure, {0.6f, 1.8f, 0.4f}, Color::White());
  AddFigureLook(figure, Color::FromBytes(250, 220, 40), Color::FromBytes(30, 90, 200));
  auto& animator = kicker.AddComponent<eng::Animator>();
  animator.SetController("minigame/kicker");
  auto& shooter = kicker.AddComponent<PlayerMiniGame>();
  shooter.anim = &animator;
  shooter.moveBackPoint = &mark;
  shooter.moveTowardPoint = &runUp;
  shooter.forwardSpeed = 4.5f;
  mini.player = &shooter;

  // The camera rig and its two views: high behind the ball to draw, lower behind the kicker to watch the shot.
  // The framing places both views for the screen's shape and starts the rig on the drawing view.
  SceneObject& draw = Object(rt, "cameraDrawPosition", {});
  SceneObject& kick = Object(rt, "cameraKickPos", {});
  SceneObject& rig = Object(rt, "cameraGrp", {});
  SceneObject& cameraObject = rt.CreateObject("Main Camera", &rig.transform());
  cameraObject.SetTag("MainCamera");
  auto& camera = cameraObject.AddComponent<eng::Camera>();
  camera.fieldOfView = 50.0f;
  mini.cameraGrp = &rig;
  mini.cameraDrawPosition = &draw;
  mini.cameraKickPos = &kick;
  auto& framing = rig.AddComponent<MiniCameraFraming>();
  framing.rig = &rig;
  framing.draw = &draw;
  framing.kick = &kick;
  framing.camera = &camera;
  framing.Apply();
  rig.transform().SetPosition(draw.transform().position());
  rig.transform().SetEulerAngles(draw.transform().eulerAngles());

  BuildLevels(rt, mini);

  SceneObject& canvas = rt.CreateObject("Canvas");
  canvas.AddComponent<eng::Canvas>();
  canvas.AddComponent<BackKeyOverPages>();
  BuildPages(rt, canvas, mini);
}

void RegisterFootballMiniScene() { eng::Runtime::RegisterScene(kFootballMiniScene, BuildFootballMiniScene); }
