// Keyboard and gamepad controls of the HUD: a bound key or pad button holds a finger on a named UI button
// while it is held, so the game sees exactly what a touch would do (a covering page blocks it the same way).
// One control may name several buttons, its counterparts in different scenes; the first of them on screen is pressed.
// An Escape that the scene spent on an ad, a prompt or a promotion over its pages presses nothing under them.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/InputSystem.h"

class ControlBindings : public eng::InputSource {
 public:
  /// Pointers 6..9 are used for the bound presses (one per control, at most four).
  static constexpr int kFirstPointer = 6;
  static constexpr int kMaxTargets = 4;

  void Bind(eng::Key key, std::string buttonObject);
  void Bind(eng::GamepadButton button, std::string buttonObject);
  /// Binds one control that is whichever of these buttons is on screen first (e.g. the pause button of
  /// the match and of the mini-game).
  void Bind(eng::Key key, const std::vector<std::string>& anyOf);
  void Bind(eng::GamepadButton button, const std::vector<std::string>& anyOf);

  /// Reads last frame's keys and pad buttons and queues presses and releases of the bound HUD buttons.
  void Feed(eng::InputSystem& input) override;

 private:
  struct Target {
    std::vector<std::string> names;
    int pointerId = 0;
    bool pressed = false;  // a pointer down was queued and not yet released
    glm::vec2 at{0.0f};
  };
  struct Binding {
    bool pad = false;
    eng::Key key = eng::Key::None;
    eng::GamepadButton button = eng::GamepadButton::South;
    size_t target = 0;
  };
  size_t TargetOf(const std::vector<std::string>& names);
  std::vector<Target> targets_;
  std::vector<Binding> bindings_;
};
