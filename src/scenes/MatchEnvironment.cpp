#include "scenes/MatchEnvironment.h"

#include <algorithm>
#include <string>

#include <glm/glm.hpp>

#include "data/AudioManager.h"
#include "data/AvatarManager.h"
#include "data/SoundManager.h"
#include "match/AnimationEvent.h"
#include "match/Area_Script.h"
#include "match/Band_Script.h"
#include "match/Camera_Script.h"
#include "match/Corner_Script.h"
#include "match/GoalInTheMatch.h"
#include "match/GoalKeeperJump.h"
#include "match/GoalKeeperJump_Down.h"
#include "match/GoalKeeper_Script.h"
#include "match/Goal_Script.h"
#include "match/InGameState_Script.h"
#include "match/PitchLayout.h"
#include "match/Sphere.h"
#include "match/Timer.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/SceneParts.h"

namespace {

using eng::Color;
using eng::SceneObject;
using SceneParts::AddImage;
using SceneParts::AddRenderer;
using SceneParts::AddText;
using SceneParts::UiObject;
using namespace PitchLayout;

// Keepers.
constexpr float kKeeperRadius = 0.4f;
constexpr float kKeeperHeight = 1.9f;
constexpr float kKeeperOffLine = 1.0f;                  // home point in front of the goal line
const glm::vec3 kHandLocal{0.0f, 1.2f, 0.7f};            // a held ball sits in front of the chest, clear of the body

// Goal frame and net.
constexpr float kPostRadius = 0.06f;
constexpr int kNetColumns = 15;   // across the goal
constexpr int kNetRows = 9;       // up the goal
constexpr int kNetDepthCells = 5; // from the goal line back

// Line volumes lie wholly outside the lines, so the ball's entry means it is out.
constexpr float kVolumeThickness = 4.0f;
constexpr float kVolumeHeight = 12.0f;
constexpr float kVolumeOverhang = 4.0f;  // side volumes run this far past the goal lines (the corners)
constexpr float kGoalGap = kGoalHalfWidth + 0.06f;  // end-line volumes start just outside the posts

// Dive zones in front of each keeper: sideways band, split into low and high halves.
constexpr float kDiveInner = 1.0f;
constexpr float kDiveOuter = 4.0f;
constexpr float kDiveNear = 1.0f;   // from the goal line
constexpr float kDiveFar = 3.5f;
constexpr float kDiveSplit = 1.2f;  // low below, high above

// Restart spots.
constexpr float kCornerInset = 0.5f;
constexpr float kGoalKickDistance = 5.5f;

SceneObject& Object(eng::Runtime& rt, std::string name, glm::vec3 at, eng::Transform* parent = nullptr) {
  SceneObject& o = rt.CreateObject(std::move(name), parent);
  o.transform().SetPosition(at);
  return o;
}

eng::BoxCollider& AddTriggerBox(SceneObject& o, glm::vec3 worldCenter, glm::vec3 size) {
  auto& box = o.AddComponent<eng::BoxCollider>();
  box.SetTrigger(true);
  box.SetCenter(worldCenter - o.transform().position());
  box.SetSize(size);
  return box;
}

// ------------------------------------------------------------------------------------------------ keepers

GoalKeeper_Script& BuildKeeper(eng::Runtime& rt, const MatchEnvironmentInput& in, bool oponent) {
  const float end = oponent ? 1.0f : -1.0f;  // the end of the pitch this keeper defends
  SceneObject& o = Object(rt, oponent ? "GoalKeeper_Oponent" : "GoalKeeper",
                          {0.0f, 0.0f, end * (kHalfLength - kKeeperOffLine)});
  o.SetTag(oponent ? "GoalKeeper_Oponent" : "GoalKeeper");
  o.transform().SetForward({0.0f, 0.0f, -end});

  auto& capsule = SceneParts::AddStandingCapsule(o, kKeeperRadius, kKeeperHeight);

  auto& figure = AddRenderer(o, eng::Shape::Figure, {0.7f, kKeeperHeight, 0.45f}, Color::White());
  figure.materials = {eng::Material{"shirt", Color::FromBytes(40, 40, 40), nullptr},
                      eng::Material{"shorts", Color::FromBytes(30, 30, 30), nullptr},
                      eng::Material{"socks", Color::FromBytes(40, 40, 40), nullptr},
                      eng::Material{"skin", Color::FromBytes(224, 180, 140), nullptr},
                      eng::Material{"hair", Color::FromBytes(50, 35, 20), nullptr}};
  auto& animator = o.AddComponent<eng::Animator>();
  animator.SetController("anim/keeper");

  auto& avatar = o.AddComponent<AvatarManager>();
  avatar.body = &figure;
  if (in.director) avatar.teamData = in.director->teamData;

  SceneObject& hand = rt.CreateObject("HandBone", &o.transform());
  hand.transform().SetLocalPosition(kHandLocal);

  auto& keeper = o.AddComponent<GoalKeeper_Script>();
  keeper.playerType = EPlayerType::goalKeeper;
  keeper.uniqueId = oponent ? 1 : 0;  // the two squads' keepers carry different roster names
  keeper.avatarId = "a";
  keeper.sphere = in.ball;
  keeper.hand_bone = &hand;
  keeper.capsuleCollider = &capsule;
  if (in.director) keeper.center_field = in.director->center;
  return keeper;
}

/// The four dive zones in front of a keeper. Left and right are the keeper's own, facing the field.
void BuildDiveZones(eng::Runtime& rt, GoalKeeper_Script& keeper, float end) {
  const glm::vec3 right = keeper.transform().right();
  for (const bool left : {true, false}) {
    const glm::vec3 side = left ? -right : right;
    const float x = side.x * (kDiveInner + kDiveOuter) / 2.0f;
    const float z = end * (kHalfLength - (kDiveNear + kDiveFar) / 2.0f);
    const glm::vec3 size{kDiveOuter - kDiveInner, 0.0f, kDiveFar - kDiveNear};
    const char* tag = left ? "GoalKeeper_Jump_Left" : "GoalKeeper_Jump_Right";
    const std::string base = keeper.gameObject().name() + (left ? "_JumpLeft" : "_JumpRight");

    SceneObject& low = Object(rt, base + "_Low", {x, kDiveSplit / 2.0f, z});
    low.SetTag(tag);
    AddTriggerBox(low, low.transform().position(), {size.x, kDiveSplit, size.z});
    low.AddComponent<GoalKeeperJump_Down>().goalKeeper = &keeper;

    const float highTop = kGoalHeight;
    SceneObject& high = Object(rt, base + "_High", {x, (kDiveSplit + highTop) / 2.0f, z});
    high.SetTag(tag);
    AddTriggerBox(high, high.transform().position(), {size.x, highTop - kDiveSplit, size.z});
    high.AddComponent<GoalKeeperJump>().goalKeeper = &keeper;
  }
}

// ------------------------------------------------------------------------------------------------ goals

/// Appends a grid panel of the net: origin, the two edge vectors, cell counts, and the normal facing into the goal.
void AddNetPanel(eng::Mesh& mesh, glm::vec3 origin, glm::vec3 u, glm::vec3 v, int cu, int cv, glm::vec3 inward) {
  const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  for (int j = 0; j <= cv; ++j) {
    for (int i = 0; i <= cu; ++i) {
      const float a = static_cast<float>(i) / static_cast<float>(cu);
      const float b = static_cast<float>(j) / static_cast<float>(cv);
      mesh.vertices.push_back(origin + u * a + v * b);
      mesh.normals.push_back(inward);
      mesh.uvs.push_back({a, b});
    }
  }
  const auto row = static_cast<std::uint32_t>(cu + 1);
  for (int j = 0; j < cv; ++j) {
    for (int i = 0; i < cu; ++i) {
      const std::uint32_t i0 = base + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
      const std::uint32_t i1 = i0 + 1, i2 = i0 + row, i3 = i2 + 1;
      // Front faces toward the inside of the goal.
      if (glm::dot(glm::cross(u, v), inward) > 0.0f) {
        mesh.indices.insert(mesh.indices.end(), {i0, i1, i2, i1, i3, i2});
      } else {
        mesh.indices.insert(mesh.indices.end(), {i0, i2, i1, i1, i2, i3});
      }
    }
  }
}

/// The net of the goal at `end`, in the goal object's frame (origin on the goal line, unrotated).
eng::Mesh NetMesh(float end) {
  eng::Mesh mesh;
  const float w = kGoalHalfWidth, h = kGoalHeight, d = kGoalDepth * end;
  const glm::vec3 in{0.0f, 0.0f, -end};
  AddNetPanel(mesh, {-w, 0.0f, d}, {2.0f * w, 0.0f, 0.0f}, {0.0f, h, 0.0f}, kNetColumns - 1, kNetRows - 1, in);  // back
  AddNetPanel(mesh, {-w, 0.0f, 0.0f}, {0.0f, 0.0f, d}, {0.0f, h, 0.0f}, kNetDepthCells - 1, kNetRows - 1,
              {1.0f, 0.0f, 0.0f});  // left side
  AddNetPanel(mesh, {w, 0.0f, 0.0f}, {0.0f, 0.0f, d}, {0.0f, h, 0.0f}, kNetDepthCells - 1, kNetRows - 1,
              {-1.0f, 0.0f, 0.0f});  // right side
  AddNetPanel(mesh, {-w, h, 0.0f}, {2.0f * w, 0.0f, 0.0f}, {0.0f, 0.0f, d}, kNetColumns - 1, kNetDepthCells - 1,
              {0.0f, -1.0f, 0.0f});  // roof
  mesh.MarkChanged();
  return mesh;
}

Goal_Script& BuildGoal(eng::Runtime& rt, const MatchEnvironmentInput& in, float end, SceneObject& keeper) {
  const std::string suffix = end > 0.0f ? "_Oponent" : "";
  const float z = end * kHalfLength;
  SceneObject& goal = Object(rt, "Goal" + suffix, {0.0f, 0.0f, z});

  // Posts and crossbar: static colliders the ball bounces off.
  const Color white = Color::FromBytes(245, 245, 245);
  for (const float x : {-kGoalHalfWidth, kGoalHalfWidth}) {
    SceneObject& post = Object(rt, "Post" + suffix, {x, kGoalHeight / 2.0f, z}, &goal.transform());
    auto& c = post.AddComponent<eng::CapsuleCollider>();
    c.SetRadius(kPostRadius);
    c.SetHeight(kGoalHeight + 2.0f * kPostRadius);
    AddRenderer(post, eng::Shape::Cylinder, {2.0f * kPostRadius, kGoalHeight, 2.0f * kPostRadius}, white);
  }
  SceneObject& bar = Object(rt, "Crossbar" + suffix, {0.0f, kGoalHeight, z}, &goal.transform());
  auto& barCollider = bar.AddComponent<eng::CapsuleCollider>();
  barCollider.SetRadius(kPostRadius);
  barCollider.SetHeight(2.0f * kGoalHalfWidth + 2.0f * kPostRadius);
  bar.transform().SetEulerAngles({0.0f, 0.0f, 90.0f});  // its own y axis (the capsule's and the cylinder's) lies along x
  AddRenderer(bar, eng::Shape::Cylinder, {2.0f * kPostRadius, 2.0f * kGoalHalfWidth, 2.0f * kPostRadius}, white);

  // The net's frame keeps the ball in: back, sides and roof are solid, the mesh only shows the bulge.
  const auto wall = [&](const char* name, glm::vec3 center, glm::vec3 size) {
    SceneObject& o = Object(rt, std::string(name) + suffix, center, &goal.transform());
    o.AddComponent<eng::BoxCollider>().SetSize(size);
  };
  wall("NetBack", {0.0f, kGoalHeight / 2.0f, z + end * (kGoalDepth + 0.1f)}, {2.0f * kGoalHalfWidth + 0.4f, kGoalHeight, 0.2f});
  for (const float x : {-1.0f, 1.0f})
    wall("NetSide", {x * (kGoalHalfWidth + 0.1f), kGoalHeight / 2.0f, z + end * kGoalDepth / 2.0f},
         {0.2f, kGoalHeight, kGoalDepth});
  wall("NetRoof", {0.0f, kGoalHeight + 0.1f, z + end * kGoalDepth / 2.0f}, {2.0f * kGoalHalfWidth + 0.4f, 0.2f, kGoalDepth});

  SceneObject& net = Object(rt, "Net" + suffix, {0.0f, 0.0f, z}, &goal.transform());
  auto& filter = net.AddComponent<eng::MeshFilter>();
  filter.mesh = NetMesh(end);
  AddRenderer(net, eng::Shape::Mesh, glm::vec3(1.0f), Color{1.0f, 1.0f, 1.0f, 0.55f}).castShadow = false;

  // The inside of the goal, from just behind the line to the back of the net.
  const float inset = kPostRadius + 0.04f;
  auto& script = goal.AddComponent<Goal_Script>();
  AddTriggerBox(goal, {0.0f, (kGoalHeight - inset) / 2.0f, z + end * (0.3f + (kGoalDepth - 0.3f) / 2.0f)},
                {2.0f * (kGoalHalfWidth - inset), kGoalHeight - inset, kGoalDepth - 0.3f});
  script.goalKeeper = &keeper;
  script.ingame = in.director;
  script.red = &filter;
  return script;
}

// ------------------------------------------------------------------------------------------------ lines and areas

struct EndObjects {
  SceneObject* corner = nullptr;
  SceneObject* area = nullptr;
};

EndObjects BuildEnd(eng::Runtime& rt, float end, SceneObject& keeper) {
  const std::string suffix = end > 0.0f ? "_Oponent" : "";
  const float z = end * kHalfLength;

  SceneObject& area = Object(rt, "PenaltyArea" + suffix, {0.0f, 0.0f, end * (kHalfLength - kPenaltyAreaDepth / 2.0f)});
  AddTriggerBox(area, {area.transform().position().x, kVolumeHeight / 2.0f, area.transform().position().z},
                {2.0f * kPenaltyAreaHalfWidth, kVolumeHeight, kPenaltyAreaDepth});
  area.AddComponent<Area_Script>();

  SceneObject& down = Object(rt, "CornerSpotDown" + suffix, {-(kHalfWidth - kCornerInset), kBallRadius, end * (kHalfLength - kCornerInset)});
  SceneObject& up = Object(rt, "CornerSpotUp" + suffix, {kHalfWidth - kCornerInset, kBallRadius, end * (kHalfLength - kCornerInset)});
  SceneObject& kick = Object(rt, "GoalKickSpot" + suffix, {0.0f, kBallRadius, end * (kHalfLength - kGoalKickDistance)});
  kick.transform().SetForward({0.0f, 0.0f, -end});  // toward the field

  // Beside the goal on both sides, and above the crossbar.
  SceneObject& line = Object(rt, "EndLine" + suffix, {0.0f, 0.0f, z + end * kVolumeThickness / 2.0f});
  if (end > 0.0f) line.SetTag("Corner_Oponent");
  const float outer = kHalfWidth + kVolumeOverhang;
  const float sideWidth = outer - kGoalGap;
  const float lineZ = z + end * kVolumeThickness / 2.0f;
  for (const float s : {-1.0f, 1.0f})
    AddTriggerBox(line, {s * (kGoalGap + sideWidth / 2.0f), kVolumeHeight / 2.0f, lineZ}, {sideWidth, kVolumeHeight, kVolumeThickness});
  const float overBar = kGoalHeight + kPostRadius + 0.3f;
  AddTriggerBox(line, {0.0f, (overBar + kVolumeHeight) / 2.0f, lineZ},
                {2.0f * kGoalGap, kVolumeHeight - overBar, kVolumeThickness});
  auto& corner = line.AddComponent<Corner_Script>();
  corner.downPosition = &down;
  corner.upPosition = &up;
  corner.area = &area;
  corner.point_throw_gate = &kick;
  corner.goalKeeper = &keeper;
  return {&line, &area};
}

void BuildTouchlines(eng::Runtime& rt) {
  for (const float s : {-1.0f, 1.0f}) {
    const glm::vec3 at{s * (kHalfWidth + kVolumeThickness / 2.0f), kVolumeHeight / 2.0f, 0.0f};
    SceneObject& band = Object(rt, s < 0 ? "TouchLineVolumeLeft" : "TouchLineVolumeRight", at);
    AddTriggerBox(band, at, {kVolumeThickness, kVolumeHeight, 2.0f * (kHalfLength + kVolumeOverhang)});
    band.AddComponent<Band_Script>();
  }
}

/// Advertising hoardings a few units beyond the lines, with tall invisible walls above them: a ball that goes
/// out keeps rolling through the director's 2 s wait and must still be on the ground when the restart places it.
void BuildHoardings(eng::Runtime& rt) {
  constexpr float kGap = 8.0f;
  constexpr float kWallHeight = 30.0f;
  constexpr float kBoardHeight = 1.0f;
  const float x = kHalfWidth + kGap, z = kHalfLength + kGap;
  const struct {
    const char* name;
    glm::vec3 at;
    glm::vec3 size;
  } sides[] = {
      {"HoardingLeft", {-x, 0.0f, 0.0f}, {0.4f, 0.0f, 2.0f * z}},
      {"HoardingRight", {x, 0.0f, 0.0f}, {0.4f, 0.0f, 2.0f * z}},
      {"HoardingOwn", {0.0f, 0.0f, -z}, {2.0f * x, 0.0f, 0.4f}},
      {"HoardingOponent", {0.0f, 0.0f, z}, {2.0f * x, 0.0f, 0.4f}},
  };
  for (const auto& side : sides) {
    SceneObject& o = Object(rt, side.name, side.at + glm::vec3(0.0f, kWallHeight / 2.0f, 0.0f));
    auto& wall = o.AddComponent<eng::BoxCollider>();
    wall.SetSize({side.size.x, kWallHeight, side.size.z});
    wall.SetMaterial({.bounciness = 0.3f, .friction = 0.6f, .rollingFriction = 0.0f});
    SceneObject& board = Object(rt, std::string(side.name) + "Board", side.at + glm::vec3(0.0f, kBoardHeight / 2.0f, 0.0f),
                                &o.transform());
    AddRenderer(board, eng::Shape::Box, {side.size.x, kBoardHeight, side.size.z}, Color::FromBytes(30, 60, 160));
  }
}

// ------------------------------------------------------------------------------------------------ HUD pieces

/// The clock's start from the settings "matchMinutes" and "matchSeconds" (default 3:00); at least 0:01,
/// because a clock started at 0:00 would never report full time.
void ClockStart(float& minutes, float& seconds) {
  // A match lasts at most 90 minutes, whatever a settings file says.
  int m = eng::Settings::GetInt("matchMinutes", 3, 0, 90);
  int s = eng::Settings::GetInt("matchSeconds", 0, 0, 59);
  if (m == 0 && s == 0) {
    eng::LogWarning("matchMinutes and matchSeconds give 0:00; the clock starts at 0:01");
    s = 1;
  }
  minutes = static_cast<float>(m);
  seconds = static_cast<float>(s);
}

SceneObject& Caption(eng::Runtime& rt, std::string name, SceneObject& canvas, std::string text, Color color) {
  SceneObject& o = UiObject(rt, std::move(name), canvas, {0.5f, 0.5f}, {0.0f, 80.0f}, {700.0f, 160.0f});
  AddText(o, std::move(text), 110, color);
  o.AddComponent<eng::Animator>().SetController("anim/caption");
  o.AddComponent<AnimationEvent>();
  o.SetActive(false);
  return o;
}

AudioManager& BuildMatchSounds(eng::Runtime& rt) {
  SceneObject& o = rt.CreateObject("AudioManager");
  auto& manager = o.AddComponent<AudioManager>();
  // Slots: 0 every goal (the net), 1 the user scored (cheer), 2 the computer scored (murmur), 3 full time.
  const char* slots[] = {"net", "goal", "crowd", "whistle_long"};
  for (const char* recipe : slots) {
    SceneObject& child = rt.CreateObject(std::string("Sound_") + recipe, &o.transform());
    auto& source = child.AddComponent<eng::AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetClip(eng::AudioClip::Load(recipe));
    manager.allSounds.emplace_back(&source);
  }
  return manager;
}

}  // namespace

MatchEnvironmentParts BuildMatchEnvironment(eng::Runtime& rt, const MatchEnvironmentInput& in) {
  MatchEnvironmentParts parts;
  InGameState_Script* director = in.director;

  // Keepers and their dive zones: the user's keeper defends -z, the computer's +z.
  GoalKeeper_Script& keeper = BuildKeeper(rt, in, false);
  GoalKeeper_Script& keeperOponent = BuildKeeper(rt, in, true);
  parts.keeper = &keeper.gameObject();
  parts.keeperOponent = &keeperOponent.gameObject();
  BuildDiveZones(rt, keeper, -1.0f);
  BuildDiveZones(rt, keeperOponent, 1.0f);

  // Goals (each knows the keeper defending it), end lines, penalty areas, touchlines.
  parts.goalUser = &BuildGoal(rt, in, -1.0f, keeper.gameObject());
  parts.goalOponent = &BuildGoal(rt, in, 1.0f, keeperOponent.gameObject());
  const EndObjects own = BuildEnd(rt, -1.0f, keeper.gameObject());
  const EndObjects theirs = BuildEnd(rt, 1.0f, keeperOponent.gameObject());
  parts.cornerUser = own.corner;
  parts.areaUser = own.area;
  parts.cornerOponent = theirs.corner;
  parts.areaOponent = theirs.area;
  BuildTouchlines(rt);
  BuildHoardings(rt);

  // The camera controller trails the ball from behind the user's half.
  if (in.mainCamera) {
    auto& camera = in.mainCamera->AddComponent<Camera_Script>();
    if (in.ball) camera.target = &in.ball->gameObject();
    camera.ballTargetOffsetPos = {0.0f, 12.0f, -18.0f};
    camera.playerTargetOffsetPos = {0.0f, 9.0f, -13.0f};
    camera.yOffsetForPlayer = 1.0f;
    parts.camera = &camera;
  }

  // Sound players: the match's numbered slots, and the run-wide effects player.
  parts.audio = &BuildMatchSounds(rt);
  SoundManager::Create(rt);

  if (in.canvas) {
    SceneObject& canvas = *in.canvas;

    SceneObject& clockObject = UiObject(rt, "Timer", canvas, {0.5f, 1.0f}, {0.0f, -100.0f}, {160.0f, 44.0f});
    AddImage(clockObject, Color{0.0f, 0.0f, 0.0f, 0.0f});
    auto& clockText = AddText(clockObject, "", 34);
    auto& clock = clockObject.AddComponent<Timer>();
    clock.timerTxt = &clockText;
    ClockStart(clock.Minutes, clock.Seconds);
    parts.clock = &clock;

    // The notice panel (scorer, first restart taker), hidden until shown.
    SceneObject& panel = UiObject(rt, "GoalInTheMatch", canvas, {0.0f, 1.0f}, {230.0f, -190.0f}, {400.0f, 110.0f});
    AddImage(panel, Color{0.05f, 0.1f, 0.2f, 0.75f});
    SceneObject& flagObject = UiObject(rt, "Flag", panel, {0.0f, 0.5f}, {50.0f, 0.0f}, {64.0f, 44.0f});
    auto& flag = AddImage(flagObject, Color::White());
    SceneObject& nameObject = UiObject(rt, "PlayerName", panel, {0.5f, 0.5f}, {40.0f, 22.0f}, {300.0f, 40.0f});
    auto& name = AddText(nameObject, "", 28);
    SceneObject& lineObject = UiObject(rt, "Count", panel, {0.5f, 0.5f}, {40.0f, -22.0f}, {300.0f, 36.0f});
    auto& line = AddText(lineObject, "", 24, Color::FromBytes(255, 230, 80));
    panel.AddComponent<eng::Animator>().SetController("anim/notice");
    auto& notice = panel.AddComponent<GoalInTheMatch>();
    notice.textGoalInTheMatch = &line;
    notice.textPlayerName = &name;
    // Rewritten at goals and restarts: room now, so those frames do not allocate.
    line.Reserve(GoalInTheMatch::kTextRoom);
    name.Reserve(GoalInTheMatch::kTextRoom);
    notice.flag = &flag;
    panel.SetActive(false);
    parts.notice = &notice;

    SceneObject& youGoal = Caption(rt, "YouGoalText", canvas, "GOAL!", Color::FromBytes(255, 230, 80));
    SceneObject& opponentGoal = Caption(rt, "OpponentGoalText", canvas, "GOAL!", Color::FromBytes(255, 120, 100));
    SceneObject& timeUp = UiObject(rt, "TimeUpText", canvas, {0.5f, 0.5f}, {0.0f, 80.0f}, {700.0f, 160.0f});
    auto& timeUpText = AddText(timeUp, "TIME UP", 110, Color::White());
    timeUp.SetActive(false);

    if (director) {
      director->goalInTheMatch = &notice;
      director->youGoalText = &youGoal;
      director->opponentGoalText = &opponentGoal;
      director->timeUpText = &timeUpText;
    }
  }
  if (director) {
    director->keeper = &keeper.gameObject();
    director->keeper_oponent = &keeperOponent.gameObject();
  }
  return parts;
}
