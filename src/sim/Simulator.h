// The headless match simulator behind "play --sim": runs full matches with the autopilot (or recorded
// inputs) as fast as the CPU allows and reports each match's score, events and speed, as text or JSON lines.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

struct SimulatorOptions {
  int matches = 1;
  std::int64_t seed = 1;           ///< match i (from 0) runs with seed + i
  std::string difficulty = "beginner";
  std::string you;                 ///< empty: the catalogue's first team
  std::string opponent;            ///< empty: the catalogue's second team
  int clockSeconds = 0;            ///< from --clock MINUTES; 0 keeps the scene's setting
  float frameTime = 1.0f / 60.0f;
  bool json = false;
  std::string recordPath;          ///< --record FILE: write the match's inputs there
  std::string replayPath;          ///< --replay FILE: play these inputs instead of the autopilot
  std::string dataDir;             ///< empty: a fresh temporary directory, removed afterwards
  std::string assetsDir;           ///< empty: found as the game finds it
  bool help = false;
  bool minigame = false;           ///< --minigame: play shooting mini-game levels instead of matches
  int levels = 6;                  ///< --levels N: mini-game scene visits to play
  std::string player;              ///< --player casual|fast: a human-like mini-game player; empty: the autopilot
  int level = 0;                   ///< --level L: every mini-game visit plays level L; 0: the stored level

  // Which of the match settings were given on the command line (a replay file's header fills the others).
  bool seedGiven = false, difficultyGiven = false, youGiven = false, opponentGiven = false, clockGiven = false,
       frameTimeGiven = false;
};

/// The usage text printed for --help and after a usage error.
std::string SimulatorUsage();

/// Reads the options (argv[0] is the program; a "--sim" word is skipped). False with a message on a usage error.
bool ParseSimulatorOptions(int argc, char** argv, SimulatorOptions& options, std::string& error);

/// Runs the matches and writes the report to out (problems to err). Returns 0 when every match reached its
/// result page soundly, 1 when one did not or a file could not be used, 2 on a usage error.
int RunSimulator(SimulatorOptions options, std::ostream& out, std::ostream& err);

/// The command-line entry: parses, then runs with standard output and error. Usage errors return 2.
int RunSimulator(int argc, char** argv);
