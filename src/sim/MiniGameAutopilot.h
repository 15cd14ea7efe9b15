// Plays the shooting mini-game through the input layer only: closes the level-goal page with a tap and draws
// each shot as a finger would, a drag over the ground from the ball to the goal that swings out past the
// dummies when they stand in the way (and now and then for no reason). It reads the scene, never writes to it.
// Its traits (reaction, drag speed, aim and bend errors, whether it foresees where a patrol walks) make it the
// simulator's tireless autopilot or one of two human-like players.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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
  float aimHalfWidth = 3.2f;    ///< the release is aimed within this of the goal's middle, units
  float aimError = 0.2f;        ///< spread (standard deviation) of the release point about the aim, units
  float bendError = 0.0f;       ///< spread of the drag's side point about the planned one, units
  float clearance = 1.05f;      ///< side distance the curve must keep from a dummy's axis, units
  float readSeconds = 0.5f;     ///< the level-goal page is read this long before OK is tapped
  float reactionMin = 0.17f;    ///< seconds from a ball being ready to the finger going down: at least ...
  float reactionMax = 0.5f;     ///< ... and at most (uniform between)
  float dragSeconds = 0.17f;    ///< seconds the finger takes for each leg of the drag
  bool foreseesPatrols = true;  ///< knows where a patrolling dummy walks next; a person sees only where it is

  /// The traits of a named player: "casual" (slow to aim, rough finger), "fast" (quick and fairly exact).
  /// Empty when the name is neither.
  static std::optional<MiniAutopilotConfig> Player(const std::string& name, std::uint64_t seed);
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
  /// A normally distributed draw with this spread about 0.
  float Spread(float deviation);

  MiniAutopilotConfig config_;
  eng::Rng rng_;
  std::vector<glm::vec2> drag_;  // screen points still to feed; the last is the release
  size_t dragIndex_ = 0;
  bool tapHeld_ = false;
  glm::vec2 tapAt_{0.0f};
  double pageSince_ = -1.0;   // game time the level-goal page was first seen open; -1: not open
  double readySince_ = -1.0;  // game time the waiting ball was first seen; -1: no ball waiting
  float reaction_ = 0.0f;
  Counters counters_;
};
