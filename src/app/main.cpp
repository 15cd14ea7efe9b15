// The game's entry point: options, paths, settings and profile, the scenes, then a window or headless.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/ControlBindings.h"
#include "app/DesktopLoop.h"
#include "app/DevScene.h"
#include "app/Headless.h"
#include "app/Options.h"
#include "app/WebLoop.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Log.h"
#include "platform/core/Assets.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/UiLayout.h"
#include "data/DressDataScriptable.h"
#include "data/FootballTeamsDataScriptable.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "data/HandOver.h"
#include "scenes/BootScene.h"
#include "minigame/MiniGameLevels.h"
#include "scenes/Scenes.h"
#include "scenes/PageLayouts.h"
#include "sim/Autopilot.h"
#include "services/GoogleAdMobController.h"
#include "sim/Simulator.h"

namespace {

/// Reads every shipped catalogue, animator controller and sound recipe once, so a damaged asset stops
/// start-up with one message naming the file and the place of the fault instead of failing mid-match.
bool ValidateAssets(const std::string& assets, std::string& error) {
  namespace fs = std::filesystem;
  try {
    FootballTeamsDataScriptable::Shared();
    DressDataScriptable::Shared();
    MiniGameLevels::Shared();
    for (const auto& entry : fs::directory_iterator(fs::path(assets) / "anim"))
      if (entry.path().extension() == ".json") eng::AnimatorController::LoadFile(entry.path().string());
    for (const auto& entry : fs::directory_iterator(fs::path(assets) / "sounds"))
      if (entry.path().extension() == ".json") eng::AudioClip::Load(entry.path().stem().string());
    // Page layouts are built once into a throwaway runtime, which checks every member.
    if (fs::is_directory(fs::path(assets) / "ui")) {
      eng::Runtime scratch;
      for (const auto& entry : fs::directory_iterator(fs::path(assets) / "ui"))
        if (entry.path().extension() == ".json") eng::UiLayout::Build(scratch, "ui/" + entry.path().filename().string(), nullptr);
    }
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

/// A window starts with the boot (consent) scene; a headless run, with nobody to accept the terms, with the match.
std::string DefaultScene(bool windowed) {
  if (windowed && eng::Runtime::HasScene(kBootSceneName)) return kBootSceneName;
  if (eng::Runtime::HasScene("Football_Match")) return "Football_Match";
  return "Desktop_Showcase";
}

/// Until the menus hand over the countries, a match started from the command line needs two catalogue teams.
bool ChooseTeams(const AppOptions& options, std::string& error) {
  std::shared_ptr<const FootballTeamsDataScriptable> teams;
  try {
    teams = FootballTeamsDataScriptable::Shared();
  } catch (const eng::AssetError& e) {
    error = e.what();
    return false;
  }
  auto known = [&](const std::string& name) { return teams && teams->Find(name) != nullptr; };
  std::string home = options.homeTeam, away = options.awayTeam;
  if (home.empty()) {
    home = known("Brazil") ? "Brazil" : (teams && !teams->data.empty() ? teams->data.front().countryName : "");
    away = known("Spain") ? "Spain" : (teams && teams->data.size() > 1 ? teams->data[1].countryName : home);
  }
  for (const std::string* name : {&home, &away})
    if (!known(*name)) {
      error = "no team named '" + *name + "' in the catalogue";
      return false;
    }
  // --teams wins; otherwise countries already handed over (by a menu) stay.
  if (!options.homeTeam.empty() || MenuHandOver::playerCountry.empty() || MenuHandOver::opponentCountry.empty()) {
    MenuHandOver::playerCountry = home;
    MenuHandOver::opponentCountry = away;
  }
  if (MenuHandOver::matchType.empty()) MenuHandOver::matchType = "Quick";
  if (MenuHandOver::mode == 0) MenuHandOver::mode = 1;
  return true;
}

/// The desktop controls: keys and pad buttons press the HUD buttons of the match and the mini-game.
std::shared_ptr<ControlBindings> MatchControls() {
  auto c = std::make_shared<ControlBindings>();
  c->Bind(eng::Key::Space, "PassButton");
  c->Bind(eng::Key::LeftControl, "KickButton");
  const std::vector<std::string> pause{"PauseButton", "buttonPause"};  // the match's and the mini-game's
  c->Bind(eng::Key::Escape, pause);
  c->Bind(eng::Key::Escape, "buttonResume");
  c->Bind(eng::GamepadButton::South, "PassButton");
  c->Bind(eng::GamepadButton::West, "KickButton");
  c->Bind(eng::GamepadButton::East, "KickButton");
  c->Bind(eng::GamepadButton::Start, pause);
  c->Bind(eng::GamepadButton::Start, "buttonResume");
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  // The simulator reads its own options (its data directory is a fresh one unless given).
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--sim") return RunSimulator(argc, argv);

  if (const std::string error = CheckPathAndSettingFlags(argc, argv); !error.empty()) {
    std::fprintf(stderr, "soccer: %s\n%s", error.c_str(), UsageText(argv[0]).c_str());
    return 2;
  }
  eng::AppPaths::ConsumeArgs(argc, argv);
  const std::vector<std::string> overrides = eng::Settings::ConsumeArgs(argc, argv);
  const OptionsResult parsed = ParseOptions(argc, argv);
  if (!parsed.ok()) {
    std::fprintf(stderr, "soccer: %s\n%s", parsed.error.c_str(), UsageText(argv[0]).c_str());
    return 2;
  }
  const AppOptions& options = parsed.options;
  if (options.verbose) eng::SetLogEcho(true, true, true);
  if (options.help) {
    std::printf("%s", UsageText(argv[0]).c_str());
    return 0;
  }

  const std::string assets = eng::AppPaths::AssetsDir();
  const std::string dataDir = eng::AppPaths::DataDir();
  if (assets.empty()) {
    std::fprintf(stderr, "soccer: cannot find the assets folder (use --assets DIR or SOCCER_ASSETS)\n");
    return 1;
  }
  if (std::error_code e; !std::filesystem::is_directory(assets, e)) {
    std::fprintf(stderr, "soccer: the assets folder %s does not exist\n", assets.c_str());
    return 1;
  }
  try {
    eng::Settings::Load(assets, dataDir, overrides);
  } catch (const eng::AssetError& e) {
    std::fprintf(stderr, "soccer: %s\n", e.what());
    return 1;
  }

  if (std::string error; !ValidateAssets(assets, error)) {
    std::fprintf(stderr, "soccer: %s\n", error.c_str());
    return 1;
  }
  // Every page binds to its layout once here, so a wrong path stops the start, not the menu.
  if (const std::vector<std::string> faults = CheckPageLayouts(); !faults.empty()) {
    for (const std::string& fault : faults) std::fprintf(stderr, "soccer: %s\n", fault.c_str());
    return 1;
  }

  RegisterAllScenes();
  RegisterShowcaseScene();
  std::string why;
  const bool windowed = !options.headless && (WebAvailable() || DesktopAvailable(why));
  const std::string scene = options.scene.empty() ? DefaultScene(windowed) : options.scene;
  if (!eng::Runtime::HasScene(scene)) {
    std::fprintf(stderr, "soccer: no scene named '%s'\n", scene.c_str());
    return 2;
  }

  std::shared_ptr<eng::ScriptedInput> script;
  if (!options.scriptPath.empty()) {
    std::string text;
    try {
      text = eng::Assets::ReadFile(options.scriptPath);
    } catch (const eng::AssetError& e) {
      std::fprintf(stderr, "soccer: %s\n", e.what());
      return 2;
    }
    eng::ScriptedInput::ParseResult r = eng::ScriptedInput::Parse(text);
    if (!r.ok()) {
      std::fprintf(stderr, "soccer: %s: %s\n", options.scriptPath.c_str(), r.error.c_str());
      return 2;
    }
    script = r.script;
  }

  if (scene == "Football_Match" || (scene == kBootSceneName && SceneAfterBoot() == "Football_Match")) {
    std::string error;
    if (!ChooseTeams(options, error)) {
      std::fprintf(stderr, "soccer: %s\n", error.c_str());
      return 2;
    }
  }

  eng::PlayerPrefs::Open(dataDir);
  const std::shared_ptr<ControlBindings> controls = MatchControls();
  auto makeRuntime = [&] {
    eng::RuntimeConfig config;
    config.seed = options.seed;
    auto runtime = std::make_unique<eng::Runtime>(config);
    runtime->Get<eng::AnimationSystem>().SetAssetsDirectory(assets);
    auto& input = runtime->Get<eng::InputSystem>();
    input.AddSource(controls);
    if (script) eng::ScriptedInput::Run(*runtime, script);
    if (options.autopilot) {
      AutopilotConfig pilot;
      pilot.seed = options.seed;
      Autopilot::Attach(*runtime, pilot);
    }
    // A window gets the whole services layer whatever scene it starts with (the boot scene would make it too),
    // so toasts, promotions and ads work in a menu or match started by name; headless runs keep only the ads.
    if (windowed)
      BuildServicesObjects(*runtime);
    else
      AddAdServices(*runtime);
    return runtime;
  };

  int status = 0;
  if (!options.headless && !windowed) {
    std::fprintf(stderr, "soccer: %s; playing headless instead\n", why.c_str());
    AppOptions headless = options;
    headless.headless = true;
    auto runtime = makeRuntime();
    runtime->LoadScene(scene);
    status = RunHeadless(headless, *runtime);
  } else if (options.headless) {
    if (!options.screenshots.empty()) std::fprintf(stderr, "soccer: screenshots need a window; none taken\n");
    auto runtime = makeRuntime();
    runtime->LoadScene(scene);
    status = RunHeadless(options, *runtime);
  } else if (WebAvailable()) {
    // The page drives the frames from here on; the profile stays open for them.
    return RunWeb(options, scene, makeRuntime);
  } else {
    status = RunDesktop(options, scene, dataDir, makeRuntime);
  }
  eng::PlayerPrefs::Close();
  return status;
}
