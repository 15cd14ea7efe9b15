// The one seedable random generator of a runtime; every random draw of the game goes through it.
// Real ranges include both ends; integer ranges exclude the top.
#pragma once

#include <cstdint>

namespace eng {

class Rng {
 public:
  explicit Rng(std::uint64_t seed = 0) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::uint32_t NextU32();
  /// A real number in [min, max] (both ends included).
  float Range(float min, float max);
  /// An integer in [min, max); min when max <= min.
  int Range(int min, int max);
  /// A real number in [0, 1].
  float Value();
  std::uint64_t state() const { return state_; }

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 1;
};

/// Draws from the current runtime's generator.
namespace Random {
float Range(float min, float max);
int Range(int min, int max);
float Value();
void InitState(std::uint64_t seed);
}  // namespace Random

}  // namespace eng
