// The real `soccer` binary, end to end: a scripted match in a window under Xvfb with Mesa's software OpenGL,
// judged by pixel statistics of its screenshots in the regions where the HUD puts things; and the command line
// paths that need no display (usage errors, the headless fallback).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/HandOver.h"
#include "match/InGameState_Script.h"
#include "platform/core/Runtime.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Texture.h"
#include "scenes/Scenes.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

namespace {

using test::Shot;

struct ProcessRun {
  int exitCode = -1;
  std::string out, err;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Runs a program with extra environment (an empty value unsets the variable), capturing its output.
ProcessRun RunProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
               const test::TempDir& dir) {
  const std::string out = dir.File("stdout.txt"), err = dir.File("stderr.txt");
  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto& [k, v] : env) {
      if (v.empty()) unsetenv(k.c_str());
      else setenv(k.c_str(), v.c_str(), 1);
    }
    if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  ProcessRun r;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  r.out = ReadAll(out);
  r.err = ReadAll(err);
  return r;
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "";
  size_t start = 0;
  while (start <= p.size()) {
    const size_t end = p.find(':', start);
    const std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

/// The environment every run of the game gets: its assets, a fresh profile, and no leak report from the GL
/// driver and the desktop bus, which keep a few blocks until exit that the leak checker cannot name.
std::map<std::string, std::string> GameEnv(const test::TempDir& dir) {
  return {{"SOCCER_ASSETS", SOCCER_ASSETS_DIR},
          {"SOCCER_DATA_DIR", dir.File("data")},
          {"LIBGL_ALWAYS_SOFTWARE", "1"},
          {"ASAN_OPTIONS", "detect_leaks=0"},
          {"SDL_AUDIODRIVER", "dummy"}};
}


bool Green(float r, float g, float b) { return g > r + 25 && g > b + 25; }
bool Bright(float r, float g, float b) { return r > 200 && g > 200 && b > 200; }
bool BrazilYellow(float r, float g, float b) { return r > 160 && g > 130 && b < 90 && r - b > 100; }
bool SpainRed(float r, float g, float b) { return r > 100 && g < 60 && b < 70 && r > 2.2f * g; }

/// Where the match HUD lies on a 1280 x 720 screen, read from the real scene so the test follows its layout.
struct Hud {
  std::map<std::string, eng::Rect> rects;
  eng::Rect operator[](const std::string& name) const { return rects.at(name); }
};

Hud ReadHud() {
  MenuHandOver::playerCountry = "Brazil";
  MenuHandOver::opponentCountry = "Spain";
  RegisterAllScenes();
  eng::Runtime rt;
  rt.LoadScene("Football_Match");
  rt.RunFrames(1);
  Hud hud;
  if (InGameState_Script* director = InGameState_Script::instance.get(); director && director->pausePage)
    director->pausePage->SetActive(true);  // to measure its title; this runtime is thrown away
  for (const char* name : {"FlagYou", "FlagOpponent", "ScoreYou", "ScoreOpponent", "Timer", "PassButton", "KickButton",
                           "PauseButton", "UjoyStick", "GoalInTheMatch", "PauseTitle", "buttonResume"}) {
    eng::SceneObject* o = rt.Find(name);
    if (auto* rect = o ? o->GetComponent<eng::RectTransform>() : nullptr) hud.rects[name] = rect->ScreenRect();
  }
  return hud;
}

TEST(EndToEnd, AScriptedMatchPlaysInAWindow) {
  if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  const Hud hud = ReadHud();
  for (const char* name : {"ScoreYou", "ScoreOpponent", "Timer", "PassButton", "KickButton", "PauseButton",
                           "UjoyStick", "PauseTitle", "FlagYou", "FlagOpponent"})
    ASSERT_TRUE(hud.rects.count(name)) << "the match HUD has no " << name;

  test::TempDir dir;
  // Through the countdown, steer, pass, run on and shoot, then pause and resume with the keyboard.
  const std::string script = dir.Write("match.txt",
                                       "6.0 joystick 0 1\n"
                                       "8.0 joystick 0.4 1\n"
                                       "9.0 tap PassButton\n"
                                       "10.0 joystick 0 1\n"
                                       "11.0 key down LeftControl\n"
                                       "11.4 key up LeftControl\n"
                                       "12.0 joystick release\n"
                                       "12.5 key tap Escape   # pause\n"
                                       "14.0 key tap Escape   # and resume\n");
  const std::string countdown = dir.File("countdown.png"), playing = dir.File("playing.png");
  // The captions 3, 2, 1 and GO grow through many sizes while the score is on screen; just after GO the score
  // is drawn with nothing else changing text.
  const std::string growing[] = {dir.File("count1.png"), dir.File("count2.png"), dir.File("count3.png")};
  const std::string settled = dir.File("settled.png");
  const std::string paused = dir.File("paused.png"), resumed = dir.File("resumed.png");
  // Sound goes to SDL's dummy device (see GameEnv), so the mixing thread runs as it would on a desktop.
  const ProcessRun run = RunProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", SOCCER_GAME_BINARY, "--scene",
                              "Football_Match", "--fixed-step", "--stats", "--seed", "7", "--script", script, "--screenshot", "2.5:" + countdown,
                              "--screenshot", "10.5:" + playing, "--screenshot", "13.5:" + paused, "--screenshot",
                              "15.5:" + resumed, "--screenshot", "1.3:" + growing[0], "--screenshot",
                              "3.2:" + growing[1], "--screenshot", "4.1:" + growing[2], "--screenshot",
                              "5.6:" + settled, "--exit-after", "16"},
                             GameEnv(dir), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("OpenGL error"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("ms per frame"), std::string::npos) << run.out;
  // The statistics line counts the draw calls: the whole frame (stadium, 22 figures, nets, HUD) in at most 60.
  const size_t most = run.out.find("draw calls per frame (most ");
  ASSERT_NE(most, std::string::npos) << run.out;
  const int mostDrawCalls = std::atoi(run.out.c_str() + most + std::string("draw calls per frame (most ").size());
  EXPECT_GT(mostDrawCalls, 0);
  EXPECT_LE(mostDrawCalls, 60);

  // The score digits (and the white pause icon) during the countdown are the same pixels as the same HUD drawn
  // alone after it: no glyph of another atlas ever stands in for them.
  const Shot alone(settled);
  ASSERT_TRUE(alone.ok());
  for (const std::string& path : growing) {
    const Shot during(path);
    ASSERT_TRUE(during.ok()) << path;
    for (const char* box : {"ScoreYou", "ScoreOpponent", "PauseButton"}) {
      const int digit = alone.Count(hud[box], Bright);
      EXPECT_GT(digit, 15) << box;
      EXPECT_LE(during.Differ(alone, hud[box], Bright), digit / 20) << box << " in " << path;
    }
  }

  const Shot shot(playing);
  ASSERT_TRUE(shot.ok());
  ASSERT_EQ(shot.width(), 1280);
  ASSERT_EQ(shot.height(), 720);
  const eng::Rect centre{1280 * 0.3f, 720 * 0.3f, 1280 * 0.4f, 720 * 0.4f};
  const eng::Rect all{0, 0, 1280, 720};
  std::vector<eng::Rect> hudRects;
  for (const auto& [name, rect] : hud.rects)
    if (std::string(name) != "PauseTitle" && std::string(name) != "buttonResume") hudRects.push_back(rect);

  // The pitch fills the middle of the view.
  EXPECT_GT(shot.Share(centre, Green), 0.6f);
  // Both squads are on it in their kits: yellow Brazil and red Spain, outside the HUD (whose flags share the colours).
  EXPECT_GT(shot.Count(all, BrazilYellow, hudRects), 300);
  EXPECT_GT(shot.Count(all, SpainRed, hudRects), 300);
  // The score and the clock are written in their boxes.
  EXPECT_GT(shot.Count(hud["ScoreYou"], Bright), 15);
  EXPECT_GT(shot.Count(hud["ScoreOpponent"], Bright), 15);
  EXPECT_GT(shot.Count(hud["Timer"], Bright), 30);
  // The flags show in their images.
  EXPECT_GT(shot.Count(hud["FlagYou"], BrazilYellow), 100);
  EXPECT_GT(shot.Count(hud["FlagOpponent"], SpainRed), 100);

  // During the countdown the pitch is there and the clock is not running yet (no text in its box).
  const Shot before(countdown);
  ASSERT_TRUE(before.ok());
  EXPECT_GT(before.Share(centre, Green), 0.5f);
  EXPECT_LT(before.Count(hud["Timer"], Bright), shot.Count(hud["Timer"], Bright));

  // Escape paused the match: the page darkens the view and says so; the second Escape resumed it.
  const Shot pause(paused), after(resumed);
  ASSERT_TRUE(pause.ok());
  ASSERT_TRUE(after.ok());
  EXPECT_GT(pause.Count(hud["PauseTitle"], Bright), 100);
  EXPECT_LT(pause.Brightness(centre), 0.7f * shot.Brightness(centre));
  EXPECT_GT(after.Brightness(centre), 0.85f * shot.Brightness(centre));
  EXPECT_LT(after.Count(hud["PauseTitle"], Bright), pause.Count(hud["PauseTitle"], Bright) / 4);
  EXPECT_GT(after.Share(centre, Green), 0.6f);
}

TEST(EndToEnd, TheScreenFollowsATallWindow) {
  if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
  test::TempDir dir;
  const std::string png = dir.File("portrait.png");
  const ProcessRun run = RunProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", SOCCER_GAME_BINARY, "--scene",
                                     "Desktop_Showcase", "--size", "540x960", "--fixed-step", "--mute", "--screenshot",
                                     "0.5:" + png, "--exit-after", "0.5"},
                                    GameEnv(dir), dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Shot shot(png);
  ASSERT_TRUE(shot.ok());
  EXPECT_EQ(shot.width(), 540);
  EXPECT_EQ(shot.height(), 960);
  // The showcase's score panel is anchored to the top centre of the screen, whatever its shape.
  EXPECT_GT(shot.Count({120, 890, 300, 60}, Bright), 100);
  EXPECT_LT(shot.Count({120, 700, 300, 60}, Bright), 20);
  EXPECT_GT(shot.Share({100, 250, 340, 200}, Green), 0.5f);
}

TEST(EndToEnd, UnknownOptionsGetTheUsageAndCode2) {
  test::TempDir dir;
  const ProcessRun run = RunProgram({SOCCER_GAME_BINARY, "--headless", "--frobnicate"}, GameEnv(dir), dir);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("unknown option '--frobnicate'"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("usage:"), std::string::npos);
  const ProcessRun bad = RunProgram({SOCCER_GAME_BINARY, "--headless", "--teams", "Brazil:Atlantis"}, GameEnv(dir), dir);
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("Atlantis"), std::string::npos) << bad.err;
  // A data directory left out plays on nobody's profile: nothing is made, neither there nor in the home folder.
  auto env = GameEnv(dir);
  env["SOCCER_DATA_DIR"] = "";
  env["XDG_DATA_HOME"] = "";
  env["HOME"] = dir.File("home");
  const ProcessRun noDir = RunProgram({SOCCER_GAME_BINARY, "--headless", "--data-dir"}, env, dir);
  EXPECT_EQ(noDir.exitCode, 2);
  EXPECT_NE(noDir.err.find("--data-dir needs a directory"), std::string::npos) << noDir.err;
  EXPECT_NE(noDir.err.find("usage:"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.File("home")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("data")));
}

TEST(EndToEnd, VerboseShowsTheInfoLinesAndAMissingAssetsFolderSaysSo) {
  test::TempDir dir;
  // The consent scene's services write info lines as they start; nothing listens on port 1.
  const std::vector<std::string> boot = {SOCCER_GAME_BINARY, "--headless", "--scene", "Boot", "--exit-after", "0.5",
                                         "--set", "serverFolderUrl=http://127.0.0.1:1/orvo/"};
  std::vector<std::string> verbose = boot;
  verbose.push_back("--verbose");
  const ProcessRun loud = RunProgram(verbose, GameEnv(dir), dir);
  EXPECT_EQ(loud.exitCode, 0) << loud.err;
  EXPECT_NE(loud.err.find("\nResponse:"), std::string::npos) << loud.err;
  const ProcessRun quiet = RunProgram(boot, GameEnv(dir), dir);
  EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.err.find("Response:"), std::string::npos) << quiet.err;
  EXPECT_NE(quiet.err.find("warning: "), std::string::npos) << "warnings show either way: " << quiet.err;

  const ProcessRun flag = RunProgram({SOCCER_GAME_BINARY, "--headless", "--assets", dir.File("none")}, GameEnv(dir), dir);
  EXPECT_EQ(flag.exitCode, 2);
  EXPECT_NE(flag.err.find("--assets " + dir.File("none") + ": no such directory"), std::string::npos) << flag.err;
  auto env = GameEnv(dir);
  env["SOCCER_ASSETS"] = dir.File("none");
  const ProcessRun variable = RunProgram({SOCCER_GAME_BINARY, "--headless"}, env, dir);
  EXPECT_EQ(variable.exitCode, 1);
  EXPECT_NE(variable.err.find("the assets folder " + dir.File("none") + " does not exist"), std::string::npos)
      << variable.err;
  EXPECT_EQ(variable.err.find("settings.json"), std::string::npos) << variable.err;
}

TEST(EndToEnd, WithoutADisplayTheGamePlaysOneMatchHeadless) {
  test::TempDir dir;
  auto env = GameEnv(dir);
  env["DISPLAY"] = "";
  env["WAYLAND_DISPLAY"] = "";
  env["ASAN_OPTIONS"] = "detect_leaks=1";  // no window, no GL driver: every block must be ours and freed
  const ProcessRun run = RunProgram({SOCCER_GAME_BINARY, "--screenshot", "1:" + dir.File("x.png")}, env, dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("playing headless"), std::string::npos) << run.err;
  // One match to full time, then its summary line: "Football_Match after 184.0 s: 0 - 1, lose".
  double seconds = 0;
  int home = -1, away = -1;
  char result[16] = {};
  ASSERT_EQ(std::sscanf(run.out.c_str(), "Football_Match after %lf s: %d - %d, %15s", &seconds, &home, &away, result), 4)
      << run.out;
  EXPECT_GT(seconds, 60);
  EXPECT_GE(home, 0);
  EXPECT_GE(away, 0);
  const std::string expected = home > away ? "win" : home < away ? "lose" : "draw";
  EXPECT_EQ(result, expected);
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.png")));
  // The profile went to the data directory it was given.
  EXPECT_TRUE(std::filesystem::exists(dir.File("data/profile.sqlite")));
}

}  // namespace
