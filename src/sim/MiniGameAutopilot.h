// Plays the shooting mini-game through the input layer only: closes the level-goal page with a tap and draws
// each shot as a finger would, a drag over the ground from the ball to the goal that swings out past the
// dummies when they stand in the way (and now and then for no reason). It reads the scene, never writes to it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Random.h"
#include "platform/input/InputSystem.h"

namespace eng {
class Runtime;
}

struct MiniAutopilotConfig {
  std::uint64_t seed = 1;       ///< the autopilot's own generator (it never draws from the game's)
  float curveChance = 0.2f;     ///< chance of curving a shot that has a clear straight line
  float aimJitter = 0.35f;      ///< the finger's error at the release point, units on the ground
  float clearance = 1.05f;      ///< side distance the curve must keep from a dummy's axis, units
  int stepsPerLeg = 10;         ///< frames of pointer movement per leg of the drag
};

class MiniGameAutopilot : public eng::InputSource {
 public:
  explicit MiniGameAutopilot(MiniAutopilotConfig config = {});

  /// Makes an autopilot and feeds it into the runtime's input system from the next frame on.
  static std::shared_ptr<MiniGameAutopilot> Attach(eng::Runtime& runtime, MiniAutopilotConfig config = {});

  void Feed(eng::InputSystem& input) override;

  struct Counters {
    int shots = 0;   ///< swipes released
    int curved = 0;  ///< of them, drawn around the side
  };
  const Counters& counters() const { return counters_; }

 private:
  /// Plans the next shot as ground points of the drag (start near the ball, perhaps a side point, release).
  std::vector<glm::vec3> Plan();
  /// True when the curve through these points keeps clear of every dummy of the level.
  bool Clear(const std::vector<glm::vec3>& curve) const;

  MiniAutopilotConfig config_;
  eng::Rng rng_;
  std::vector<glm::vec2> drag_;  // screen points still to feed; the last is the release
  size_t dragIndex_ = 0;
  bool tapHeld_ = false;
  glm::vec2 tapAt_{0.0f};
  int waitFrames_ = 0;
  Counters counters_;
};
