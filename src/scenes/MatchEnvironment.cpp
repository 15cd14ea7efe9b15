#include "scenes/MatchEnvironment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <iterator>
#include <memory>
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
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Texture.h"
#include "platform/ui/Text.h"
#include "scenes/SceneParts.h"
#include "scenes/ScenePictures.h"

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
constexpr float kNetGive = 0.9f;  // how far the ball may press the back net out before it stops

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

/// Appends a grid panel of the net: origin, the two edge vectors, cell counts, and the normal facing out of the
/// goal. The bulge moves only vertices the ball lies beyond, so a ball pressing into the net pushes it outward.
void AddNetPanel(eng::Mesh& mesh, glm::vec3 origin, glm::vec3 u, glm::vec3 v, int cu, int cv, glm::vec3 outward) {
  const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  for (int j = 0; j <= cv; ++j) {
    for (int i = 0; i <= cu; ++i) {
      const float a = static_cast<float>(i) / static_cast<float>(cu);
      const float b = static_cast<float>(j) / static_cast<float>(cv);
      mesh.vertices.push_back(origin + u * a + v * b);
      mesh.normals.push_back(outward);
      mesh.uvs.push_back({a, b});
    }
  }
  const auto row = static_cast<std::uint32_t>(cu + 1);
  for (int j = 0; j < cv; ++j) {
    for (int i = 0; i < cu; ++i) {
      const std::uint32_t i0 = base + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
      const std::uint32_t i1 = i0 + 1, i2 = i0 + row, i3 = i2 + 1;
      // Front faces toward the outside of the goal.
      if (glm::dot(glm::cross(u, v), outward) > 0.0f) {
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
  const glm::vec3 back{0.0f, 0.0f, end};
  AddNetPanel(mesh, {-w, 0.0f, d}, {2.0f * w, 0.0f, 0.0f}, {0.0f, h, 0.0f}, kNetColumns - 1, kNetRows - 1, back);
  AddNetPanel(mesh, {-w, 0.0f, 0.0f}, {0.0f, 0.0f, d}, {0.0f, h, 0.0f}, kNetDepthCells - 1, kNetRows - 1,
              {-1.0f, 0.0f, 0.0f});  // left side
  AddNetPanel(mesh, {w, 0.0f, 0.0f}, {0.0f, 0.0f, d}, {0.0f, h, 0.0f}, kNetDepthCells - 1, kNetRows - 1,
              {1.0f, 0.0f, 0.0f});  // right side
  AddNetPanel(mesh, {-w, h, 0.0f}, {2.0f * w, 0.0f, 0.0f}, {0.0f, 0.0f, d}, kNetColumns - 1, kNetDepthCells - 1,
              {0.0f, 1.0f, 0.0f});  // roof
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

  // The net's frame keeps the ball in: back, sides and roof are solid, the mesh only shows the bulge. The back
  // stands kNetGive beyond the net, so a shot presses the net out before it stops; the sides and the roof stay
  // at the net, closing the gaps beside the posts and over the bar.
  const auto wall = [&](const char* name, glm::vec3 center, glm::vec3 size) {
    SceneObject& o = Object(rt, std::string(name) + suffix, center, &goal.transform());
    o.AddComponent<eng::BoxCollider>().SetSize(size);
  };
  wall("NetBack", {0.0f, kGoalHeight / 2.0f, z + end * (kGoalDepth + kNetGive + 0.1f)},
       {2.0f * kGoalHalfWidth + 0.4f, kGoalHeight, 0.2f});
  for (const float x : {-1.0f, 1.0f})
    wall("NetSide", {x * (kGoalHalfWidth + 0.1f), kGoalHeight / 2.0f, z + end * (kGoalDepth + kNetGive) / 2.0f},
         {0.2f, kGoalHeight, kGoalDepth + kNetGive});
  wall("NetRoof", {0.0f, kGoalHeight + 0.1f, z + end * (kGoalDepth + kNetGive) / 2.0f},
       {2.0f * kGoalHalfWidth + 0.4f, 0.2f, kGoalDepth + kNetGive});

  SceneObject& net = Object(rt, "Net" + suffix, {0.0f, 0.0f, z}, &goal.transform());
  auto& filter = net.AddComponent<eng::MeshFilter>();
  filter.mesh = NetMesh(end);
  AddRenderer(net, eng::Shape::Mesh, glm::vec3(1.0f), Color{1.0f, 1.0f, 1.0f, 0.55f}).castShadow = false;

  // The inside of the goal, from just behind the line to the back of the net as far as the ball can press it.
  const float inset = kPostRadius + 0.04f;
  const float inside = kGoalDepth + kNetGive - 0.3f;
  auto& script = goal.AddComponent<Goal_Script>();
  AddTriggerBox(goal, {0.0f, (kGoalHeight - inset) / 2.0f, z + end * (0.3f + inside / 2.0f)},
                {2.0f * (kGoalHalfWidth - inset), kGoalHeight - inset, inside});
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

/// Advertising hoardings beyond the lines, with tall invisible walls above them: a ball that goes out keeps
/// rolling through the director's 2 s wait and must still be on the ground when the restart places it. They
/// stand behind the corner view (15 behind a taker on a corner spot), so it looks over the pitch, not at them.
void BuildHoardings(eng::Runtime& rt) {
  constexpr float kGap = 17.0f;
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

// ------------------------------------------------------------------------------------------------ the stadium

// The stands begin well beyond the lines: the corner view stands 15 units behind a taker on the corner spot
// and the trailing view 18 behind the ball, and both must still look at the stadium, not past it.
constexpr float kStandSideGap = 18.0f;   // from the touchline to the front of a side stand
constexpr float kStandEndGap = 22.0f;    // from the goal line to the front of an end stand
constexpr float kStandFront = 1.6f;      // height of the wall in front of the first row
constexpr float kStandRun = 22.0f;       // horizontal depth of a stand
constexpr float kStandRise = 16.0f;      // height gained from the front row to the back row

/// Rows of spectators seen from the pitch: u runs up the stand (row by row), v along it. Shirts are mostly
/// the two teams' colours; seats show through gaps.
constexpr int kCrowdRows = 24, kCrowdRowPixels = 8, kCrowdAlong = 1024;

void PaintCrowd(eng::Texture2D& tex) {
  constexpr int kRows = kCrowdRows, kRowPixels = kCrowdRowPixels, kAlong = kCrowdAlong;
  std::uint32_t seed = 0x9E3779B9u;
  const auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
  };
  const Color seat = Color::FromBytes(52, 58, 72), step = Color::FromBytes(96, 98, 104);
  const Color shirts[] = {Color::FromBytes(250, 215, 40), Color::FromBytes(30, 140, 60), Color::FromBytes(200, 30, 40),
                          Color::FromBytes(250, 250, 250), Color::FromBytes(40, 70, 170), Color::FromBytes(240, 190, 30),
                          Color::FromBytes(180, 40, 50), Color::FromBytes(90, 90, 100)};
  const Color skins[] = {Color::FromBytes(236, 196, 160), Color::FromBytes(196, 140, 100), Color::FromBytes(120, 80, 55)};
  for (int row = 0; row < kRows; ++row) {
    for (int v = 0; v < kAlong; ++v) {
      for (int k = 0; k < kRowPixels; ++k) tex.SetPixel(row * kRowPixels + k, v, k == 0 ? step : seat);
    }
    for (int v = 0; v + 4 <= kAlong; v += 4) {
      if (next() % 100 < 12) continue;  // an empty seat
      const Color shirt = shirts[next() % std::size(shirts)];
      const Color skin = skins[next() % std::size(skins)];
      const int lift = static_cast<int>(next() % 2);  // some stand, some sit
      for (int dv = 0; dv < 3; ++dv) {
        for (int k = 1; k < 5 + lift; ++k) tex.SetPixel(row * kRowPixels + k, v + dv, shirt);
        if (dv > 0) tex.SetPixel(row * kRowPixels + 5 + lift, v + dv, skin);
        if (dv == 1) tex.SetPixel(row * kRowPixels + 6 + lift, v + dv, skin);
      }
    }
  }
}

std::shared_ptr<eng::Texture2D> CrowdTexture() {
  return ScenePictures::Shared("crowd", kCrowdRows * kCrowdRowPixels, kCrowdAlong, PaintCrowd);
}

/// One stand: a front wall, the tiers as a slope of spectators, a back wall and a roof edge. `outward` is the
/// horizontal direction away from the pitch, `front` the middle of its front edge on the ground, `length` along it.
void BuildStand(eng::Runtime& rt, const std::string& name, glm::vec3 front, glm::vec3 outward, float length,
                const std::shared_ptr<eng::Texture2D>& crowd) {
  const float yaw = glm::degrees(std::atan2(-outward.z, outward.x));
  const float tilt = glm::degrees(std::atan2(kStandRise, kStandRun));
  SceneObject& stand = Object(rt, name, front);
  auto box = [&](const std::string& part, glm::vec3 centre, glm::vec3 size, Color color) {
    SceneObject& o = Object(rt, name + part, centre, &stand.transform());
    o.transform().SetEulerAngles({0.0f, yaw, 0.0f});
    AddRenderer(o, eng::Shape::Box, size, color).castShadow = false;
  };
  const Color concrete = Color::FromBytes(150, 150, 156), dark = Color::FromBytes(60, 64, 76);
  box("Front", front + glm::vec3(0.0f, kStandFront / 2.0f, 0.0f) - outward * 0.2f, {0.4f, kStandFront, length}, dark);

  SceneObject& tiers = Object(rt, name + "Crowd",
                              front + outward * (kStandRun / 2.0f) + glm::vec3(0.0f, kStandFront + kStandRise / 2.0f, 0.0f),
                              &stand.transform());
  tiers.transform().SetEulerAngles({0.0f, yaw, tilt});
  auto& slope = AddRenderer(tiers, eng::Shape::Plane, {std::hypot(kStandRun, kStandRise), 1.0f, length}, Color::White());
  slope.material.name = "crowd";
  slope.material.texture = crowd;
  slope.castShadow = false;

  const float top = kStandFront + kStandRise;
  // Only the part of the back wall above the last row shows from inside the stadium.
  box("Back", front + outward * (kStandRun + 0.5f) + glm::vec3(0.0f, top + 1.5f, 0.0f), {1.0f, 5.0f, length}, concrete);
  box("Roof", front + outward * (kStandRun * 0.62f) + glm::vec3(0.0f, top + 4.0f, 0.0f),
      {kStandRun * 0.8f, 0.5f, length}, Color::FromBytes(200, 204, 212));
  box("RoofEdge", front + outward * (kStandRun * 0.22f) + glm::vec3(0.0f, top + 3.6f, 0.0f),
      {0.3f, 0.9f, length}, Color::FromBytes(30, 70, 150));
}

/// A floodlight mast: a pole and a bank of lamps turned toward the centre spot.
void BuildFloodlight(eng::Runtime& rt, const std::string& name, glm::vec3 foot, float height) {
  SceneObject& mast = Object(rt, name, foot + glm::vec3(0.0f, height / 2.0f, 0.0f));
  AddRenderer(mast, eng::Shape::Cylinder, {0.9f, height, 0.9f}, Color::FromBytes(170, 172, 180)).castShadow = false;
  SceneObject& head = Object(rt, name + "Lamps", foot + glm::vec3(0.0f, height + 1.5f, 0.0f), &mast.transform());
  head.transform().LookAt({0.0f, 0.0f, 0.0f});
  AddRenderer(head, eng::Shape::Box, {6.0f, 3.5f, 0.6f}, Color::FromBytes(60, 62, 70)).castShadow = false;
  SceneObject& lamps = Object(rt, name + "Glow", head.transform().position() + head.transform().forward() * 0.35f,
                              &head.transform());
  lamps.transform().SetRotation(head.transform().rotation());
  AddRenderer(lamps, eng::Shape::Box, {5.4f, 2.9f, 0.1f}, Color::FromBytes(255, 250, 225)).castShadow = false;
}

void BuildStadium(eng::Runtime& rt) {
  const std::shared_ptr<eng::Texture2D> crowd = CrowdTexture();
  const float sideX = kHalfWidth + kStandSideGap, endZ = kHalfLength + kStandEndGap;
  // The side stands run past the ends, so the corners are closed too.
  const float sideLength = 2.0f * (endZ + kStandRun);
  BuildStand(rt, "StandLeft", {-sideX, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, sideLength, crowd);
  BuildStand(rt, "StandRight", {sideX, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, sideLength, crowd);
  BuildStand(rt, "StandOwn", {0.0f, 0.0f, -endZ}, {0.0f, 0.0f, -1.0f}, 2.0f * sideX, crowd);
  BuildStand(rt, "StandOponent", {0.0f, 0.0f, endZ}, {0.0f, 0.0f, 1.0f}, 2.0f * sideX, crowd);
  const float mastX = sideX + kStandRun * 0.8f, mastZ = endZ + kStandRun * 0.8f;
  int i = 0;
  for (const float x : {-mastX, mastX})
    for (const float z : {-mastZ, mastZ}) BuildFloodlight(rt, "Floodlight" + std::to_string(i++), {x, 0.0f, z}, 42.0f);
}

// ------------------------------------------------------------------------------------------------ photo staging

/// For the screenshots in the documentation: the setting "photoShot" (game seconds) stages a shot into the
/// computer's goal, "photoCorner" a ball over the computer's end line off a computer player (a corner for the
/// user); "photoView" ("goalSide" or "goalBehind") watches that goal from a fixed camera. Unset: nothing.
class PhotoStage final : public eng::Component {
 public:
  eng::Ref<Sphere> ball;
  eng::Ref<InGameState_Script> director;
  float shotAt = -1.0f, cornerAt = -1.0f;

  void Update() override {
    const float now = static_cast<float>(eng::Time::time());
    Sphere* b = ball.get();
    if (!b || !b->body()) return;
    if (shotAt >= 0.0f && now >= shotAt) {
      shotAt = -1.0f;
      for (eng::SceneObject* o : runtime().FindGameObjectsWithTag("PlayerTeam1")) b->lastOwner = o;
      b->owner = nullptr;
      b->body()->SetPosition({1.8f, 0.9f, kHalfLength - 9.0f});
      b->body()->SetVelocity({0.6f, 3.2f, 24.0f});
    }
    if (cornerAt >= 0.0f && now >= cornerAt) {
      cornerAt = -1.0f;
      if (InGameState_Script* d = director.get())
        if (eng::SceneObject* o = runtime().FindWithTag("OponentTeam")) d->lastTouched = o;
      b->owner = nullptr;
      b->body()->SetPosition({14.0f, kBallRadius, kHalfLength - 1.0f});
      b->body()->SetVelocity({0.0f, 0.0f, 8.0f});
    }
  }
};

/// A time in seconds from a setting; -1 when unset, and -1 with a warning when it is not a time.
float SecondsSetting(const char* key) {
  const std::string text = eng::Settings::Get(key);
  if (text.empty()) return -1.0f;
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !(v >= 0.0f && v < 36000.0f)) {
    eng::LogWarning(std::string("setting ") + key + ": '" + text + "' is not a time in seconds; ignored");
    return -1.0f;
  }
  return v;
}

void BuildPhotoStage(eng::Runtime& rt, const MatchEnvironmentInput& in) {
  const std::string view = eng::Settings::Get("photoView");
  const float shot = SecondsSetting("photoShot");
  const float corner = SecondsSetting("photoCorner");
  if (view.empty() && shot < 0.0f && corner < 0.0f) return;
  SceneObject& o = rt.CreateObject("PhotoStage");
  auto& stage = o.AddComponent<PhotoStage>();
  stage.ball = in.ball;
  stage.director = in.director;
  stage.shotAt = shot;
  stage.cornerAt = corner;
  if (view != "goalSide" && view != "goalBehind") return;
  // A fixed camera takes over from the match camera (which keeps following, unseen).
  if (in.mainCamera)
    if (auto* main = in.mainCamera->GetComponent<eng::Camera>()) main->SetEnabled(false);
  const bool side = view == "goalSide";
  SceneObject& cam = Object(rt, "PhotoCamera", side ? glm::vec3{11.0f, 2.2f, kHalfLength + 1.2f}
                                                    : glm::vec3{1.5f, 2.6f, kHalfLength + kGoalDepth + 6.5f});
  cam.transform().LookAt({0.8f, 1.1f, kHalfLength + 1.4f});
  auto& camera = cam.AddComponent<eng::Camera>();
  camera.fieldOfView = 50.0f;
  camera.drawSky = true;
  if (in.mainCamera)
    if (auto* main = in.mainCamera->GetComponent<eng::Camera>()) {
      camera.backgroundColor = main->backgroundColor;
      camera.skyZenith = main->skyZenith;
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
  BuildStadium(rt);
  BuildPhotoStage(rt, in);

  // The camera controller trails the ball from behind the user's half.
  if (in.mainCamera) {
    auto& camera = in.mainCamera->AddComponent<Camera_Script>();
    if (in.ball) camera.target = &in.ball->gameObject();
    camera.ballTargetOffsetPos = {0.0f, 9.0f, -17.0f};
    camera.playerTargetOffsetPos = {0.0f, 7.0f, -13.0f};
    camera.yOffsetForPlayer = 1.0f;
    parts.camera = &camera;
  }

  // Sound players: the match's numbered slots, and the run-wide effects player.
  parts.audio = &BuildMatchSounds(rt);
  SoundManager::Create(rt);

  if (in.canvas) {
    SceneObject& canvas = *in.canvas;

    // The clock sits in the middle of the score panel.
    SceneObject& clockObject = UiObject(rt, "Timer", canvas, {0.5f, 1.0f}, {0.0f, -40.0f}, {120.0f, 44.0f});
    AddImage(clockObject, Color{0.0f, 0.0f, 0.0f, 0.0f});
    auto& clockText = AddText(clockObject, "", 32);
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
