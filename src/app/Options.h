// The game's command line: what to load, how to drive it (script, seed, fixed step), when to take screenshots
// and stop, and whether to open a window. AppPaths and Settings take their own flags out first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScreenshotRequest {
  double time = 0;   // seconds on the runtime's unscaled clock (the clock scripts use)
  std::string path;
  bool done = false;
};

struct AppOptions {
  std::string scene;                      // empty: the game's first scene
  std::string homeTeam, awayTeam;         // --teams HOME:AWAY, catalogue country names (empty: the defaults)
  std::string scriptPath;                 // timed input (ScriptedInput text form)
  std::vector<ScreenshotRequest> screenshots;
  int screenshotShrink = 1;               // --screenshot-scale: screenshots at 1/N of the window size
  double exitAfter = -1;                  // seconds on the unscaled clock; below 0: run until closed
  std::uint64_t seed = 1;
  bool seedGiven = false;
  bool headless = false;
  bool stats = false;                     // print the average frame time at exit
  bool verbose = false;                   // --verbose: the log's info lines go to standard error too
  bool fixedStep = false;                 // every display frame is 1/60 s whatever the wall clock says
  bool fullscreen = false;
  bool vsync = true;
  bool sound = true;
  int width = 1280;
  int height = 720;
  bool autopilot = false;                 // the simulator's autopilot plays the user's side
  /// --frame-time or --display-hz: every display frame is this long (0: not set); the game steps 1/60 s at a time.
  float frameTime = 0;
  bool help = false;
};

struct OptionsResult {
  AppOptions options;
  std::string error;  // empty when the command line was understood
  bool ok() const { return error.empty(); }
};

/// Checks the flags AppPaths and Settings take out (--data-dir, --assets, --set) before they do: a directory left
/// out or empty, or a setting without "KEY=", is a usage error, found before anything is opened or written.
/// The problem, or empty when there is none.
std::string CheckPathAndSettingFlags(int argc, char** argv);

/// Parses the arguments left after AppPaths and Settings took theirs (argv[0] is the program).
OptionsResult ParseOptions(int argc, char** argv);

/// The usage text, one option per line.
std::string UsageText(const char* program);
