/*
 * Folds selected match state into one running 64-bit value. Each sample continues from the hash
 * the last one left, so a difference carries on into later samples and the first mismatch in two
 * trails marks where the runs parted. The order of the folds is part of the result: reordering,
 * adding or dropping one changes the values.
 */
#include "sim/MatchHash.h"

#include <algorithm>
#include <bit>

#include "match/GoalKeeper_Script.h"
#include "match/InGameState_Script.h"
#include "match/Player_Script.h"
#include "match/Sphere.h"
#include "sim/MatchView.h"

namespace {

constexpr std::uint64_t kOffset = 1469598103934665603ull;
constexpr std::uint64_t kPrime = 1099511628211ull;

struct Fnv {
  std::uint64_t h;
  void Word(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      // Lowest byte first, by shifting, so the machine's byte order does not matter.
      h ^= (v >> (8 * i)) & 0xffu;
      h *= kPrime;
    }
  }
  // Hashes the exact bits, with no tolerance: even 0.0 and -0.0 differ.
  void Float(float f) { Word(std::bit_cast<std::uint32_t>(f)); }
  void Vec(const glm::vec3& v) {
    Float(v.x);
    Float(v.y);
    Float(v.z);
  }
};

/// Index of the owner among the squads (players first), or a marker for none or someone else.
std::uint64_t OwnerCode(const MatchView& view) {
  const Sphere* ball = view.ball();
  const eng::SceneObject* owner = ball ? ball->owner.get() : nullptr;
  if (!owner) return 0xffff;
  for (std::size_t i = 0; i < view.playerCount(); ++i)
    if (const Player_Script* p = view.player(i); p && &p->gameObject() == owner) return i;
  // Offset by 100 to keep the sides apart: opponent 3 gives 103, player 3 gives 3.
  for (std::size_t i = 0; i < view.opponentCount(); ++i)
    if (const Player_Script* p = view.opponent(i); p && &p->gameObject() == owner) return 100 + i;
  return 0xfffe;
}

}  // namespace

// An interval below 1 becomes 1, which keeps the modulo in Sample from dividing by zero.
MatchHasher::MatchHasher(int every, bool keepTrail)
    : every_(std::max(1, every)), keepTrail_(keepTrail), hash_(kOffset) {}

void MatchHasher::Sample(const MatchView& view, std::uint64_t frame) {
  if (frame % static_cast<std::uint64_t>(every_) != 0 || !view.attached()) return;
  Fnv f{hash_};
  f.Word(frame);
  const InGameState_Script* director = view.director();
  f.Word(static_cast<std::uint64_t>(director->state));
  f.Word(static_cast<std::uint64_t>(director->score_eq1));
  f.Word(static_cast<std::uint64_t>(director->score_eq2));
  f.Word(InGameState_Script::gameHasStated ? 1 : 0);
  f.Vec(view.ballPosition());
  f.Word(OwnerCode(view));
  // Empty slots add nothing to the hash.
  for (std::size_t i = 0; i < view.playerCount(); ++i)
    if (const Player_Script* p = view.player(i)) {
      f.Vec(p->transform().position());
      f.Word(static_cast<std::uint64_t>(p->state));
      f.Float(p->stamina);
    }
  for (std::size_t i = 0; i < view.opponentCount(); ++i)
    if (const Player_Script* p = view.opponent(i)) {
      f.Vec(p->transform().position());
      f.Word(static_cast<std::uint64_t>(p->state));
      f.Float(p->stamina);
    }
  for (const GoalKeeper_Script* k : {view.keeper(), view.opponentKeeper()})
    if (k) {
      f.Vec(k->transform().position());
      f.Word(static_cast<std::uint64_t>(k->state));
    }
  hash_ = f.h;
  ++samples_;
  if (keepTrail_) trail_.push_back({frame, hash_});
}

// Compares sample by sample up to the shorter trail's end. If the frames themselves differ, the
// earlier one is returned: 20 against 30 gives 20.
std::uint64_t MatchHasher::FirstDifference(const std::vector<Point>& a, const std::vector<Point>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a[i].frame != b[i].frame || a[i].hash != b[i].hash) return std::min(a[i].frame, b[i].frame);
  return 0;
}
