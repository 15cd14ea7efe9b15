#include "sim/MatchObserver.h"

#include <cmath>
#include <cstdio>

#include "match/GoalKeeper_Script.h"
#include "match/InGameState_Script.h"
#include "match/PitchLayout.h"
#include "match/Player_Script.h"
#include "match/Sphere.h"
#include "platform/physics/RigidBody.h"

namespace {

constexpr std::size_t kMaxFaults = 40;
// A goal is reported by the net's trigger during a physics step; by the end of the frame the ball may have moved
// on a little (or bounced off the net), so the goal mouth is checked with this much slack.
constexpr float kGoalSlack = 2.0f;

enum class Restart { None, ThrowIn, Corner, GoalKick };

Restart RestartOf(InGameState s) {
  switch (s) {
    case InGameState::THROW_BAND:
    case InGameState::THROW_BAND_AIMING:
    case InGameState::THROW_BAND_REMOVING:
    case InGameState::THROW_BAND_REMOVED: return Restart::ThrowIn;
    case InGameState::CORNER_AIMING:
    case InGameState::CORNER_REMOVING:
    case InGameState::CORNER_REMOVING_2:
    case InGameState::CORNER_REMOVED: return Restart::Corner;
    case InGameState::THROW_GATE:
    case InGameState::THROW_GATE_RUN:
    case InGameState::THROW_GATE_REMOVING: return Restart::GoalKick;
    default: return Restart::None;  // CORNER itself is still undecided between a corner and a goal kick
  }
}

// A player picks the ball up when its centre is below this height over the player's feet.
constexpr float kPickUpHeight = 0.35f;
// Beyond the lines by more than this, nobody runs after the ball any more.
constexpr float kReach = 3.0f;

bool KeeperHolds(const GoalKeeper_Script* keeper) {
  if (!keeper) return false;
  const auto s = keeper->state;
  return s == GoalKeeper_Script::GET_BALL_DOWN || s == GoalKeeper_Script::UP_WITH_BALL ||
         s == GoalKeeper_Script::PASS_HAND;
}

constexpr const char* kHeldByAKeeper = "held by a keeper";

/// Why no field player can touch the ball now; null when one can (or carries it).
const char* WhyUnplayable(const Sphere& ball, const glm::vec3& at, const GoalKeeper_Script* const keepers[2]) {
  if (ball.owner) return nullptr;
  const eng::RigidBody* body = ball.body();
  if (body && body->isKinematic()) return KeeperHolds(keepers[0]) || KeeperHolds(keepers[1])
                                              ? kHeldByAKeeper
                                              : "kinematic without a holder";
  if (std::abs(at.x) > PitchLayout::kHalfWidth + kReach ||
      std::abs(at.z) > PitchLayout::kHalfLength + PitchLayout::kGoalDepth + kReach)
    return "out of reach";
  if (at.y >= kPickUpHeight) return "above pick-up height";
  return nullptr;
}

bool InGoalMouth(const glm::vec3& p, float endZ) {
  return std::abs(p.x) < PitchLayout::kGoalHalfWidth + kGoalSlack &&
         (endZ > 0 ? p.z > endZ - kGoalSlack : p.z < endZ + kGoalSlack) &&
         p.y < PitchLayout::kGoalHeight + kGoalSlack;
}

}  // namespace

double MatchStats::possessionYou() const {
  const std::uint64_t total = possessionFramesYou + possessionFramesOpponent;
  return total == 0 ? 0.5 : static_cast<double>(possessionFramesYou) / static_cast<double>(total);
}

MatchObserver::MatchObserver(MatchLimits limits) : limits_(limits) { faults_.reserve(kMaxFaults); }

void MatchObserver::Fault(std::uint64_t frame, const std::string& what) {
  if (faults_.size() >= kMaxFaults) return;
  faults_.push_back("frame " + std::to_string(frame) + ": " + what);
}

void MatchObserver::CheckBody(std::uint64_t frame, const char* what, std::size_t index, std::size_t slot,
                              const glm::vec3& p) {
  const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
  const float e = limits_.worldHalfExtent;
  const bool inside =
      finite && std::abs(p.x) < e && std::abs(p.z) < e && p.y > limits_.worldFloor && p.y < limits_.worldCeiling;
  const bool wasOutside = outside_[slot];
  outside_[slot] = !inside;
  if (inside || wasOutside) return;
  char text[160];
  std::snprintf(text, sizeof text, "%s %zu left the world at (%g, %g, %g)", what, index, p.x, p.y, p.z);
  Fault(frame, text);
}

void MatchObserver::Observe(const MatchView& view, std::uint64_t frame, double gameTime) {
  const InGameState_Script* director = view.director();
  const Sphere* ball = view.ball();
  if (!director || !ball) return;
  const InGameState state = director->state;
  const bool live = InGameState_Script::gameHasStated;
  const glm::vec3 ballAt = view.ballPosition();

  // Restarts, counted when a phase group is entered.
  const Restart restart = RestartOf(state);
  if (seen_ && restart != Restart::None && restart != RestartOf(static_cast<InGameState>(lastState_))) {
    if (restart == Restart::ThrowIn) ++stats_.throwIns;
    if (restart == Restart::Corner) ++stats_.corners;
    if (restart == Restart::GoalKick) ++stats_.goalKicks;
  }

  // Every stoppage ends: the director comes back to PLAYING within a bounded time while the match is on.
  if (state != InGameState::PLAYING) {
    if (stoppedSince_ < 0) stoppedSince_ = gameTime;
    const double lasted = gameTime - stoppedSince_;
    if (lasted > longestStoppage_) longestStoppage_ = lasted;
    if (lasted > limits_.restartSeconds && stats_.fullTimes == 0 && !stoppageReported_) {
      stoppageReported_ = true;
      Fault(frame, "the director has been in state " + std::to_string(static_cast<int>(state)) + " for " +
                       std::to_string(lasted) + " s");
    }
  } else {
    stoppedSince_ = -1.0;
    stoppageReported_ = false;
  }

  // In open play somebody can always get at the ball: a ball nobody can touch for long is a stuck match.
  const GoalKeeper_Script* keepers[2] = {view.keeper(), view.opponentKeeper()};
  const char* unplayable = live && state == InGameState::PLAYING ? WhyUnplayable(*ball, ballAt, keepers) : nullptr;
  if (unplayable) {
    // A keeper's catch and its release are both touches: a keeper who catches, throws over a player standing
    // on him and catches again is playing the ball, and each of those starts the count again. A hold that never
    // ends, or a ball that stays out of reach, still runs out the bound.
    const bool held = unplayable == kHeldByAKeeper;
    if (unplayableSince_ < 0 || held != unplayableHeld_) {
      unplayableSince_ = gameTime;
      unplayableReported_ = false;
    }
    unplayableHeld_ = held;
    const double lasted = gameTime - unplayableSince_;
    if (lasted > longestUnplayable_) longestUnplayable_ = lasted;
    if (lasted > limits_.unplayableSeconds && !unplayableReported_) {
      unplayableReported_ = true;
      char text[200];
      std::snprintf(text, sizeof text, "nobody could touch the ball for %.1f s of open play (%s, at (%g, %g, %g))",
                    lasted, unplayable, ballAt.x, ballAt.y, ballAt.z);
      Fault(frame, text);
    }
  } else {
    unplayableSince_ = -1.0;
    unplayableReported_ = false;
  }

  // The score moves one goal at a time, only with the ball in that goal and the director in GOAL.
  const auto scoreChange = [&](int now, int& last, int& tally, float endZ, const char* side) {
    if (now == last) return;
    if (now != last + 1) Fault(frame, std::string(side) + " score jumped from " + std::to_string(last) + " to " +
                                          std::to_string(now));
    if (state != InGameState::GOAL) Fault(frame, std::string(side) + " score changed outside GOAL");
    if (!InGoalMouth(ballAt, endZ)) {
      char text[160];
      std::snprintf(text, sizeof text, "%s score changed with the ball at (%g, %g, %g), not in the goal", side,
                    ballAt.x, ballAt.y, ballAt.z);
      Fault(frame, text);
    }
    tally += now - last;
    last = now;
  };
  if (!seen_) {
    lastScoreYou = director->score_eq1;
    lastScoreOpponent = director->score_eq2;
  }
  scoreChange(director->score_eq1, lastScoreYou, stats_.goalsYou, PitchLayout::kHalfLength, "user's");
  scoreChange(director->score_eq2, lastScoreOpponent, stats_.goalsOpponent, -PitchLayout::kHalfLength, "computer's");

  // Full time: the live flag falls once per match.
  if (seen_ && lastLive_ && !live) ++stats_.fullTimes;
  if (live) ++stats_.liveFrames;

  // Keeper catches: a keeper entering its gathering state.
  for (int k = 0; k < 2; ++k) {
    if (!keepers[k]) continue;
    const int ks = static_cast<int>(keepers[k]->state);
    if (seen_ && ks == static_cast<int>(GoalKeeper_Script::GET_BALL_DOWN) && lastKeeperState_[k] != ks)
      ++stats_.catches;
    lastKeeperState_[k] = ks;
  }

  // Possession and tackles: the ball passing straight from one side's carrier to the other's, the winner
  // stepping into PICK_BALL, is a won tackle (a pick-up needs a free ball or a team-mate's).
  const eng::SceneObject* owner = ball->owner.get();
  const Side ownerSide = MatchView::SideOf(owner);
  if (seen_ && owner && owner != lastOwner_ && lastOwner_ && ownerSide != Side::None &&
      lastOwnerSide_ != Side::None && ownerSide != lastOwnerSide_) {
    const Player_Script* winner = owner->GetComponent<Player_Script>();
    if (winner && winner->state == Player_Script::Player_State::PICK_BALL)
      ++(ownerSide == Side::You ? stats_.tacklesYou : stats_.tacklesOpponent);
  }
  if (live && state == InGameState::PLAYING) {
    if (ownerSide == Side::You) ++stats_.possessionFramesYou;
    if (ownerSide == Side::Opponent) ++stats_.possessionFramesOpponent;
  }
  lastOwner_ = owner;
  lastOwnerSide_ = ownerSide;

  // Everything stays finite and on (or near) the pitch.
  constexpr std::size_t kSquad = MatchView::kMaxSquad;
  CheckBody(frame, "ball", 0, 0, ballAt);
  for (std::size_t i = 0; i < view.playerCount(); ++i)
    if (const Player_Script* p = view.player(i)) CheckBody(frame, "player", i, 1 + i, p->transform().position());
  for (std::size_t i = 0; i < view.opponentCount(); ++i)
    if (const Player_Script* p = view.opponent(i))
      CheckBody(frame, "opponent", i, 1 + kSquad + i, p->transform().position());
  for (std::size_t k = 0; k < 2; ++k)
    if (keepers[k]) CheckBody(frame, "keeper", k, 1 + 2 * kSquad + k, keepers[k]->transform().position());

  lastState_ = static_cast<int>(state);
  lastLive_ = live;
  seen_ = true;
}
