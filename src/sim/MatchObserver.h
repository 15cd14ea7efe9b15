// Watches a live match frame by frame: counts its events from the state it can see (restarts, catches,
// tackles, possession) and checks that the match stays sound (bounded restarts, a ball somebody can play, goals,
// finite world, one full time).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "sim/MatchView.h"

/// What happened in one match, as counted from outside the game code.
struct MatchStats {
  int goalsYou = 0;
  int goalsOpponent = 0;
  int throwIns = 0;
  int corners = 0;
  int goalKicks = 0;
  int catches = 0;             ///< keeper catches, both keepers
  int tacklesYou = 0;          ///< tackles won by the user's side
  int tacklesOpponent = 0;
  std::uint64_t possessionFramesYou = 0;       ///< live frames with a user's player carrying the ball
  std::uint64_t possessionFramesOpponent = 0;
  int fullTimes = 0;           ///< times gameHasStated fell from true to false
  std::uint64_t liveFrames = 0;  ///< frames between the end of the countdown and full time

  int tackles() const { return tacklesYou + tacklesOpponent; }
  /// Share of the carried frames that the user's side had the ball; 0.5 when nobody carried it.
  double possessionYou() const;
};

/// Bounds the soundness checks use.
struct MatchLimits {
  float restartSeconds = 30.0f;    ///< longest stretch of game time away from PLAYING before full time
  /// Longest stretch of open play in which no field player can touch the ball (kinematic without a carrier,
  /// out of reach or above pick-up height, held by a keeper included).
  float unplayableSeconds = 10.0f;
  float worldHalfExtent = 150.0f;  ///< |x| and |z| of every body stay below this
  float worldFloor = -5.0f;        ///< y stays above this ...
  float worldCeiling = 120.0f;     ///< ... and below this
};

class MatchObserver {
 public:
  explicit MatchObserver(MatchLimits limits = {});

  /// Looks at the match after a frame; gameTime is the runtime's scaled time in seconds.
  void Observe(const MatchView& view, std::uint64_t frame, double gameTime);

  const MatchStats& stats() const { return stats_; }
  /// Broken rules, in the order seen ("frame 812: ..."); at most a few dozen are kept.
  const std::vector<std::string>& faults() const { return faults_; }
  /// Adds a fault found by the caller (the runner's end-of-match checks).
  void Fault(std::uint64_t frame, const std::string& what);
  /// Game seconds the longest stretch away from PLAYING lasted so far.
  double longestStoppage() const { return longestStoppage_; }
  /// Game seconds the longest stretch of open play without a playable ball lasted so far.
  double longestUnplayable() const { return longestUnplayable_; }

 private:
  /// slot numbers the body (ball, players, opponents, keepers) so that leaving is reported once per departure.
  void CheckBody(std::uint64_t frame, const char* what, std::size_t index, std::size_t slot, const glm::vec3& p);

  MatchLimits limits_;
  MatchStats stats_;
  std::vector<std::string> faults_;
  bool seen_ = false;
  int lastState_ = 0;
  int lastScoreYou = 0;
  int lastScoreOpponent = 0;
  bool lastLive_ = false;
  int lastKeeperState_[2] = {0, 0};
  const void* lastOwner_ = nullptr;
  Side lastOwnerSide_ = Side::None;
  double stoppedSince_ = -1.0;  // game time the director left PLAYING; below 0 while playing
  double longestStoppage_ = 0.0;
  bool stoppageReported_ = false;
  double unplayableSince_ = -1.0;  // game time the ball became unplayable in open play; below 0 while playable
  double longestUnplayable_ = 0.0;
  bool unplayableReported_ = false;
  bool unplayableHeld_ = false;    // the unplayable spell is a keeper's hold (a catch or a release restarts it)
  std::array<bool, 2 * MatchView::kMaxSquad + 3> outside_{};  // bodies now outside the world box
};
