// The mini-game's levels as shipped data (assets/minigame/levels.json): goals needed, seconds allowed and
// the dummies with their spots. Reading checks every value's range and names the file and place of a fault.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

struct MiniDummyData {
  int style = 0;              ///< eTargetStyle: 0 jumps for each ball, 1 patrols
  float dodgeSpeed = 0.0f;    ///< patrol speed, units per second
  std::vector<glm::vec3> spots;  ///< ground spots (x, z; y is ignored)

  template <class V>
  void Fields(V& v) {
    v("style", style);
    v("dodgeSpeed", dodgeSpeed);
    v("spots", spots);
  }
};

struct MiniLevelData {
  int toGoal = 1;
  int timer = 60;
  std::vector<MiniDummyData> dummies;

  template <class V>
  void Fields(V& v) {
    v("toGoal", toGoal);
    v("timer", timer);
    v("dummies", dummies);
  }
};

struct MiniGameLevels {
  /// By level number; entry 0 is never played (the stored level starts at 1).
  std::vector<MiniLevelData> levels;

  template <class V>
  void Fields(V& v) {
    v("levels", levels);
  }

  static constexpr const char* kAsset = "minigame/levels.json";
  // Ranges a level file must keep to.
  static constexpr int kMaxLevels = 100;
  static constexpr int kMaxGoals = 50;
  static constexpr int kMinSeconds = 5, kMaxSeconds = 3600;
  static constexpr int kMaxDummies = 12;
  static constexpr int kMaxSpots = 16;
  static constexpr float kMaxSpeed = 20.0f;
  static constexpr float kHalfWidth = 15.0f;      ///< spots lie within x = -15 .. 15
  static constexpr float kNearZ = 2.0f, kFarZ = 19.0f;  ///< and between the ball spot and the goal line

  /// Reads and checks the shipped file; throws eng::AssetError with one line naming the file and the place.
  static MiniGameLevels Load(const std::string& relativePath = kAsset);
  /// The shipped levels, read once per process.
  static std::shared_ptr<const MiniGameLevels> Shared();
};
