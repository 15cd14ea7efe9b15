// PCG32 (O'Neill): small, fast, and the same sequence on every platform for a seed.
#include "platform/core/Random.h"

#include "platform/core/Runtime.h"

namespace eng {

// The increment must be odd, hence the low bit. Seeds that differ just in their top bit share an
// increment, and the xor below still tells them apart.
void Rng::Seed(std::uint64_t seed) {
  state_ = 0;
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += 0x853c49e6748fea9bULL ^ seed;
  NextU32();
}

std::uint32_t Rng::NextU32() {
  const std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  // rot runs from 0 to 31; for 0 the mask turns a left shift by 32, undefined at this width, into
  // a shift by 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Rng::Value() { return static_cast<float>(static_cast<double>(NextU32()) / 4294967295.0); }

float Rng::Range(float min, float max) { return min + (max - min) * Value(); }

int Rng::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first so that max - min cannot overflow an int. With min 3, max 7 and a draw of
  // 2147483648, scaled >> 32 is 2 and the result 5.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Lemire's multiply-shift: unbiased enough for games, no division.
  const std::uint64_t scaled = static_cast<std::uint64_t>(NextU32()) * span;
  return static_cast<int>(min + static_cast<std::int64_t>(scaled >> 32u));
}

namespace Random {
float Range(float min, float max) { return Runtime::Current().random().Range(min, max); }
int Range(int min, int max) { return Runtime::Current().random().Range(min, max); }
float Value() { return Runtime::Current().random().Value(); }
void InitState(std::uint64_t seed) { Runtime::Current().random().Seed(seed); }
}  // namespace Random

}  // namespace eng
