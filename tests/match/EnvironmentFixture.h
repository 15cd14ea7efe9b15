// A small match fixture for the environment's tests: a fresh runtime and profile, a ground, a ball, the
// director on a main camera, and makers for keepers, field players and trigger volumes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "match/GoalKeeper_Script.h"
#include "match/InGameState_Script.h"
#include "match/Player_Script.h"
#include "match/Sphere.h"
#include "platform/anim/Animator.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PlayerPrefs.h"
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
    runtime = std::make_unique<eng::Runtime>(eng::RuntimeConfig{});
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
    auto& body = o.AddComponent<eng::RigidBody>();
    body.SetKinematic(true);
    body.SetUseGravity(false);
    auto& capsule = o.AddComponent<eng::CapsuleCollider>();
    capsule.SetRadius(kKeeperRadius);
    capsule.SetHeight(kKeeperHeight);
    capsule.SetCenter({0.0f, kKeeperHeight / 2.0f, 0.0f});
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
    auto& body = o.AddComponent<eng::RigidBody>();
    body.SetKinematic(true);
    body.SetUseGravity(false);
    auto& capsule = o.AddComponent<eng::CapsuleCollider>();
    capsule.SetRadius(0.3f);
    capsule.SetHeight(1.8f);
    capsule.SetCenter({0.0f, 0.9f, 0.0f});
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

  /// Puts the ball somewhere at once, at rest (physics follows at the next step).
  static void PlaceBall(Sphere& ball, glm::vec3 at) {
    eng::RigidBody* body = ball.body();
    body->SetPosition(at);
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
  }

  test::TempDir dataDir;
};

}  // namespace env_test
