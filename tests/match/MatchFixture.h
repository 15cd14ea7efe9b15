// The real "Football_Match" scene in a fresh runtime and a fresh profile folder, driven with a fixed frame time,
// plus helpers to stage situations (freeze players, hand over the ball) and an autopilot user.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/HandOver.h"
#include "match/GoalKeeper_Script.h"
#include "match/InGameState_Script.h"
#include "match/Player_Script.h"
#include "match/Sphere.h"
#include "platform/core/Runtime.h"
#include "platform/device/Analytics.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "scenes/FootballMatchScene.h"
#include "scenes/Scenes.h"
#include "support/TempDir.h"

namespace matchtest {

/// An exact binary fraction, so game time adds up without drift.
inline constexpr float kDt = 1.0f / 64.0f;

using State = Player_Script::Player_State;

class MatchFixture : public testing::Test {
 protected:
  void SetUp() override { Open(); }

  void TearDown() override {
    runtime.reset();
    eng::PlayerPrefs::Close();
    if (!errorsExpected) {
      // The restart's "Press Me" line is written at error level on purpose; nothing else may be.
      int unexpected = 0;
      for (const eng::LogEntry& e : log.entries())
        if (e.level == eng::LogLevel::Error && e.text != "Press Me") ++unexpected;
      EXPECT_EQ(unexpected, 0) << log.Text(eng::LogLevel::Error);
    }
  }

  /// Sets the hand-over fields as the menu would and loads the match scene.
  void Open(std::uint64_t seed = 7, std::string gameType = "") {
    eng::PlayerPrefs::Open(dir.path());
    MenuHandOver::mode = 1;
    MenuHandOver::playerCountry = "Germany";
    MenuHandOver::opponentCountry = "Brazil";
    MenuHandOver::matchType = "Quick";
    ModeSelectionHandOver::gameType = std::move(gameType);
    InGameState_Script::finalResult.clear();
    eng::Analytics::Clear();
    // Frames as the case gives them, each one step of the game (the cases count frames of their own length).
    runtime = std::make_unique<eng::Runtime>(eng::RuntimeConfig{.seed = seed, .logicStep = 0.0f});
    RegisterAllScenes();
    runtime->LoadScene(kFootballMatchScene);
  }

  /// Starts over with another seed or game type (a new runtime, the same profile folder).
  void Reopen(std::uint64_t seed, std::string gameType) {
    runtime.reset();
    eng::PlayerPrefs::Close();
    Open(seed, std::move(gameType));
  }

  void Frames(int n) { runtime->RunFrames(n, kDt); }
  void Seconds(float s) { runtime->RunFor(s, kDt); }
  double Now() const { return runtime->time().time; }

  /// Runs until the countdown is over.
  void UntilLive() {
    for (int i = 0; i < 2000 && !InGameState_Script::gameHasStated; ++i) Frames(1);
    ASSERT_TRUE(InGameState_Script::gameHasStated);
  }

  InGameState_Script& director() {
    auto* d = runtime->FindObjectOfType<InGameState_Script>();
    EXPECT_NE(d, nullptr);
    return *d;
  }
  Sphere& ball() {
    auto* b = runtime->FindObjectOfType<Sphere>();
    EXPECT_NE(b, nullptr);
    return *b;
  }
  eng::RigidBody& ballBody() { return *ball().body(); }

  std::vector<Player_Script*> Team(const char* tag) {
    std::vector<Player_Script*> out;
    for (eng::SceneObject* o : runtime->FindGameObjectsWithTag(tag)) out.push_back(o->GetComponent<Player_Script>());
    return out;
  }
  std::vector<Player_Script*> users() { return Team("PlayerTeam1"); }
  std::vector<Player_Script*> computers() { return Team("OponentTeam"); }

  /// Parks a player where it is: no handler moves it and the ball never selects it.
  static void Freeze(Player_Script& p, glm::vec3 at) {
    p.transform().SetPosition(at);
    p.state = State::THROW_BAND;
    p.timeToBeSelectable = 1e6f;
    p.temporallyUnselectable = true;
  }
  /// Freezes everybody (keepers parked too) far from the middle of the pitch, in rows.
  void FreezeEveryone() {
    int i = 0;
    for (Player_Script* p : users()) Freeze(*p, {-24.0f + 2.0f * static_cast<float>(i++), 0.0f, -30.0f});
    i = 0;
    for (Player_Script* p : computers()) Freeze(*p, {-24.0f + 2.0f * static_cast<float>(i++), 0.0f, 30.0f});
    for (const char* tag : {"GoalKeeper", "GoalKeeper_Oponent"})
      if (eng::SceneObject* k = runtime->FindWithTag(tag))
        if (auto* script = k->GetComponent<GoalKeeper_Script>()) script->state = GoalKeeper_Script::THROW_GATE;
  }
  static void Release(Player_Script& p, State s) {
    p.state = s;
    p.timeToBeSelectable = -1.0f;
    p.temporallyUnselectable = false;
  }
  /// Gives the ball to a player: carried from the next ball step on.
  void GiveBall(Player_Script& p) {
    ball().owner = &p.gameObject();
    ball().lastOwner = &p.gameObject();
    const eng::Transform& t = p.transform();
    ballBody().SetPosition(t.position() + t.forward() / 1.5f + t.up() / 5.0f);  // where the ball carries it
    ballBody().SetVelocity(glm::vec3(0.0f));
  }
  void PlaceBall(glm::vec3 at) {
    ball().owner.reset();
    ballBody().SetPosition(at);
    ballBody().SetVelocity(glm::vec3(0.0f));
    ballBody().SetAngularVelocity(glm::vec3(0.0f));
  }
  /// Sets the joystick axes through the gamepad stick (the joystick falls back to it when nothing drags).
  void Stick(glm::vec2 axes) { runtime->Get<eng::InputSystem>().SetGamepadStick(axes); }

  test::TempDir dir;
  eng::LogCapture log;
  std::unique_ptr<eng::Runtime> runtime;
  bool errorsExpected = false;
};

/// A scripted user that plays like a person: steers the selected player toward the ball, dribbles at the goal it
/// attacks, looks for a team-mate to pass to after a while, shoots once close, and now and then lets go of the
/// stick for a moment. It feeds the input system at the start of every frame.
class Autopilot : public eng::InputSource {
 public:
  explicit Autopilot(eng::Runtime& rt) : rt_(rt) {}

  void Feed(eng::InputSystem& input) override {
    ++frame_;
    Sphere* ball = rt_.FindObjectOfType<Sphere>();
    eng::SceneObject* cam = rt_.FindWithTag("MainCamera");
    if (!ball || !cam) return;
    eng::SceneObject* selected = ball->inputPlayer.get();
    eng::SceneObject* owner = ball->owner.get();
    const bool resting = frame_ % 640 >= 480;  // 2.5 s off the stick in every 10 s
    glm::vec3 want(0.0f);
    bool pass = false;
    bool shoot = false;
    if (selected && selected->CompareTag("PlayerTeam1") && !resting) {
      const glm::vec3 at = selected->transform().position();
      if (owner == selected) {
        ++carried_;
        const glm::vec3 goal(0.0f, 0.0f, 40.0f);
        want = goal - at;
        shoot = glm::length(goal - at) < 22.0f;
        if (!shoot && carried_ > 40) {
          if (AheadMate(*selected) && Free(*selected)) {
            pass = true;
          } else if (const eng::SceneObject* mate = NearestMateUpField(*selected)) {
            want = mate->transform().position() - at;  // turn toward someone to pass to
          }
        }
      } else {
        carried_ = 0;
        want = ball->transform().position() - at;
      }
    }
    const glm::vec3 r = cam->transform().right();
    const glm::vec3 f = cam->transform().forward();
    glm::vec2 axes(want.x * r.x + want.z * r.z, want.x * f.x + want.z * f.z);
    const float length = std::sqrt(axes.x * axes.x + axes.y * axes.y);
    axes = length > 1e-3f ? axes / length : glm::vec2(0.0f);
    input.SetGamepadStick(axes);
    if (pass != spaceHeld_) {
      input.PushKey(eng::Key::Space, pass);
      spaceHeld_ = pass;
      if (pass) ++passRequests;
    }
    // A shot is the release of Left Control.
    if (shoot && !controlHeld_) {
      input.PushKey(eng::Key::LeftControl, true);
      controlHeld_ = true;
    } else if (controlHeld_) {
      input.PushKey(eng::Key::LeftControl, false);
      controlHeld_ = false;
      ++shotRequests;
    }
  }

  int passRequests = 0;
  int shotRequests = 0;

 private:
  bool AheadMate(const eng::SceneObject& me) const {
    for (eng::SceneObject* o : rt_.FindGameObjectsWithTag("PlayerTeam1")) {
      if (o == &me) continue;
      const glm::vec3 local = me.transform().InverseTransformPoint(o->transform().position());
      if (local.z > 2.0f && std::fabs(local.x) < 3.0f && glm::length(local) < 12.0f) return true;
    }
    return false;
  }
  /// No computer player close enough to cut the pass out at once.
  bool Free(const eng::SceneObject& me) const {
    for (eng::SceneObject* o : rt_.FindGameObjectsWithTag("OponentTeam"))
      if (glm::length(o->transform().position() - me.transform().position()) < 4.0f) return false;
    return true;
  }
  const eng::SceneObject* NearestMateUpField(const eng::SceneObject& me) const {
    const eng::SceneObject* best = nullptr;
    float bestDistance = 14.0f;
    for (eng::SceneObject* o : rt_.FindGameObjectsWithTag("PlayerTeam1")) {
      if (o == &me || o->transform().position().z <= me.transform().position().z) continue;
      const float d = glm::length(o->transform().position() - me.transform().position());
      if (d < bestDistance) {
        best = o;
        bestDistance = d;
      }
    }
    return best;
  }

  eng::Runtime& rt_;
  long frame_ = 0;
  int carried_ = 0;
  bool spaceHeld_ = false;
  bool controlHeld_ = false;
};

}  // namespace matchtest
