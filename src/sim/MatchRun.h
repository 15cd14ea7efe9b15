// One headless match from kick-off to the result page in a fresh runtime: the hand-over fields and the clock
// set as the menu would, the user's side played by the autopilot or by recorded inputs, every frame observed.
// A frame here is the game's: one logic step of the runtime, the same at every display frame time.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "sim/MatchHash.h"
#include "sim/MatchObserver.h"
#include "sim/MatchView.h"

namespace eng {
class Runtime;
class ScriptedInput;
}  // namespace eng

class Autopilot;

/// The difficulty texts as the menu hands them over (ModeSelection.gameType) and as the simulator names them.
struct Difficulty {
  static constexpr const char* kNames[] = {"beginner", "advance", "pro"};
  /// "" for beginner, "advance", "pro"; nullptr for an unknown name.
  static const char* GameTypeOf(const std::string& name);
};

struct MatchSetup {
  std::uint64_t seed = 1;               ///< seeds the runtime's generator (and the autopilot's own)
  std::string difficulty = "beginner";  ///< beginner, advance or pro
  std::string you;                      ///< the user's country; empty: the catalogue's first team
  /// The computer's country; empty: the first team after the user's in the catalogue with a clearly
  /// different shirt.
  std::string opponent;
  /// The clock's start in seconds (the settings "matchMinutes" and "matchSeconds", restored afterwards);
  /// 0 leaves them as they are (the game's default is 3:00).
  int clockSeconds = 0;
  /// Seconds per display frame (the runtime runs the logic steps they hold; the match does not depend on it).
  float frameTime = 1.0f / 60.0f;
  /// Inputs to play instead of the autopilot (a recording); null: the autopilot plays.
  std::shared_ptr<eng::ScriptedInput> replay;
  bool autopilot = true;                ///< false (and no replay): nobody touches the controls
  bool record = false;                  ///< the autopilot keeps every input it made (Autopilot::actions)
  int hashEvery = 10;                   ///< frames (logic steps) between samples of the state hash
  bool keepHashTrail = false;
  float tailSeconds = 1.0f;             ///< frames run after the result page shows
  MatchLimits limits;
};

struct MatchResult {
  MatchStats stats;
  std::string result;            ///< "win", "lose" or "draw" (the director's finalResult); empty if none
  int scoreYou = 0;
  int scoreOpponent = 0;
  std::uint64_t frames = 0;      ///< the game's frames (logic steps) observed
  double gameSeconds = 0.0;
  double wallSeconds = 0.0;
  double realtimeFactor = 0.0;   ///< game seconds per wall second
  std::uint64_t hash = 0;
  bool finished = false;         ///< the result page showed and the tail ran
  std::vector<std::string> faults;  ///< broken rules and unexpected error lines; empty for a sound match
};

class MatchRun {
 public:
  /// Sets the hand-over fields and the clock, makes the runtime and loads "Football_Match".
  /// The preference store must already be open (on a scratch directory) or in memory.
  explicit MatchRun(MatchSetup setup);
  ~MatchRun();
  MatchRun(const MatchRun&) = delete;
  MatchRun& operator=(const MatchRun&) = delete;

  /// Runs one display frame and observes each of its logic steps; false once the match is over (or the frame
  /// cap was hit). Steps the last display frame runs past the end are not observed.
  bool Step();
  /// Runs to the end and returns the result.
  MatchResult Run();
  /// The result so far (final once Step has returned false).
  MatchResult Result() const;

  eng::Runtime& runtime() { return *runtime_; }
  const MatchView& view() const { return view_; }
  const MatchObserver& observer() const { return observer_; }
  const MatchHasher& hasher() const { return hasher_; }
  /// The autopilot, or null when inputs are replayed or nobody plays.
  Autopilot* autopilot() const { return autopilot_.get(); }
  const MatchSetup& setup() const { return setup_; }
  /// Frames (logic steps) after which the run gives up (known once the clock has started).
  std::uint64_t frameCap() const { return frameCap_; }

  /// The catalogue's country names, in catalogue order.
  static std::vector<std::string> Countries();

 private:
  /// Observes the logic step just run (called at the end of each one).
  void ObserveStep();
  void Finish();

  MatchSetup setup_;
  eng::LogCapture log_;
  std::unique_ptr<eng::Runtime> runtime_;
  std::shared_ptr<Autopilot> autopilot_;
  MatchView view_;
  MatchObserver observer_;
  MatchHasher hasher_;
  int playedBefore_ = 0;
  std::uint64_t frameCap_ = 0;
  std::uint64_t frames_ = 0;  // logic steps observed so far
  double endTime_ = -1.0;      // game time when the run finished; below 0 while it goes on
  bool capKnown_ = false;
  bool resultShown_ = false;
  std::uint64_t tailLeft_ = 0;
  bool done_ = false;
  bool finished_ = false;
  double wallSeconds_ = 0.0;
  std::vector<std::string> endFaults_;
  bool clockSet_ = false;
  std::array<std::string, 2> savedClock_;  // the clock settings found before the run
};
