// A running hash of the match state (ball, players, keepers, phases, score) sampled every few frames.
// Two runs with the same seed and inputs give the same value; the trail shows where two runs part.
#pragma once

#include <cstdint>
#include <vector>

class MatchView;

class MatchHasher {
 public:
  /// Samples on frames that are a multiple of `every` (1 samples every frame).
  explicit MatchHasher(int every = 10, bool keepTrail = false);

  /// Folds the current state into the hash when the frame is a sampling frame.
  void Sample(const MatchView& view, std::uint64_t frame);
  std::uint64_t value() const { return hash_; }
  int samples() const { return samples_; }

  struct Point {
    std::uint64_t frame = 0;
    std::uint64_t hash = 0;  // the running hash after this sample
  };
  /// Every sample (only when the trail is kept).
  const std::vector<Point>& trail() const { return trail_; }
  /// The frame of the first sample where the two trails differ; 0 when they agree as far as both go.
  static std::uint64_t FirstDifference(const std::vector<Point>& a, const std::vector<Point>& b);

 private:
  int every_;
  bool keepTrail_;
  std::uint64_t hash_;
  int samples_ = 0;
  std::vector<Point> trail_;
};
