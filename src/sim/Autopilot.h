// Plays the user's side of a match through the input layer only, as a person would: it drags the on-screen
// joystick and presses the HUD's pass and kick buttons. It reads the match to decide and never writes to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Random.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "sim/MatchView.h"

namespace eng {
class Camera;
class Runtime;
}  // namespace eng

struct AutopilotConfig {
  /// Seeds the autopilot's own generator; it never draws from the game's, so a replay meets the same match.
  std::uint64_t seed = 1;
  std::string joystick = "UjoyStick";
  /// HUD buttons pressed by name; when one is missing from the scene the keys Space / left Control stand in.
  std::string passButton = "PassButton";
  std::string kickButton = "KickButton";
  /// Shots are taken from at most this far from the goal (units).
  float shootRange = 16.0f;
  /// An opponent this close to the carrier presses it into a pass (units).
  float pressedDistance = 3.0f;
  /// Longest turn of the run per frame while steering (degrees); a sharper turn with the ball is a drag-back.
  float maxTurnPerFrame = 40.0f;
  /// Keeps every input made (actions()); off, inputs are forgotten once fed, so a long match does not grow.
  bool record = false;
};

class Autopilot : public eng::InputSource {
 public:
  explicit Autopilot(AutopilotConfig config = {});

  /// Makes an autopilot and feeds it into the runtime's input system from the next frame on.
  static std::shared_ptr<Autopilot> Attach(eng::Runtime& runtime, AutopilotConfig config = {});

  /// Decides this frame's input from the match as it stands and queues it (InputSource).
  void Feed(eng::InputSystem& input) override;

  /// Every input action made so far, frame-stamped: the recording of the match (ScriptedInput's form). Only
  /// with AutopilotConfig::record; otherwise the actions not yet fed.
  const std::vector<eng::ScriptAction>& actions() const { return script_->actions(); }

  /// What the autopilot did, for reports and tests.
  struct Counters {
    int passes = 0;    ///< pass-button presses with the ball
    int shots = 0;     ///< kick-button presses
    int tackles = 0;   ///< pass-button presses to tackle a carrier
    int restarts = 0;  ///< restarts of the user's side taken with the pass button
  };
  const Counters& counters() const { return counters_; }

 private:
  struct Intent {
    bool steer = false;
    glm::vec3 direction{0.0f};  // world, flat
    bool passTap = false;
    bool kickHold = false;
  };

  Intent Decide(double now);
  void Carry(Intent& in, const Player_Script& self, double now);
  void Chase(Intent& in, const Player_Script& self);
  void Press(Intent& in, const Player_Script& self, const eng::SceneObject& carrier, double now);
  void Act(const Intent& in, const Player_Script* self, std::int64_t frame);
  /// The nearest opponent field player to a point, with its distance.
  const Player_Script* NearestOpponent(const glm::vec3& at, float& distance) const;
  /// Whether the user's pass from self would find a receiver (in front, within 5 sideways and 15 away).
  bool HasReceiver(const Player_Script& self) const;
  bool HasButton(const std::string& name) const;

  AutopilotConfig config_;
  eng::Ref<eng::Camera> camera_;  // the main camera, looked up once (the look-up allocates)
  std::shared_ptr<eng::ScriptedInput> script_;
  eng::Rng rng_;
  MatchView view_;
  Counters counters_;

  // What the input currently holds.
  bool joystickHeld_ = false;
  glm::vec2 axes_{0.0f};
  bool kickHeld_ = false;
  bool kickByKey_ = false;

  // Memory of the play.
  const void* carrying_ = nullptr;  // the object carried when the current possession began
  double gainedAt_ = 0.0;
  float aimX_ = 0.0f;
  double restartDue_ = -1.0;
  bool restartTaken_ = false;
  double tackleReadyAt_ = 0.0;
  double passReadyAt_ = 0.0;
};
