// The real "Menu" and "Football_Match" scenes in a fresh runtime and profile folder, driven frame by frame
// with taps through the real hit testing, as a player's fingers would press the named buttons.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/HandOver.h"
#include "data/WorldCupDataScriptable.h"
#include "match/InGameState_Script.h"
#include "menus/Menu.h"
#include "menus/MenuWF.h"
#include "menus/StorePage.h"
#include "menus/WorldCupSelection.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/device/Analytics.h"
#include "platform/device/Application.h"
#include "platform/device/Haptics.h"
#include "platform/device/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"
#include "scenes/Scenes.h"
#include "services/OrvoBridge.h"
#include "support/TempDir.h"

namespace menutest {

inline constexpr float kDt = 1.0f / 64.0f;

class MenuFixture : public testing::Test {
 protected:
  void SetUp() override {
    eng::PlayerPrefs::Open(dir.path());
    // A new run of the application: every class-level field as it starts.
    MenuHandOver::mode = 0;
    MenuHandOver::playerCountry.clear();
    MenuHandOver::opponentCountry.clear();
    MenuHandOver::matchType.clear();
    ModeSelectionHandOver::gameType.clear();
    MenuWF::matchType.clear();
    Menu::rateCount = 0;
    WorldCupSelection::worldCup = 1;
    WorldCupDataScriptable::Shared() = {};
    StorePage::currentFreeCount = 0;
    InGameState_Script::finalResult.clear();
    OrvoBridge::ResetForNewRun();
    eng::Analytics::Clear();
    eng::Application::ClearQuit();
    eng::Settings::Clear();
    eng::Settings::Set("matchMinutes", "0");
    eng::Settings::Set("matchSeconds", "2");
    eng::Screen::SetSize(1280, 720);
    RegisterAllScenes();
  }

  void TearDown() override {
    runtime.reset();
    eng::PlayerPrefs::Close();
    eng::Settings::Clear();
    eng::AudioListener::SetVolume(1.0f);
    int unexpected = 0;
    for (const eng::LogEntry& e : log.entries())
      if (e.level == eng::LogLevel::Error && e.text != "Press Me") ++unexpected;
    EXPECT_EQ(unexpected, 0) << log.Text(eng::LogLevel::Error);
  }

  void Load(const std::string& scene, std::uint64_t seed = 3) {
    // Frames as the case gives them, each one step of the game (the cases count frames of their own length).
    if (!runtime) runtime = std::make_unique<eng::Runtime>(eng::RuntimeConfig{.seed = seed, .logicStep = 0.0f});
    runtime->LoadScene(scene);
    Frames(1);
  }
  /// A profile that already has a country (a later visit).
  void WithCountry(const std::string& country = "Brazil") { eng::PlayerPrefs::SetString("PlayerCountry", country); }

  void Frames(int n) { runtime->RunFrames(n, kDt); }
  void Seconds(float s) { runtime->RunFor(s, kDt); }

  /// The active object of that name, or a path below it ("buttonSound/img").
  eng::SceneObject* Find(const std::string& path) const {
    const size_t slash = path.find('/');
    eng::SceneObject* first = runtime->Find(path.substr(0, slash));
    if (!first || slash == std::string::npos) return first;
    eng::SceneObject* below = eng::UiLayout::Find(*first, path.substr(slash + 1));
    return below && below->activeInHierarchy() ? below : nullptr;
  }
  bool Shown(const std::string& name) const { return Find(name) != nullptr; }

  /// A finger down and up on the centre of the named active object, then one frame.
  void Tap(const std::string& name) {
    eng::SceneObject* o = Find(name);
    ASSERT_NE(o, nullptr) << "no active " << name << " in " << runtime->activeScene();
    const glm::vec2 at = o->GetComponent<eng::RectTransform>()->ScreenRect().center();
    auto& input = runtime->Get<eng::InputSystem>();
    input.PushPointer(0, at, true);
    input.PushPointer(0, at, false);
    Frames(1);
  }
  void Key(eng::Key key) {
    auto& input = runtime->Get<eng::InputSystem>();
    input.PushKey(key, true);
    input.PushKey(key, false);
    Frames(1);
  }

  /// Frames until the scene is the named one (at most the given seconds).
  bool Until(const std::string& scene, float seconds = 10.0f) {
    for (float t = 0; t < seconds && runtime->activeScene() != scene; t += kDt) Frames(1);
    return runtime->activeScene() == scene;
  }

  /// Frames until the next scene load after `loads` (at most the given seconds).
  bool UntilLoad(int loads, float seconds) {
    for (float t = 0; t < seconds && runtime->sceneLoads() <= loads; t += kDt) Frames(1);
    return runtime->sceneLoads() > loads;
  }

  /// Plays the loaded match to full time with the given score and waits for the result page.
  void FinishMatch(int yours, int theirs) {
    ASSERT_EQ(runtime->activeScene(), "Football_Match");
    eng::Ref<InGameState_Script> director = InGameState_Script::instance;
    ASSERT_TRUE(director);
    for (int i = 0; i < 2000 && !InGameState_Script::gameHasStated; ++i) Frames(1);
    ASSERT_TRUE(director);
    director->score_eq1 = yours;
    director->score_eq2 = theirs;
    for (int i = 0; i < 2000 && !Shown("ResultPage"); ++i) Frames(1);
    ASSERT_TRUE(Shown("ResultPage"));
    Frames(1);
  }

  int Int(const char* key, int def = 0) const { return eng::PlayerPrefs::GetInt(key, def); }
  std::string Str(const std::string& key) const { return eng::PlayerPrefs::GetString(key, ""); }

  test::TempDir dir;
  eng::LogCapture log;
  std::unique_ptr<eng::Runtime> runtime;
};

}  // namespace menutest
