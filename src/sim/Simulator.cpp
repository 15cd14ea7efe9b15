/*
 * Runs whole matches without a player and reports them as text or JSON lines, or hands over to the
 * mini-game's levels. The command line becomes a SimulatorOptions, which a replay file's header
 * may complete before the teams are checked. RunSimulator then opens a profile, normally a scratch
 * one, plays each match through its own MatchRun and turns the result into a MatchLine that is
 * added to the TotalLine. Settings, preferences and log echo are process-wide: they are set up
 * before the first match and the last two are put back before a normal return. The scratch
 * directory outlives the open preferences.
 */
#include "sim/Simulator.h"

#include <stdlib.h>
#include <unistd.h>

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <system_error>

#include "platform/core/AppPaths.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/serial/Json.h"
#include "sim/Autopilot.h"
#include "sim/MatchRun.h"
#include "sim/MiniGameSimulator.h"
#include "sim/ScriptText.h"

namespace {

/// Recordings hold a line per input change; an hour of play stays well under this.
constexpr std::size_t kMaxRecordingBytes = 64u * 1024 * 1024;

// ------------------------------------------------------------------------------------------------ report lines

/// What a match line and the total line both count, in the order both write it.
struct Tally {
  int goals_you = 0, goals_opp = 0;
  int throw_ins = 0, corners = 0, goal_kicks = 0, catches = 0;
  int tackles = 0, tackles_you = 0, tackles_opp = 0;
  // A share from 0 to 1, not a percentage; an even 0.5 stands for no possession measured.
  double possession_you = 0.5;
  int frames = 0;
  double game_seconds = 0, wall_seconds = 0, realtime_factor = 0;

  template <class V>
  void Fields(V& v) {
    v("goals_you", goals_you);
    v("goals_opp", goals_opp);
    v("throw_ins", throw_ins);
    v("corners", corners);
    v("goal_kicks", goal_kicks);
    v("catches", catches);
    v("tackles", tackles);
    v("tackles_you", tackles_you);
    v("tackles_opp", tackles_opp);
    v("possession_you", possession_you);
    v("frames", frames);
    v("game_seconds", game_seconds);
    v("wall_seconds", wall_seconds);
    v("realtime_factor", realtime_factor);
  }

  /// Adds a match's counts; possession and the real-time factor are ratios, worked out by the caller.
  void Add(const Tally& m) {
    goals_you += m.goals_you;
    goals_opp += m.goals_opp;
    throw_ins += m.throw_ins;
    corners += m.corners;
    goal_kicks += m.goal_kicks;
    catches += m.catches;
    tackles += m.tackles;
    tackles_you += m.tackles_you;
    tackles_opp += m.tackles_opp;
    frames += m.frames;
    game_seconds += m.game_seconds;
    wall_seconds += m.wall_seconds;
  }
};

/// One match as a JSON line.
struct MatchLine : Tally {
  // Counted from 1 for the reader, while the seed is the first seed plus a count from 0: with
  // --seed 5, match 1 has seed 5 and match 2 has seed 6.
  int match = 0;
  int seed = 0;
  std::string difficulty, you, opponent;
  int score_you = 0, score_opp = 0;
  std::string result;
  bool finished = false;
  int faults = 0;
  std::string state_hash;  // the running hash of the match state: equal for two runs that played alike

  template <class V>
  void Fields(V& v) {
    v("match", match);
    v("seed", seed);
    v("difficulty", difficulty);
    v("you", you);
    v("opponent", opponent);
    v("score_you", score_you);
    v("score_opp", score_opp);
    v("result", result);
    // Named in full because this struct's Fields hides the base's; a plain call would recurse. Its
    // place puts the shared counts between the result and the finished flag.
    Tally::Fields(v);
    v("finished", finished);
    v("faults", faults);
    v("state_hash", state_hash);
  }
};

/// The sum over every match, as the last JSON line.
struct TotalLine : Tally {
  // Set only in the sum, so a program reading the JSON lines can tell it from a match.
  bool total = true;
  int matches = 0;
  int wins = 0, draws = 0, losses = 0;
  int score_you = 0, score_opp = 0;
  // Counts matches that ran but did not finish. A match stopped by an exception is in neither this
  // nor the matches count; it shows in the exit status and the error stream.
  int unfinished = 0;
  int faults = 0;

  template <class V>
  void Fields(V& v) {
    v("total", total);
    v("matches", matches);
    v("wins", wins);
    v("draws", draws);
    v("losses", losses);
    v("score_you", score_you);
    v("score_opp", score_opp);
    Tally::Fields(v);
    v("unfinished", unfinished);
    v("faults", faults);
  }
};

// The format must use exactly one double, as nothing checks it against the argument. Output past
// 63 characters would be cut.
std::string Format(const char* format, double a) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, a);
  return buf;
}

/// The restarts, tackles, possession and speed, as the text report's lines give them (two lines, no end).
std::string TallyText(const Tally& t) {
  // Possession is turned into a percentage here, so 0.537 prints as 54%. The text has no final
  // newline because the callers still append the unfinished note and the faults to its second
  // line.
  std::ostringstream s;
  s << "throw-ins " << t.throw_ins << ", corners " << t.corners << ", goal kicks " << t.goal_kicks
    << ", keeper catches " << t.catches << ", tackles won " << t.tackles_you << "/" << t.tackles_opp
    << ", possession " << Format("%.0f", t.possession_you * 100.0) << "%\n"
    << "  " << t.frames << " frames, " << Format("%.1f", t.game_seconds) << " s of game in "
    << Format("%.3f", t.wall_seconds) << " s, " << Format("%.0f", t.realtime_factor) << "x real time";
  return s.str();
}

/// ", 3 faults", or nothing when there are none.
std::string Faults(int faults) { return faults ? ", " + std::to_string(faults) + " faults" : ""; }

std::string TextLine(const MatchLine& m) {
  std::ostringstream s;
  // An empty result is spelled out as "no result", so the line keeps its shape for a match that
  // never got one.
  s << "match " << m.match << " (seed " << m.seed << ", " << m.difficulty << "): " << m.you << " " << m.score_you
    << " - " << m.score_opp << " " << m.opponent << ", " << (m.result.empty() ? "no result" : m.result) << "\n"
    << "  goals " << m.goals_you << "/" << m.goals_opp << ", " << TallyText(m)
    << (m.finished ? "" : ", UNFINISHED") << Faults(m.faults) << "\n";
  return s.str();
}

std::string TextTotal(const TotalLine& t) {
  std::ostringstream s;
  s << "total over " << t.matches << " matches: won " << t.wins << ", drawn " << t.draws << ", lost " << t.losses
    << ", goals " << t.goals_you << "/" << t.goals_opp << "\n"
    << "  " << TallyText(t) << (t.unfinished ? ", " + std::to_string(t.unfinished) + " unfinished" : "")
    << Faults(t.faults) << "\n";
  return s.str();
}

// ------------------------------------------------------------------------------------------------ options

/// Stores the problem and answers false, for the parsers' early returns.
bool Fail(std::string& error, std::string problem) {
  error = std::move(problem);
  return false;
}

template <class T>
bool Whole(std::string_view text, T& out) {
  // The number must fill the whole text: no spaces, no plus sign, nothing after it. "12x" is
  // refused although out already holds 12 by then, so callers must not use out after a false.
  // Empty or overflowing text is refused with out unchanged.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool Real(std::string_view text, double& out) {
  // from_chars does not accept a leading plus, so one is dropped here: "+0.5" reads as 0.5.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // from_chars also reads "inf" and "nan"; the finite test keeps them out, which the range checks
  // of the callers rely on, since every comparison with a NaN is false.
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// One day, 1440 minutes. The bound also keeps the seconds, at most 86400, well within an int.
constexpr double kMaxClockMinutes = 24 * 60;

/// The clock's start in whole seconds from a number of minutes; false unless it is at least one second.
bool ClockSeconds(std::string_view text, int& out) {
  double minutes = 0;
  if (!Real(text, minutes) || minutes <= 0 || minutes > kMaxClockMinutes) return false;
  // Rounds instead of cutting off, so a decimal spelling of one second such as 0.0166 (0.996 s)
  // still gives 1. A positive value that rounds to 0, such as 0.005 (0.3 s), is refused by the
  // return below.
  out = static_cast<int>(std::lround(minutes * 60.0));
  return out >= 1;
}

constexpr float kMaxFrameTime = 0.25f;  // the runtime clamps longer frames
// The display rates a phone or a desktop may run at (frames a second).
constexpr int kMinDisplayHz = 20;
constexpr int kMaxDisplayHz = 144;

// Leaves out untouched on a bad value, so the caller's default frame time survives. The limit
// itself, 0.25, is accepted.
bool FrameTime(std::string_view text, float& out) {
  double seconds = 0;
  if (!Real(text, seconds) || seconds <= 0 || seconds > kMaxFrameTime) return false;
  out = static_cast<float>(seconds);
  return true;
}

// ------------------------------------------------------------------------------------------------ recordings

constexpr const char* kRecordingTitle = "# soccer match inputs: the user's controls, one action a line";

// Writes the shortest digits that identify the float, whatever the locale, so the header does not
// lose precision as fixed decimals would: 1/60 becomes 0.016666668.
std::string FloatText(float v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc() ? end : buf);
}

// The teams are passed in apart from the options, which may leave them empty; the header has to
// name the countries that really played. Each key must match one that ApplyHeader looks for, and
// each header line must start with "#" or it would end the header.
std::string RecordingText(const SimulatorOptions& o, const std::string& you, const std::string& opponent,
                          const std::vector<eng::ScriptAction>& actions) {
  std::string text = std::string(kRecordingTitle) + "\n";
  text += "# seed " + std::to_string(o.seed) + "\n";
  text += "# difficulty " + o.difficulty + "\n";
  text += "# you " + you + "\n";
  text += "# opponent " + opponent + "\n";
  // A clock of 0 means the game's own setting was used, so the line is left out and a replay falls
  // back to that setting too.
  if (o.clockSeconds > 0) text += "# clock-seconds " + std::to_string(o.clockSeconds) + "\n";
  text += "# frame-time " + FloatText(o.frameTime) + "\n";
  return text + ScriptText(actions);
}

/// Takes the match settings a recording's header names for every option the command line left out; where the
/// command line names another, the difference goes to `differences` ("seed 5, the options say 7").
bool ApplyHeader(const std::string& text, SimulatorOptions& o, std::string& error,
                 std::vector<std::string>& differences) {
  // Both sides are compared as text, so numbers are converted by to_string first; a seed written
  // as "007" in the file does not count as different from 7.
  const auto differ = [&](const char* what, const std::string& file, const std::string& options) {
    if (file != options) differences.push_back(std::string(what) + " " + file + ", the options say " + options);
  };
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Blank lines between header lines are passed over, including those holding only a carriage
    // return.
    if (line.empty() || line[0] != '#') {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      break;  // the header ends with the first action
    }
    // Files with Windows line ends leave a carriage return here. Without this step "5\r" would
    // fail as a seed and a team name would match no country.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The key must be followed by a space, so "# seed 5" gives "5" for "seed" while a longer word
    // starting the same way does not match. The title line and other remarks match no key and are
    // ignored.
    const auto word = [&](const char* key, std::string& value) {
      const std::string prefix = std::string("# ") + key + " ";
      if (line.rfind(prefix, 0) != 0) return false;
      value = line.substr(prefix.size());
      return true;
    };
    std::string v;
    if (word("seed", v)) {
      std::int64_t seed = 0;
      // A malformed value is an error even when the command line already gives a seed. Options set
      // from earlier header lines stay changed, so the caller must stop on false.
      if (!Whole(v, seed)) return Fail(error, "bad seed in the recording's header: '" + v + "'");
      if (!o.seedGiven) o.seed = seed;
      else differ("seed", std::to_string(seed), std::to_string(o.seed));
    } else if (word("difficulty", v)) {
      // Taken as it stands: the option parser's check never saw this text, so RunSimulator checks
      // the difficulty once the header has been applied, and the team names against the catalogue.
      if (!o.difficultyGiven) o.difficulty = v;
      else differ("difficulty", v, o.difficulty);
    } else if (word("you", v)) {
      if (!o.youGiven) o.you = v;
      else differ("the user's team", v, o.you);
    } else if (word("opponent", v)) {
      if (!o.opponentGiven) o.opponent = v;
      else differ("the computer's team", v, o.opponent);
    } else if (word("clock-seconds", v)) {
      int seconds = 0;
      if (!Whole(v, seconds) || seconds < 1) return Fail(error, "bad clock in the recording's header: '" + v + "'");
      if (!o.clockGiven) o.clockSeconds = seconds;
      else differ("clock seconds", std::to_string(seconds), std::to_string(o.clockSeconds));
    } else if (word("frame-time", v)) {
      float t = 0;
      if (!FrameTime(v, t)) return Fail(error, "bad frame time in the recording's header: '" + v + "'");
      // Only the display frame: the match plays the same at any, so another one is no difference.
      if (!o.frameTimeGiven) o.frameTime = t;
    }
  }
  return true;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closed before the state is tested, because buffered data may only reach the disk now and a
  // full disk would show here. A file that failed to open has already set the failure state, so
  // that case returns false as well.
  out.close();
  return static_cast<bool>(out);
}

/// Whether the file can be written (made, or replaced) without making or changing anything now.
bool Writable(const std::string& path, std::string& problem) {
  namespace fs = std::filesystem;
  // The overloads that take an error code report failure without throwing; a path that cannot be
  // examined then counts as absent and goes on to the directory checks.
  std::error_code ec;
  const fs::path file(path);
  if (fs::exists(file, ec)) {
    if (fs::is_directory(file, ec)) return Fail(problem, "it is a directory");
    if (access(path.c_str(), W_OK) != 0) return Fail(problem, std::strerror(errno));
    return true;
  }
  // A bare name such as "match.txt" has no parent path, so the current directory is tested
  // instead. Making a new file needs write permission on its directory.
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (!fs::is_directory(dir, ec)) return Fail(problem, "there is no directory " + dir.string());
  if (access(dir.c_str(), W_OK) != 0) return Fail(problem, dir.string() + ": " + std::strerror(errno));
  return true;
}

/// A scratch profile directory that is removed with everything in it.
class ScratchDir {
 public:
  bool Make(std::string& error) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    std::string pattern = ((ec ? std::filesystem::path("/tmp") : base) / "soccer-sim-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself and creates the directory in the same step, so
    // two simulations running at once get different ones.
    if (!mkdtemp(pattern.data())) return Fail(error, "cannot make a scratch directory like " + pattern);
    // Set only on success, which is how the destructor knows there is something to remove. Make is
    // meant to be called once: a second call would forget the first directory.
    path_ = pattern;
    return true;
  }
  ~ScratchDir() {
    if (path_.empty()) return;
    // A destructor must not throw, so a failed removal is ignored and simply leaves the directory
    // behind.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

// ------------------------------------------------------------------------------------------------ public

std::string SimulatorUsage() {
  // The limits and defaults are plain text here. Nothing ties them to the constants and checks in
  // ParseSimulatorOptions, so a changed limit has to be changed in both places.
  return "usage: play --sim [options]\n"
         "  --matches N           matches to play (default 1)\n"
         "  --seed S              seed of the first match; match i plays with S + i (default 1)\n"
         "  --difficulty D        beginner, advance or pro (default beginner)\n"
         "  --you COUNTRY         the user's team (default: the catalogue's first)\n"
         "  --opponent COUNTRY    the computer's team (default: the next one in a clearly different shirt)\n"
         "  --clock MINUTES       the match clock's start, 1/60 to 1440 (default: the game's setting)\n"
         "  --frame-time SECONDS  display frame time, above 0 and at most 0.25 (default 1/60); the game itself\n"
         "                        steps 1/60 s at a time whatever it is, so the match stays the same\n"
         "  --display-hz N        display frames a second, 20 to 144 (the frame time 1/N)\n"
         "  --json                one JSON object a line per match, then the total\n"
         "  --record FILE         write the user's inputs of the match to FILE (one match)\n"
         "  --replay FILE         play the inputs of FILE instead of the autopilot (one match)\n"
         "  --data-dir DIR        profile directory (default: a fresh temporary one, removed afterwards)\n"
         "  --assets DIR          the game's assets directory\n"
         "  --minigame            play shooting mini-game levels instead (with --levels, --seed, --json)\n"
         "  --levels N            mini-game levels to play, 1 to 10000 (default 6)\n"
         "  --player P            mini-game player: casual or fast, human-like (default: the autopilot)\n"
         "  --level L             play mini-game level L on every visit (default: the stored level)\n";
}

// Reads the arguments from left to right; a repeated option overwrites the earlier value. On
// false, error holds the reason and o may be partly filled. The "Given" flags record what the user
// chose, so that a replay's header fills in only the rest.
bool ParseSimulatorOptions(int argc, char** argv, SimulatorOptions& o, std::string& error) {
  bool displayHzGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i] ? argv[i] : "";
    std::string value;
    bool inlineValue = false;
    if (arg.rfind("--", 0) == 0) {
      // "--seed=5" is split at the first equals sign, so a value may contain further ones, as a
      // path might. The loop then goes by the bare option name.
      if (const size_t eq = arg.find('='); eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        inlineValue = true;
      }
    }
    // Steps the loop's own index past the value it takes, so it must be called no more than once
    // per option. An inline value may be empty, as in "--you=", and is left for the caller to
    // judge.
    const auto take = [&](std::string& out) {
      if (inlineValue) {
        out = value;
        return true;
      }
      if (i + 1 >= argc || !argv[i + 1]) {
        error = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    // A file or directory: neither empty nor the next option (a value left out would take the option's place).
    const auto takePath = [&](std::string& out) {
      if (!take(out)) return false;
      if (out.empty() || out.rfind("--", 0) == 0) {
        error = arg + " needs a path";
        return false;
      }
      return true;
    };
    const auto flag = [&] {
      if (inlineValue) error = arg + " takes no value";
      return !inlineValue;
    };
    std::string v;
    if (arg == "--sim") {
      if (!flag()) return false;
    } else if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so a bad option later on the line is still reported instead of
      // the help.
      o.help = true;
    } else if (arg == "--json") {
      if (!flag()) return false;
      o.json = true;
    } else if (arg == "--matches") {
      if (!take(v)) return false;
      if (!Whole(v, o.matches) || o.matches < 1) return Fail(error, "--matches wants a whole number from 1, got '" + v + "'");
    } else if (arg == "--seed") {
      if (!take(v)) return false;
      // Held to the range of an int because the report stores each match's seed in one.
      if (!Whole(v, o.seed) || o.seed < 0 || o.seed > std::numeric_limits<int>::max())
        return Fail(error, "--seed wants a whole number from 0 to 2147483647, got '" + v + "'");
      o.seedGiven = true;
    } else if (arg == "--difficulty") {
      if (!take(v)) return false;
      if (!Difficulty::GameTypeOf(v)) return Fail(error, "--difficulty is beginner, advance or pro, not '" + v + "'");
      o.difficulty = v;
      o.difficultyGiven = true;
    } else if (arg == "--you") {
      // Only stored here; RunSimulator checks the name once it has read the country catalogue.
      if (!take(o.you)) return false;
      o.youGiven = true;
    } else if (arg == "--opponent") {
      if (!take(o.opponent)) return false;
      o.opponentGiven = true;
    } else if (arg == "--clock") {
      if (!take(v)) return false;
      if (!ClockSeconds(v, o.clockSeconds))
        return Fail(error, "--clock wants minutes from 1/60 (one second) to " +
                               std::to_string(static_cast<int>(kMaxClockMinutes)) + ", got '" + v + "'");
      o.clockGiven = true;
    } else if (arg == "--frame-time") {
      if (!take(v)) return false;
      if (displayHzGiven) return Fail(error, "--frame-time and --display-hz both set the display frame: give one");
      if (!FrameTime(v, o.frameTime)) return Fail(error, "--frame-time wants seconds above 0 and at most 0.25, got '" + v + "'");
      o.frameTimeGiven = true;
    } else if (arg == "--display-hz") {
      if (!take(v)) return false;
      // --display-hz sets frameTimeGiven as well, so the second test tells a real --frame-time
      // from an earlier --display-hz. Repeating --display-hz is therefore allowed and the last one
      // counts, while mixing the two is refused in either order.
      if (o.frameTimeGiven && !displayHzGiven) return Fail(error, "--frame-time and --display-hz both set the display frame: give one");
      int hz = 0;
      if (!Whole(v, hz) || hz < kMinDisplayHz || hz > kMaxDisplayHz)
        return Fail(error, "--display-hz wants whole frames a second from " + std::to_string(kMinDisplayHz) + " to " +
                               std::to_string(kMaxDisplayHz) + ", got '" + v + "'");
      // Stored as a frame time, so the rest of the program knows only one setting: 50 Hz becomes
      // 0.02 s. Even the slowest rate, 20 Hz, gives 0.05 s, far below the runtime's limit.
      o.frameTime = 1.0f / static_cast<float>(hz);
      o.frameTimeGiven = true;
      displayHzGiven = true;
    } else if (arg == "--record") {
      if (!takePath(o.recordPath)) return false;
    } else if (arg == "--replay") {
      if (!takePath(o.replayPath)) return false;
    } else if (arg == "--data-dir") {
      if (!takePath(o.dataDir)) return false;
    } else if (arg == "--assets") {
      if (!takePath(o.assetsDir)) return false;
    } else if (arg == "--minigame") {
      if (!flag()) return false;
      o.minigame = true;
    } else if (arg == "--levels") {
      if (!take(v)) return false;
      if (!Whole(v, o.levels) || o.levels < 1 || o.levels > 10000)
        return Fail(error, "--levels wants a whole number from 1 to 10000, got '" + v + "'");
    } else if (arg == "--player") {
      if (!take(o.player)) return false;
      if (o.player != "casual" && o.player != "fast") return Fail(error, "--player wants casual or fast, got '" + o.player + "'");
    } else if (arg == "--level") {
      if (!take(v)) return false;
      // A rough bound only, as the level table is not loaded yet; RunMiniGameLevels checks the
      // number against the real count.
      if (!Whole(v, o.level) || o.level < 1 || o.level > 100)
        return Fail(error, "--level wants a whole number from 1 to 100, got '" + v + "'");
    } else {
      return Fail(error, "unknown option '" + arg + "'");
    }
  }
  // Checks that join several options wait until all are read, because they may come in any order.
  // A recording holds one match, so an explicit --matches 1 passes.
  if ((!o.recordPath.empty() || !o.replayPath.empty()) && o.matches != 1)
    return Fail(error, "--record and --replay take one match (leave out --matches)");
  if (!o.recordPath.empty() && !o.replayPath.empty() && o.recordPath == o.replayPath)
    return Fail(error, "--record and --replay name the same file");
  // The last match plays with seed + matches - 1, which must still fit an int. Seed 2147483647
  // passes with one match and fails with two.
  if (static_cast<std::int64_t>(o.matches) - 1 > std::numeric_limits<int>::max() - o.seed)
    return Fail(error, "--seed plus --matches goes past 2147483647");
  return true;
}

// Returns 0 when all went well, 1 for a failed file, setup or match, and 2 with the usage text for
// a wrong option value. The options come by value because a replay's header may fill them in.
int RunSimulator(SimulatorOptions o, std::ostream& out, std::ostream& err) {
  const auto usage = [&](const std::string& problem) {
    err << "play --sim: " << problem << "\n" << SimulatorUsage();
    return 2;
  };
  if (o.help) {
    out << SimulatorUsage();
    return 0;
  }

  // Recorded inputs, and the match settings their header names.
  std::string replayText;
  if (!o.replayPath.empty()) {
    try {
      replayText = eng::Assets::ReadFile(o.replayPath, kMaxRecordingBytes);
    } catch (const eng::AssetError& e) {
      err << "play --sim: " << e.what() << "\n";
      return 1;
    }
    std::string problem;
    std::vector<std::string> differences;
    // Done before the team checks below, since the header may supply the teams.
    if (!ApplyHeader(replayText, o, problem, differences)) {
      err << "play --sim: " << o.replayPath << ": " << problem << "\n";
      return 1;
    }
    // A difference is only a warning: the command line's value stays in force and the match is
    // played with it.
    for (const std::string& d : differences)
      err << "play --sim: " << o.replayPath << " was recorded with " << d
          << ": the inputs will not play the recorded match\n";
    if (!Difficulty::GameTypeOf(o.difficulty)) return usage("unknown difficulty '" + o.difficulty + "' in " + o.replayPath);
    // Parsed here just to refuse a bad script before anything is set up; the loop below parses the
    // text again for its match.
    if (const auto check = eng::ScriptedInput::Parse(replayText); !check.ok()) {
      err << "play --sim: " << o.replayPath << ": " << check.error << "\n";
      return 1;
    }
  }

  // Tried before playing, so a wrong path does not cost a whole match. The write afterwards is
  // still checked, as things may have changed by then.
  if (!o.recordPath.empty()) {
    if (std::string problem; !Writable(o.recordPath, problem)) {
      err << "play --sim: cannot write the recording to " << o.recordPath << ": " << problem << "\n";
      return 1;
    }
  }

  // Has to come before the settings are loaded, as they are read from AppPaths::AssetsDir().
  if (!o.assetsDir.empty()) eng::AppPaths::SetAssetsDir(o.assetsDir);
  std::vector<std::string> countries;
  try {
    countries = MatchRun::Countries();
  } catch (const std::exception& e) {
    err << "play --sim: " << e.what() << "\n";
    return 1;
  }
  const auto known = [&](const std::string& c) {
    for (const auto& k : countries)
      if (k == c) return true;
    return false;
  };
  // An empty name means the default team and passes. The last check tests o.you for the same
  // reason: two empty names are not the same country.
  if (!o.you.empty() && !known(o.you)) return usage("unknown country '" + o.you + "' for --you");
  if (!o.opponent.empty() && !known(o.opponent)) return usage("unknown country '" + o.opponent + "' for --opponent");
  if (!o.you.empty() && o.you == o.opponent) return usage("--you and --opponent name the same country");

  // The profile lives in a scratch directory unless one is named: a simulation never touches the player's own.
  ScratchDir scratch;
  // Every return from here on removes the scratch directory, if one was made, through its
  // destructor. A directory the user named is never handed to it and so is kept.
  std::string dataDir = o.dataDir;
  if (dataDir.empty()) {
    std::string problem;
    if (!scratch.Make(problem)) {
      err << "play --sim: " << problem << "\n";
      return 1;
    }
    dataDir = scratch.path();
  }
  try {
    eng::Settings::Load(eng::AppPaths::AssetsDir(), dataDir);
  } catch (const std::exception& e) {
    err << "play --sim: " << e.what() << "\n";
    return 1;
  }
  // The mini-game needs this as well: the level it stores after a win is kept in these
  // preferences.
  eng::PlayerPrefs::Open(dataDir);
  eng::SetLogEcho(false, false, false);  // each match's lines are captured and judged by its run
  if (o.minigame) {
    const int played = RunMiniGameLevels(o, out, err);
    eng::PlayerPrefs::Close();
    eng::SetLogEcho(false, true, true);
    return played;
  }

  TotalLine total;
  // Possession frames are summed rather than averaging each match's share, so long matches weigh
  // more. With 300 of 400 frames and then 100 of 600, the total is 400 of 1000, or 0.4, not the
  // mean of 0.75 and 0.17.
  std::uint64_t carriedYou = 0, carriedOpp = 0;
  int status = 0;
  for (int i = 0; i < o.matches; ++i) {
    MatchSetup setup;
    setup.seed = static_cast<std::uint64_t>(o.seed + i);
    setup.difficulty = o.difficulty;
    setup.you = o.you;
    setup.opponent = o.opponent;
    setup.clockSeconds = o.clockSeconds;
    setup.frameTime = o.frameTime;
    setup.record = !o.recordPath.empty();
    if (!replayText.empty()) setup.replay = eng::ScriptedInput::Parse(replayText).script;

    MatchResult r;
    std::string you, opponent, recording;
    try {
      MatchRun run(setup);
      r = run.Run();
      // Taken from the run rather than the options, which are empty when the teams were left to
      // the default.
      you = run.setup().you;
      opponent = run.setup().opponent;
      if (!o.recordPath.empty() && run.autopilot()) recording = RecordingText(o, you, opponent, run.autopilot()->actions());
      // Without an autopilot the inputs came from the replay file, so its text is passed on
      // unchanged, header included.
      if (!o.recordPath.empty() && !run.autopilot()) recording = replayText;
    } catch (const std::exception& e) {
      err << "play --sim: match " << (i + 1) << ": " << e.what() << "\n";
      status = 1;
      // A match that throws has no line, no recording and no part in the total; the remaining
      // matches are still played.
      continue;
    }

    MatchLine m;
    m.match = i + 1;
    m.seed = static_cast<int>(o.seed + i);
    m.difficulty = o.difficulty;
    m.you = you;
    m.opponent = opponent;
    m.score_you = r.scoreYou;
    m.score_opp = r.scoreOpponent;
    m.result = r.result;
    m.goals_you = r.stats.goalsYou;
    m.goals_opp = r.stats.goalsOpponent;
    m.throw_ins = r.stats.throwIns;
    m.corners = r.stats.corners;
    m.goal_kicks = r.stats.goalKicks;
    m.catches = r.stats.catches;
    m.tackles = r.stats.tackles();
    m.tackles_you = r.stats.tacklesYou;
    m.tackles_opp = r.stats.tacklesOpponent;
    m.possession_you = r.stats.possessionYou();
    m.frames = static_cast<int>(r.frames);
    m.game_seconds = r.gameSeconds;
    m.wall_seconds = r.wallSeconds;
    m.realtime_factor = r.realtimeFactor;
    m.finished = r.finished;
    m.faults = static_cast<int>(r.faults.size());
    // Sixteen hexadecimal digits and the ending zero. The hash is reported as text because many
    // JSON readers hold numbers as doubles, which cannot keep all 64 bits.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(r.hash));
    m.state_hash = hash;
    out << (o.json ? eng::ToJson(m) + "\n" : TextLine(m));
    // Pushes the line out before its faults go to the other stream, and lets a reader follow a
    // long series match by match.
    out.flush();
    for (const std::string& f : r.faults) err << "match " << m.match << ": " << f << "\n";
    if (!r.finished || !r.faults.empty()) status = 1;

    // Also written for an unfinished or faulty match, whose inputs are the ones worth replaying.
    if (!o.recordPath.empty() && !WriteFile(o.recordPath, recording)) {
      err << "play --sim: cannot write " << o.recordPath << "\n";
      status = 1;
    }

    ++total.matches;
    // Each comparison adds 0 or 1. A match without one of these three results adds to none of
    // them, so the three may sum to less than the matches.
    total.wins += r.result == "win";
    total.draws += r.result == "draw";
    total.losses += r.result == "lose";
    total.score_you += m.score_you;
    total.score_opp += m.score_opp;
    total.Add(m);
    carriedYou += r.stats.possessionFramesYou;
    carriedOpp += r.stats.possessionFramesOpponent;
    total.unfinished += !m.finished;
    total.faults += m.faults;
  }
  total.possession_you = carriedYou + carriedOpp == 0
                             ? 0.5
                             : static_cast<double>(carriedYou) / static_cast<double>(carriedYou + carriedOpp);
  total.realtime_factor = total.wall_seconds > 0 ? total.game_seconds / total.wall_seconds : 0.0;
  out << (o.json ? eng::ToJson(total) + "\n" : TextTotal(total));
  out.flush();

  // Closed while the scratch directory still exists; that is removed only when the function
  // returns.
  eng::PlayerPrefs::Close();
  eng::SetLogEcho(false, true, true);
  return status;
}

// Binds the simulator to the process's own arguments and streams. Its result is meant as the exit
// status, with 2 for a command line that cannot be parsed, the same as for a wrong value found
// later.
int RunSimulator(int argc, char** argv) {
  SimulatorOptions options;
  std::string error;
  if (!ParseSimulatorOptions(argc, argv, options, error)) {
    std::cerr << "play --sim: " << error << "\n" << SimulatorUsage();
    return 2;
  }
  return RunSimulator(std::move(options), std::cout, std::cerr);
}
