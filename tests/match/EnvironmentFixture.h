// A small match fixture for the environment's tests: a fresh runtime and profile, a ground, a ball, the
// director on a main camera, and makers for keepers, field players, trigger volumes and the line volumes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "match/Band_Script.h"
#include "match/Corner_Script.h"
#include "match/GoalInTheMatch.h"
#include "match/GoalKeeper_Script.h"
#include "match/InGameState_Script.h"
#include "match/Player_Script.h"
#include "match/Sphere.h"
#include "platform/anim/Animator.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace env_test {

inline constexpr float kBallRadius = 0.22f;
inline constexpr float kKeeperRadius = 0.4f;
inline constexpr float kKeeperHeight = 1.9f;

class EnvironmentTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Fresh();
    eng::PlayerPrefs::Open(dataDir.path());
    InGameState_Script::gameHasStated = false;
  }
  void TearDown() override {
    EngineTest::TearDown();
    eng::PlayerPrefs::Close();
    InGameState_Script::gameHasStated = false;
  }

  /// Starts over with a new runtime (for tables of cases that each need a fresh world).
  void Fresh() {
    runtime.reset();
    // Frames as the case gives them, each one step of the game (the cases count frames of their own length).
    runtime = std::make_unique<eng::Runtime>(eng::RuntimeConfig{.logicStep = 0.0f});
  }

  /// Seconds of game time since the runtime started.
  double Now() const { return runtime->time().time; }

  /// Runs frames until the predicate holds (true) or the seconds run out (false).
  template <class F>
  bool RunUntil(F&& done, float seconds, float dt = 1.0f / 60.0f) {
    const double end = Now() + seconds;
    while (Now() < end) {
      if (done()) return true;
      runtime->Frame(dt);
    }
    return done();
  }

  eng::SceneObject& Ground() {
    eng::SceneObject& ground = runtime->CreateObject("Ground");
    ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<eng::BoxCollider>().SetSize({200.0f, 1.0f, 200.0f});
    return ground;
  }

  Sphere& MakeBall(glm::vec3 at) {
    eng::SceneObject& o = runtime->CreateObject("Ball");
    o.SetTag("Ball");
    o.transform().SetPosition(at);
    auto& body = o.AddComponent<eng::RigidBody>();
    body.SetMass(8.0f);
    body.SetDrag(0.5f);
    body.SetContinuous(true);
    o.AddComponent<eng::SphereCollider>().SetRadius(kBallRadius);
    return o.AddComponent<Sphere>();
  }

  /// The main camera with the director; its centre spot at the origin.
  InGameState_Script& MakeDirector(Sphere* ball) {
    eng::SceneObject& center = runtime->CreateObject("Center");
    center.transform().SetPosition({0.0f, kBallRadius, 0.0f});
    eng::SceneObject& camera = runtime->CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetPosition({0.0f, 14.0f, -24.0f});
    auto& director = camera.AddComponent<InGameState_Script>();
    director.sphere = ball;
    director.center = &center;
    return director;
  }

  GoalKeeper_Script& MakeKeeper(const char* tag, glm::vec3 at, glm::vec3 forward, Sphere* ball,
                                eng::SceneObject* centerField = nullptr) {
    eng::SceneObject& o = runtime->CreateObject(tag);
    o.SetTag(tag);
    o.transform().SetPosition(at);
    o.transform().SetForward(forward);
    auto& capsule = KinematicCapsule(o, kKeeperRadius, kKeeperHeight);
    o.AddComponent<eng::Animator>().SetController("anim/keeper");
    eng::SceneObject& hand = runtime->CreateObject("HandBone", &o.transform());
    hand.transform().SetLocalPosition({0.0f, 1.2f, 0.7f});
    auto& keeper = o.AddComponent<GoalKeeper_Script>();
    keeper.sphere = ball;
    keeper.hand_bone = &hand;
    keeper.capsuleCollider = &capsule;
    keeper.center_field = centerField;
    return keeper;
  }

  Player_Script& MakePlayer(const char* tag, std::string name, glm::vec3 at, Sphere* ball,
                            InGameState_Script* director,
                            Player_Script::TypePlayer type = Player_Script::TypePlayer::MIDDLER) {
    eng::SceneObject& o = runtime->CreateObject(name);
    o.SetTag(tag);
    o.transform().SetPosition(at);
    KinematicCapsule(o, 0.3f, 1.8f);
    o.AddComponent<eng::Animator>().SetController("anim/player");
    eng::SceneObject& hand = runtime->CreateObject("Hand", &o.transform());
    hand.transform().SetLocalPosition({0.0f, 2.1f, 0.25f});
    auto& player = o.AddComponent<Player_Script>();
    player.playerName = std::move(name);
    player.isOpponent = std::string(tag) == "OponentTeam";
    player.type = type;
    player.sphere = ball;
    player.inGame = director;
    player.hand_bone = &hand;
    return player;
  }

  /// A trigger box at a world position (an unrotated object of its own).
  eng::SceneObject& TriggerBox(std::string name, glm::vec3 center, glm::vec3 size, std::string tag = "Untagged") {
    eng::SceneObject& o = runtime->CreateObject(std::move(name));
    o.SetTag(std::move(tag));
    o.transform().SetPosition(center);
    auto& box = o.AddComponent<eng::BoxCollider>();
    box.SetTrigger(true);
    box.SetSize(size);
    return o;
  }

  /// The touchline volume along x = 28.
  Band_Script& MakeTouchLine() {
    return TriggerBox("TouchLine", {28.0f, 6.0f, 0.0f}, {4.0f, 12.0f, 88.0f}).AddComponent<Band_Script>();
  }

  /// The goal line at an end (-1 the user's, +1 the computer's, tagged "Corner_Oponent") with its penalty
  /// area, its corner spots "Down<end>" and "Up<end>" and its goal-kick spot, kicking up the pitch.
  Corner_Script& MakeEndLine(float end, GoalKeeper_Script& endKeeper) {
    const std::string s = end > 0 ? "Oponent" : "Own";
    eng::SceneObject& line = TriggerBox("EndLine" + s, {0.0f, 6.0f, end * 42.0f}, {60.0f, 12.0f, 4.0f},
                                        end > 0 ? "Corner_Oponent" : "Untagged");
    auto& corner = line.AddComponent<Corner_Script>();
    eng::SceneObject& down = runtime->CreateObject("Down" + s);
    down.transform().SetPosition({-25.5f, kBallRadius, end * 39.5f});
    eng::SceneObject& upSpot = runtime->CreateObject("Up" + s);
    upSpot.transform().SetPosition({25.5f, kBallRadius, end * 39.5f});
    eng::SceneObject& kick = runtime->CreateObject("GoalKick" + s);
    kick.transform().SetPosition({0.0f, kBallRadius, end * 34.5f});
    kick.transform().SetForward({0.0f, 0.0f, -end});
    corner.downPosition = &down;
    corner.upPosition = &upSpot;
    corner.area = &TriggerBox("Area" + s, {0.0f, 6.0f, end * 33.5f}, {32.0f, 12.0f, 13.0f});
    corner.point_throw_gate = &kick;
    corner.goalKeeper = &endKeeper.gameObject();
    return corner;
  }

  /// The scorer and restart notice, hidden until the director shows it.
  GoalInTheMatch& MakeNotice(InGameState_Script& director) {
    eng::SceneObject& panel = runtime->CreateObject("Notice");
    panel.AddComponent<eng::Animator>().SetController("anim/notice");
    auto& notice = panel.AddComponent<GoalInTheMatch>();
    notice.textPlayerName = &runtime->CreateObject("Name", &panel.transform()).AddComponent<eng::Text>();
    notice.textGoalInTheMatch = &runtime->CreateObject("Count", &panel.transform()).AddComponent<eng::Text>();
    panel.SetActive(false);
    director.goalInTheMatch = &notice;
    return notice;
  }

  /// Puts the ball somewhere at once, at rest (physics follows at the next step).
  static void PlaceBall(Sphere& ball, glm::vec3 at) {
    eng::RigidBody* body = ball.body();
    body->SetPosition(at);
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
  }

  test::TempDir dataDir;

 private:
  /// A kinematic body without gravity and an upright capsule standing on the object's origin.
  static eng::CapsuleCollider& KinematicCapsule(eng::SceneObject& o, float radius, float height) {
    auto& body = o.AddComponent<eng::RigidBody>();
    body.SetKinematic(true);
    body.SetUseGravity(false);
    auto& capsule = o.AddComponent<eng::CapsuleCollider>();
    capsule.SetRadius(radius);
    capsule.SetHeight(height);
    capsule.SetCenter({0.0f, height / 2.0f, 0.0f});
    return capsule;
  }
};

/// The start of the line, goal and restart tests' worlds: the ground, a ball at rest on the centre spot, the
/// director, and the keepers of either end.
class PitchTest : public EnvironmentTest {
 protected:
  /// Makes the ground, the ball and the director (inside the world's Build).
  void MakePitch() {
    Ground();
    ball = &MakeBall({0.0f, kBallRadius, 0.0f});
    director = &MakeDirector(ball);
  }

  /// The keeper of an end (-1 the user's "GoalKeeper", +1 the computer's "GoalKeeper_Oponent") on its goal
  /// line, facing up the pitch.
  GoalKeeper_Script& MakeEndKeeper(float end, eng::SceneObject* centerField = nullptr) {
    return MakeKeeper(end > 0 ? "GoalKeeper_Oponent" : "GoalKeeper", {0.0f, 0.0f, end * 39.0f},
                      {0.0f, 0.0f, -end}, ball, centerField);
  }

  /// Builds the fixture's world again from nothing, for tables of cases that each need a fresh one.
  void Restage() {
    runtime.reset();
    SetUp();
  }

  Sphere* ball = nullptr;
  InGameState_Script* director = nullptr;
};

}  // namespace env_test
