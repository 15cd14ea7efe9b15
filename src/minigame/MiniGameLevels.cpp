/*
 * Loads the level file into a record and checks it from the outside in: level count, each level's
 * numbers, then its dummies and their spots. The first bad value throws, so a returned record has
 * passed every check. Shared keeps one loaded copy for all callers.
 */
#include "minigame/MiniGameLevels.h"

#include <cmath>

#include "platform/core/Assets.h"

namespace {

// Never returns, so code after a failed check can rely on the value being in range.
[[noreturn]] void Fault(const std::string& file, const std::string& where, const std::string& problem) {
  throw eng::AssetError(eng::Assets::PathOf(file) + ": " + where + ": " + problem);
}

}  // namespace

MiniGameLevels MiniGameLevels::Load(const std::string& relativePath) {
  MiniGameLevels data;
  eng::Assets::LoadRecord(relativePath, data);
  const auto& levels = data.levels;
  if (levels.size() < 2 || levels.size() > static_cast<size_t>(kMaxLevels))
    Fault(relativePath, "levels", "needs 2 to " + std::to_string(kMaxLevels) + " levels (level 0 is never played), has " +
                                      std::to_string(levels.size()));
  // Level 0 is checked like the rest, although it is never played.
  for (size_t i = 0; i < levels.size(); ++i) {
    const MiniLevelData& l = levels[i];
    // Builds the place name step by step, for example levels[2].dummies[0].spots[3].
    const std::string at = "levels[" + std::to_string(i) + "]";
    if (l.toGoal < 1 || l.toGoal > kMaxGoals)
      Fault(relativePath, at + ".toGoal", "must be 1 to " + std::to_string(kMaxGoals) + ", is " + std::to_string(l.toGoal));
    if (l.timer < kMinSeconds || l.timer > kMaxSeconds)
      Fault(relativePath, at + ".timer", "must be " + std::to_string(kMinSeconds) + " to " + std::to_string(kMaxSeconds) +
                                             " seconds, is " + std::to_string(l.timer));
    if (l.dummies.size() > static_cast<size_t>(kMaxDummies))
      Fault(relativePath, at + ".dummies", "at most " + std::to_string(kMaxDummies) + " dummies");
    for (size_t d = 0; d < l.dummies.size(); ++d) {
      const MiniDummyData& dummy = l.dummies[d];
      const std::string dat = at + ".dummies[" + std::to_string(d) + "]";
      if (dummy.style != 0 && dummy.style != 1) Fault(relativePath, dat + ".style", "must be 0 or 1");
      // Written as a negated range test so that NaN, which fails every comparison, is rejected
      // too.
      if (!(dummy.dodgeSpeed >= 0.0f && dummy.dodgeSpeed <= kMaxSpeed))
        Fault(relativePath, dat + ".dodgeSpeed", "must be 0 to " + std::to_string(static_cast<int>(kMaxSpeed)));
      if (dummy.spots.empty() || dummy.spots.size() > static_cast<size_t>(kMaxSpots))
        Fault(relativePath, dat + ".spots", "needs 1 to " + std::to_string(kMaxSpots) + " spots");
      for (size_t s = 0; s < dummy.spots.size(); ++s) {
        const glm::vec3& p = dummy.spots[s];
        // Both limits count as inside: x 15 with z 19 passes, z 1.9 does not. The height y is not
        // checked.
        if (!(std::abs(p.x) <= kHalfWidth) || !(p.z >= kNearZ && p.z <= kFarZ))
          Fault(relativePath, dat + ".spots[" + std::to_string(s) + "]",
                "must lie within x -15 to 15 and z 2 to 19 (between the ball spot and the goal)");
      }
    }
  }
  return data;
}

std::shared_ptr<const MiniGameLevels> MiniGameLevels::Shared() {
  static std::shared_ptr<const MiniGameLevels> shared;
  // If Load throws, shared stays empty and the next call reads the file again.
  if (!shared) shared = std::make_shared<const MiniGameLevels>(Load());
  return shared;
}
