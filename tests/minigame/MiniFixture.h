// The real "FootballMini" scene in a fresh runtime and a fresh profile folder, with helpers that close the
// level-goal page, wait for a ball and draw a swipe over the ground through the input layer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/GameData.h"
#include "match/Goal_Trigger.h"
#include "minigame/FootballMini.h"
#include "minigame/FootballMiniLevelManager.h"
#include "minigame/PracticePage.h"
#include "minigame/TimeUpPage.h"
#include "platform/core/Runtime.h"
#include "platform/device/Analytics.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/FootballMiniScene.h"
#include "scenes/Scenes.h"
#include "support/TempDir.h"

namespace minitest {

/// An exact binary fraction, so game time adds up without drift.
inline constexpr float kDt = 1.0f / 64.0f;

class MiniFixture : public testing::Test {
 protected:
  void SetUp() override {
    eng::PlayerPrefs::Open(dir.path());
    eng::Analytics::Clear();
  }

  void TearDown() override {
    runtime.reset();
    Goal_Trigger::ClearGoalHandler();
    eng::PlayerPrefs::Close();
    if (!errorsExpected) {
      EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << log.Text(eng::LogLevel::Error);
    }
  }

  /// Stores the level (0: leave the profile alone) and loads the scene in a new runtime.
  void Open(int level = 0, std::uint64_t seed = 3) {
    runtime.reset();
    if (level > 0) GameData::SetLevel(level);
    // Frames as the case gives them, each one step of the game (the cases count frames of their own length).
    runtime = std::make_unique<eng::Runtime>(eng::RuntimeConfig{.seed = seed, .logicStep = 0.0f});
    RegisterAllScenes();
    runtime->LoadScene(kFootballMiniScene);
    Frames(1);
  }

  FootballMini& mini() { return *FootballMini::intance; }
  FootballMiniLevelManager& level() { return *mini().currentLevel; }
  void Frames(int n) { runtime->RunFrames(n, kDt); }
  void Seconds(float s) { runtime->RunFor(s, kDt); }

  /// Runs frames until the predicate holds or the seconds are up; true if it came to hold.
  template <class P>
  bool Until(P predicate, float seconds = 30.0f) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      if (predicate()) return true;
      Frames(1);
    }
    return predicate();
  }

  /// Presses and releases pointer 0 on the button through the real hit testing (so the click runs inside a
  /// frame, as a player's does).
  void Tap(const eng::Ref<eng::Button>& button) {
    ASSERT_TRUE(button);
    const glm::vec2 at = button->GetComponent<eng::RectTransform>()->ScreenRect().center();
    auto& input = runtime->Get<eng::InputSystem>();
    input.PushPointer(0, at, true);
    Frames(1);
    input.PushPointer(0, at, false);
    Frames(1);
  }

  void CloseTargetPage() { Tap(mini().buttonTargetPageOk); }

  /// Waits until a ball waits for a shot.
  void UntilBall() { ASSERT_TRUE(Until([&] { return mini().allowSwipe; })); }

  glm::vec2 ScreenOf(glm::vec3 world) const {
    const glm::vec3 s = eng::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }

  /// Drags pointer 0 over the ground through the given ground points, `steps` frames per leg, holds still on
  /// the last one for `dwell` frames (0: a flick) and releases there.
  void Swipe(const std::vector<glm::vec3>& ground, int steps = 8, int dwell = 0) {
    auto& input = runtime->Get<eng::InputSystem>();
    input.PushPointer(0, ScreenOf(ground.front()), true);
    Frames(1);
    for (size_t leg = 1; leg < ground.size(); ++leg) {
      for (int i = 1; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        input.PushPointerMove(0, ScreenOf(glm::mix(ground[leg - 1], ground[leg], f)));
        Frames(1);
      }
    }
    Frames(dwell);
    input.PushPointer(0, ScreenOf(ground.back()), false);
    Frames(1);
  }

  /// The ground point under a screen point (through the real camera and colliders).
  glm::vec3 GroundAt(glm::vec2 screen) const {
    const eng::Ray ray = eng::Camera::main()->ScreenPointToRay(screen);
    eng::RaycastHit hit;
    EXPECT_TRUE(eng::Physics::Raycast(ray.origin, ray.direction, hit, 100.0f));
    return {hit.point.x, 0.0f, hit.point.z};
  }

  bool PracticeShown() { return mini().practicePage->gameObject().activeSelf(); }
  bool TimeUpShown() { return mini().timeUpPage->gameObject().activeSelf(); }

  test::TempDir dir;
  eng::LogCapture log;
  std::unique_ptr<eng::Runtime> runtime;
  bool errorsExpected = false;
};

}  // namespace minitest
