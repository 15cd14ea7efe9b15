/*
 * Plays the shooting mini-game visit by visit and judges each visit by the rules a level must
 * keep. RunMiniGameLevels builds one runtime with an autopilot attached, loads the scene anew for
 * each visit and steps frames until a result page shows or the level's time cap passes. What the
 * controller, the pages and the stored level then say fills a LevelLine, while broken rules and
 * logged errors collect as faults. The lines add up to a TotalLine, written last. The stored
 * level, the log and the autopilot carry over between visits, so one visit can affect the next.
 */
#include "sim/MiniGameSimulator.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>

#include "data/GameData.h"
#include "match/Goal_Trigger.h"
#include "minigame/FootballMini.h"
#include "minigame/FootballMiniLevelManager.h"
#include "minigame/MiniGameLevels.h"
#include "minigame/PracticePage.h"
#include "minigame/TimeUpPage.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/path/PathFollower.h"
#include "platform/physics/RigidBody.h"
#include "platform/serial/Json.h"
#include "platform/ui/Text.h"
#include "scenes/FootballMiniScene.h"
#include "scenes/Scenes.h"
#include "sim/MiniGameAutopilot.h"
#include "sim/Simulator.h"

namespace {

// A level is given up as faulty when neither page shows this long after its clock should have run out.
constexpr double kSlackSeconds = 30.0;
constexpr double kTailSeconds = 1.0;  // frames run after a page shows (its first-shown work included)

// The defaults are what gets reported when the scene comes up without a live controller: an empty
// result and zero counts, with only the run, the level and the faults filled in.
struct LevelLine {
  int run = 0;          ///< which visit of the scene
  int level = 0;        ///< the stored level that was played
  int to_goal = 0;
  int goals = 0;
  int balls = 0;        ///< the balls used as the level-complete page shows them; on time up, the balls spawned
  std::string rating;   ///< the level-complete page's word; empty on time up
  std::string result;   ///< "complete" or "time_up" (empty when neither page showed)
  int stored_after = 0; ///< the stored level once the page had shown
  double game_seconds = 0.0;  ///< from the scene's start to the first result page
  int faults = 0;

  // Hands each field to the visitor under its name in the JSON report. The text report is built by
  // hand, so a new field has to be added both here and in TextLine.
  template <class V>
  void Fields(V& v) {
    v("run", run);
    v("level", level);
    v("to_goal", to_goal);
    v("goals", goals);
    v("balls", balls);
    v("rating", rating);
    v("result", result);
    v("stored_after", stored_after);
    v("game_seconds", game_seconds);
    v("faults", faults);
  }
};

// LevelLine has no "total" field, so its presence tells a reader of the JSON lines which one is
// the sum.
struct TotalLine {
  bool total = true;
  std::string player = "autopilot";
  int levels = 0, complete = 0, time_up = 0;
  int goals = 0, balls = 0, shots = 0, curved = 0;
  double game_seconds = 0.0, wall_seconds = 0.0, realtime_factor = 0.0;
  int faults = 0;

  template <class V>
  void Fields(V& v) {
    v("total", total);
    v("player", player);
    v("levels", levels);
    v("complete", complete);
    v("time_up", time_up);
    v("goals", goals);
    v("balls", balls);
    v("shots", shots);
    v("curved", curved);
    v("game_seconds", game_seconds);
    v("wall_seconds", wall_seconds);
    v("realtime_factor", realtime_factor);
    v("faults", faults);
  }
};

std::string Fixed(double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

// A timed-out visit reads, for example, "run 2: level 3, 1/4 goals with 6 balls, time_up, stored
// level now 3, 60.0 s"; the rating and the faults appear only when there are some.
std::string TextLine(const LevelLine& l) {
  std::ostringstream s;
  s << "run " << l.run << ": level " << l.level << ", " << l.goals << "/" << l.to_goal << " goals with " << l.balls
    << " balls, " << (l.result.empty() ? "unfinished" : l.result);
  if (!l.rating.empty()) s << " (" << l.rating << ")";
  s << ", stored level now " << l.stored_after << ", " << Fixed(l.game_seconds, 1) << " s";
  if (l.faults) s << ", " << l.faults << " faults";
  return s.str() + "\n";
}

std::string TextTotal(const TotalLine& t) {
  std::ostringstream s;
  s << "total (" << t.player << "): " << t.levels << " levels, " << t.complete << " complete, " << t.time_up << " timed out; " << t.goals
    << " goals from " << t.balls << " balls (" << t.curved << " of " << t.shots << " shots curved); "
    << Fixed(t.game_seconds, 1) << " s of game in " << Fixed(t.wall_seconds, 3) << " s, "
    << Fixed(t.realtime_factor, 0) << "x real time";
  if (t.faults) s << ", " << t.faults << " faults";
  return s.str() + "\n";
}

}  // namespace

// Both early returns come before any runtime exists. Levels are indexes into the table, so with 11
// stored levels --level 10 is the last one accepted and 11 is refused.
int RunMiniGameLevels(const SimulatorOptions& o, std::ostream& out, std::ostream& err) {
  int levelCount = 0;
  try {
    levelCount = static_cast<int>(MiniGameLevels::Shared()->levels.size());
  } catch (const std::exception& e) {
    err << "play --sim --minigame: " << e.what() << "\n";
    return 1;
  }
  if (o.level >= levelCount) {
    err << "play --sim --minigame: --level " << o.level << " is past the last level, " << levelCount - 1 << "\n";
    return 1;
  }

  RegisterAllScenes();
  eng::RuntimeConfig config;
  config.seed = static_cast<std::uint64_t>(o.seed);
  int status = 0;
  TotalLine total;
  if (!o.player.empty()) total.player = o.player;
  {
    // Declared before the runtime so that it is destroyed after it: everything logged from the
    // runtime's construction to its end is captured.
    eng::LogCapture log;
    auto runtime = std::make_unique<eng::Runtime>(config);
    // Derived from the run's seed so that the autopilot is repeatable too, yet starts from another
    // number than the game does: seed 1 gives 7920, seed 0 gives 1.
    const std::uint64_t pilotSeed = static_cast<std::uint64_t>(o.seed) * 7919u + 1u;
    MiniAutopilotConfig pilotConfig;
    pilotConfig.seed = pilotSeed;
    if (!o.player.empty()) pilotConfig = MiniAutopilotConfig::Player(o.player, pilotSeed).value_or(pilotConfig);
    const std::shared_ptr<MiniGameAutopilot> pilot = MiniGameAutopilot::Attach(*runtime, pilotConfig);
    // Position in the captured log up to which errors have been reported. It lives outside the
    // loop because the log keeps growing over all visits; each error is charged to one visit only.
    std::size_t errorsSeen = 0;
    for (int run = 1; run <= o.levels; ++run) {
      LevelLine line;
      line.run = run;
      std::vector<std::string> faults;
      // With no level asked for (0), the stored level is left alone, so completing a level moves
      // the next visit on to the one after it.
      if (o.level > 0) GameData::SetLevel(o.level);
      int stored = GameData::GetLevel();
      // With 11 levels, a stored 11 is played as level 1. The wrapped value is also the base for
      // the check further down, which then expects 2 to be stored after a win.
      if (stored >= levelCount) stored = 1;  // the controller wraps it as it chooses the level
      line.level = stored;
      runtime->LoadScene(kFootballMiniScene);
      const double start = runtime->time().time;
      const auto wallStart = std::chrono::steady_clock::now();
      runtime->Frame(o.frameTime);  // the controller chooses its level when it starts
      // Read only after the first frame, since the controller picks its level when it starts.
      // Without one the visit is still reported and counted, with a fault.
      FootballMini* mini = FootballMini::intance.get();
      if (!mini || !mini->currentLevel) {
        faults.push_back("the scene has no live controller with a level");
      } else {
        // In game seconds, not wall time: a level with a 60 s timer is given up after 90 s.
        const double cap = mini->currentLevel->timer + kSlackSeconds;
        const auto pageShown = [&] {
          return (mini->practicePage && mini->practicePage->gameObject().activeSelf()) ||
                 (mini->timeUpPage && mini->timeUpPage->gameObject().activeSelf());
        };
        // Each shot is watched to the end of its curve: it must leave it heading on into the goal, and once the
        // clock has run out no ball may leave its spot.
        eng::SceneObject* watched = nullptr;
        // State of the ball being watched, reset when another ball takes its place. kickedLate is
        // not reset, so a level reports a late kick once at most. The watched pointer is only
        // compared, never followed, so it may outlive its ball.
        bool wasFlying = false, endChecked = false, kickedLate = false;
        const auto frame = [&] {
          runtime->Frame(o.frameTime);
          eng::SceneObject* ball = mini->soccerBall.get();
          if (ball != watched) {
            watched = ball;
            wasFlying = endChecked = false;
          }
          const auto* follower = ball ? ball->GetComponent<eng::PathFollower>() : nullptr;
          if (!follower) return;
          const bool timeUp = mini->timeUpPage && mini->timeUpPage->gameObject().activeSelf();
          // Looks for the change from resting to flying, so it must run before wasFlying is
          // updated below. A ball already in the air when the clock runs out is not a late kick.
          if (follower->enabled() && !wasFlying && timeUp && !kickedLate) {
            kickedLate = true;
            faults.push_back("a ball was kicked after time up");
          }
          wasFlying = wasFlying || follower->enabled();
          // The follower has reached the end of its path and let go, so the body's own velocity
          // now moves the ball. Positive z is the way to the goal; zero or less means the shot
          // stalled or turned back. endChecked limits this to one look per ball.
          if (!endChecked && follower->finished() && !follower->enabled()) {
            endChecked = true;
            const auto* body = ball->GetComponent<eng::RigidBody>();
            if (body && body->velocity().z <= 0.0f) faults.push_back("a shot left the end of its curve heading back");
          }
        };
        while (!pageShown() && runtime->time().time - start < cap) frame();
        // Taken before the waiting below, so the reported game time stops at the first result
        // page, even if a late goal brings up the other one.
        const double shownAt = runtime->time().time;
        // A goal in flight at time up can still complete the level: give it the controller's 4 s and more.
        if (mini->timeUpPage && mini->timeUpPage->gameObject().activeSelf()) {
          // Waits at most 6 s of game time for the level-complete page and stops as soon as it
          // opens.
          const double upAt = runtime->time().time;
          while (runtime->time().time - upAt < 6.0 && !mini->practicePage->gameObject().activeSelf()) frame();
        }
        const double ended = runtime->time().time;
        while (runtime->time().time - ended < kTailSeconds) frame();
        line.to_goal = mini->currentLevel->toGoal;
        line.goals = mini->currentGoals;
        // Both pages can be active after a late goal. Completion then wins, both in the result and
        // in the choice of rules checked.
        const bool complete = mini->practicePage && mini->practicePage->gameObject().activeSelf();
        const bool timeUp = mini->timeUpPage && mini->timeUpPage->gameObject().activeSelf();
        // The number of balls spawned is the fallback. On a completed level the page's own text
        // replaces it, because the rating is checked against the number the player is shown.
        line.balls = static_cast<int>(mini->balls.size());
        if (complete && mini->practicePage->textTotalBalls) {
          const std::string shown = mini->practicePage->textTotalBalls->text();
          // The whole text has to be a number. "12x" leaves 12 in line.balls but still counts as a
          // fault; text without leading digits leaves the spawned count in place.
          const auto [end, problem] = std::from_chars(shown.data(), shown.data() + shown.size(), line.balls);
          if (problem != std::errc() || end != shown.data() + shown.size()) faults.push_back("the page shows '" + shown + "' balls");
        }
        line.result = complete ? "complete" : timeUp ? "time_up" : "";
        if (complete && mini->practicePage->textResult) line.rating = mini->practicePage->textResult->text();
        line.stored_after = GameData::GetLevel();
        line.game_seconds = shownAt - start;

        // The rules a level must keep.
        if (line.result.empty()) faults.push_back("neither result page showed within " + Fixed(cap, 0) + " s");
        if (complete) {
          if (line.goals < line.to_goal) faults.push_back("complete with " + std::to_string(line.goals) + " goals");
          // Works the rating out again from the displayed ball count and the goal target, so a
          // page whose word and number disagree is caught.
          if (line.rating != PracticePage::Rating(line.balls, line.to_goal)) faults.push_back("rated '" + line.rating + "'");
          if (line.stored_after != stored + 1) faults.push_back("the stored level did not advance by one");
        } else if (timeUp && line.stored_after != stored) {
          faults.push_back("a timed-out level changed the stored level");
        }
        if (line.balls < line.goals) faults.push_back("more goals than balls");
      }
      const auto& entries = log.entries();
      // Also picks up errors logged while the scene was loading, as the position was last moved at
      // the end of the visit before.
      for (; errorsSeen < entries.size(); ++errorsSeen)
        if (entries[errorsSeen].level == eng::LogLevel::Error) faults.push_back("error logged: " + entries[errorsSeen].text);
      // Covers every frame of the visit, including those run after the page showed, while
      // game_seconds ends at the page.
      total.wall_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

      line.faults = static_cast<int>(faults.size());
      out << (o.json ? eng::ToJson(line) + "\n" : TextLine(line));
      out.flush();
      for (const std::string& f : faults) err << "run " << run << ": " << f << "\n";
      if (!faults.empty()) status = 1;
      ++total.levels;
      total.complete += line.result == "complete";
      total.time_up += line.result == "time_up";
      total.goals += line.goals;
      total.balls += line.balls;
      total.game_seconds += line.game_seconds;
      total.faults += line.faults;
    }
    total.shots = pilot->counters().shots;
    total.curved = pilot->counters().curved;
    // The runtime goes first, so the scene's objects are gone before the goal handler they may
    // call is cleared.
    runtime.reset();
    Goal_Trigger::ClearGoalHandler();
  }
  total.realtime_factor = total.wall_seconds > 0 ? total.game_seconds / total.wall_seconds : 0.0;
  out << (o.json ? eng::ToJson(total) + "\n" : TextTotal(total));
  out.flush();
  return status;
}

