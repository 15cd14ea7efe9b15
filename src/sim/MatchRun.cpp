#include "sim/MatchRun.h"

#include <cmath>
#include <functional>
#include <stdexcept>

#include "data/FootballTeamsDataScriptable.h"
#include "data/HandOver.h"
#include "match/InGameState_Script.h"
#include "match/Timer.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PlayerPrefs.h"
#include "scenes/FootballMatchScene.h"
#include "scenes/Scenes.h"
#include "sim/Autopilot.h"

namespace {

// The countdown before kick-off and the wait before the result page, seconds of game time.
constexpr double kCountdownSeconds = 5.0;
constexpr double kResultPageDelay = 2.0;
// Slack on top of the expected length before a run is declared stuck.
constexpr double kCapSlackSeconds = 60.0;
// Until the clock is seen, a match may run this long.
constexpr double kDefaultCapSeconds = 30.0 * 60.0;
// The game writes this error-level line whenever the user takes a restart: it is expected, not a fault.
constexpr const char* kRestartTakenLine = "Press Me";
// The settings the match environment starts its clock from.
constexpr const char* kClockMinutesKey = "matchMinutes";
constexpr const char* kClockSecondsKey = "matchSeconds";

/// The game's frames (logic steps) in that many seconds.
std::uint64_t FramesFor(double seconds) {
  return static_cast<std::uint64_t>(std::ceil(seconds / static_cast<double>(eng::RuntimeConfig{}.logicStep)));
}

/// Calls back at the end of every logic step, so the run watches the match step by step whatever the display
/// frame time.
class StepWatch : public eng::System {
 public:
  using eng::System::System;
  std::function<void()> onStep;
  void EndFrame() override {
    if (onStep) onStep();
  }
};

}  // namespace

const char* Difficulty::GameTypeOf(const std::string& name) {
  if (name == "beginner") return "";
  if (name == "advance") return "advance";
  if (name == "pro") return "pro";
  return nullptr;
}

namespace {

// Shirts closer than this (straight-line distance of the red, green and blue shares, 0 to 1 each) are too
// alike to tell the two sides apart at a glance.
constexpr float kClearlyDifferentShirts = 0.35f;

float ShirtDistance(const FootballTeamData& a, const FootballTeamData& b) {
  const eng::Color& x = a.mat.color;
  const eng::Color& y = b.mat.color;
  return std::sqrt((x.r - y.r) * (x.r - y.r) + (x.g - y.g) * (x.g - y.g) + (x.b - y.b) * (x.b - y.b));
}

/// The first team in catalogue order other than `other` whose shirt is clearly different from its; the first
/// other team at all when none is.
std::string ClearlyDifferentFrom(const std::vector<FootballTeamData>& teams, const std::string& other) {
  const FootballTeamData* against = nullptr;
  for (const FootballTeamData& t : teams)
    if (t.countryName == other) against = &t;
  const FootballTeamData* fallback = nullptr;
  for (const FootballTeamData& t : teams) {
    if (t.countryName == other) continue;
    if (!fallback) fallback = &t;
    if (!against || ShirtDistance(t, *against) >= kClearlyDifferentShirts) return t.countryName;
  }
  return fallback ? fallback->countryName : std::string();
}

}  // namespace

std::vector<std::string> MatchRun::Countries() {
  std::vector<std::string> out;
  for (const FootballTeamData& team : FootballTeamsDataScriptable::Shared()->data) out.push_back(team.countryName);
  return out;
}

MatchRun::MatchRun(MatchSetup setup)
    : setup_(std::move(setup)), observer_(setup_.limits), hasher_(setup_.hashEvery, setup_.keepHashTrail) {
  const char* gameType = Difficulty::GameTypeOf(setup_.difficulty);
  if (!gameType) throw std::invalid_argument("unknown difficulty '" + setup_.difficulty + "'");
  if (!(setup_.frameTime > 0.0f)) throw std::invalid_argument("the frame time must be above 0");

  // What the menu would hand over for a quick match.
  const std::vector<std::string> countries = Countries();
  if (countries.size() < 2) throw std::runtime_error("the team catalogue needs at least two teams");
  // Left out, the teams are the catalogue's first and the first after it in a clearly different shirt.
  const std::vector<FootballTeamData>& teams = FootballTeamsDataScriptable::Shared()->data;
  if (setup_.you.empty())
    setup_.you = setup_.opponent.empty() ? countries[0] : ClearlyDifferentFrom(teams, setup_.opponent);
  if (setup_.opponent.empty()) setup_.opponent = ClearlyDifferentFrom(teams, setup_.you);
  MenuHandOver::mode = 1;
  MenuHandOver::matchType = "Quick";
  MenuHandOver::playerCountry = setup_.you;
  MenuHandOver::opponentCountry = setup_.opponent;
  ModeSelectionHandOver::gameType = gameType;
  if (setup_.clockSeconds > 0) {
    // The clock is a process-wide setting: the run puts back what it found, so the next run sees the game's own.
    savedClock_ = {eng::Settings::Get(kClockMinutesKey), eng::Settings::Get(kClockSecondsKey)};
    clockSet_ = true;
    eng::Settings::Set(kClockMinutesKey, std::to_string(setup_.clockSeconds / 60));
    eng::Settings::Set(kClockSecondsKey, std::to_string(setup_.clockSeconds % 60));
  }
  InGameState_Script::finalResult.clear();
  InGameState_Script::gameHasStated = false;
  playedBefore_ = eng::PlayerPrefs::GetInt("played", 0);
  frameCap_ = FramesFor(kDefaultCapSeconds);

  RegisterAllScenes();
  eng::RuntimeConfig config;
  config.seed = setup_.seed;
  runtime_ = std::make_unique<eng::Runtime>(config);
  runtime_->Get<StepWatch>().onStep = [this] { ObserveStep(); };
  if (setup_.replay) {
    eng::ScriptedInput::Run(*runtime_, setup_.replay);
  } else if (setup_.autopilot) {
    AutopilotConfig pilot;
    pilot.seed = setup_.seed;
    pilot.record = setup_.record;
    autopilot_ = Autopilot::Attach(*runtime_, pilot);
  }
  runtime_->LoadScene(kFootballMatchScene);
}

MatchRun::~MatchRun() {
  // The runtime goes first: its teardown may still log, and the capture must outlive it.
  autopilot_.reset();
  runtime_.reset();
  if (clockSet_) {
    // An empty text reads as absent: the environment then falls back to its default.
    eng::Settings::Set(kClockMinutesKey, savedClock_[0]);
    eng::Settings::Set(kClockSecondsKey, savedClock_[1]);
  }
}

bool MatchRun::Step() {
  if (done_) return false;
  const auto start = std::chrono::steady_clock::now();
  runtime_->Frame(setup_.frameTime);
  wallSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return !done_;
}

void MatchRun::ObserveStep() {
  if (done_) return;
  eng::Runtime& rt = *runtime_;
  const std::uint64_t frame = ++frames_;
  if (!view_.attached()) view_.Attach(rt);
  if (view_.attached()) {
    observer_.Observe(view_, frame, rt.time().time);
    hasher_.Sample(view_, frame);
  }
  if (!capKnown_) {
    if (const Timer* clock = Timer::instance.get()) {
      const double length = static_cast<double>(clock->Minutes) * 60.0 + static_cast<double>(clock->Seconds);
      frameCap_ = FramesFor(kCountdownSeconds + length + kResultPageDelay + setup_.tailSeconds + kCapSlackSeconds);
      capKnown_ = true;
    }
  }

  const InGameState_Script* director = view_.director();
  const eng::SceneObject* page = director ? director->resultPage.get() : nullptr;
  if (!resultShown_ && page && page->activeInHierarchy()) {
    resultShown_ = true;
    tailLeft_ = FramesFor(setup_.tailSeconds);
  }
  if (resultShown_) {
    if (tailLeft_ == 0) {
      finished_ = true;
      Finish();
      return;
    }
    --tailLeft_;
  }
  if (frame >= frameCap_) {
    endFaults_.push_back("the match did not reach its result page within " + std::to_string(frameCap_) + " frames");
    Finish();
  }
}

void MatchRun::Finish() {
  done_ = true;
  endTime_ = runtime_->time().time;
  const MatchStats& stats = observer_.stats();
  if (stats.fullTimes != 1) endFaults_.push_back("full time came " + std::to_string(stats.fullTimes) + " times");
  const int played = eng::PlayerPrefs::GetInt("played", 0) - playedBefore_;
  if (played != 1) endFaults_.push_back("the profile's \"played\" rose by " + std::to_string(played));
  if (const InGameState_Script* director = view_.director()) {
    const int you = director->score_eq1, opp = director->score_eq2;
    const char* expected = you > opp ? "win" : you < opp ? "lose" : "draw";
    if (InGameState_Script::finalResult != expected)
      endFaults_.push_back("the result is \"" + InGameState_Script::finalResult + "\" for " + std::to_string(you) +
                           "-" + std::to_string(opp));
  }
  int reported = 0;
  for (const eng::LogEntry& e : log_.entries()) {
    if (e.level != eng::LogLevel::Error || e.text == kRestartTakenLine) continue;
    if (++reported <= 5) endFaults_.push_back("error logged: " + e.text);
  }
  if (reported > 5) endFaults_.push_back(std::to_string(reported - 5) + " more error lines");
}

MatchResult MatchRun::Result() const {
  MatchResult r;
  r.stats = observer_.stats();
  if (const InGameState_Script* director = view_.director()) {
    r.scoreYou = director->score_eq1;
    r.scoreOpponent = director->score_eq2;
  }
  r.result = InGameState_Script::finalResult;
  r.frames = frames_;
  r.gameSeconds = endTime_ >= 0 ? endTime_ : runtime_->time().time;
  r.wallSeconds = wallSeconds_;
  r.realtimeFactor = wallSeconds_ > 0 ? r.gameSeconds / wallSeconds_ : 0.0;
  r.hash = hasher_.value();
  r.finished = finished_;
  r.faults = observer_.faults();
  r.faults.insert(r.faults.end(), endFaults_.begin(), endFaults_.end());
  return r;
}

MatchResult MatchRun::Run() {
  while (Step()) {
  }
  return Result();
}
