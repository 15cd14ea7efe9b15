// The vocabulary of input: keys, gamepad buttons, touches and the events the backends queue.
// Pointer positions are pixels with the origin at the bottom-left of the screen; the mouse is pointer (touch) 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

namespace eng {

enum class Key { None, W, A, S, D, Up, Down, Left, Right, Space, LeftControl, Escape, Return, F11, F12, P, R, M, Q };
inline constexpr int kKeyCount = static_cast<int>(Key::Q) + 1;

enum class GamepadButton { South, West, East, Start };
inline constexpr int kGamepadButtonCount = 4;

/// The name of a key as scripts write it ("Space", "LeftControl", "W", "Up").
std::string_view KeyName(Key key);
/// The key of a name, ignoring letter case; nothing for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);
std::string_view GamepadButtonName(GamepadButton button);
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name);

namespace Input {
struct Touch {
  enum Phase { Began, Moved, Stationary, Ended };
  int id = 0;                      // pointer id; the mouse is 0
  glm::vec2 position{0.0f};        // pixels
  glm::vec2 deltaPosition{0.0f};   // movement in this frame
  Phase phase = Began;             // a touch that went down and up within one frame reads as Ended
};
}  // namespace Input

/// One queued input event.
struct InputEvent {
  enum class Type { Key, PointerDown, PointerMove, PointerUp, MouseButton, GamepadButton, GamepadStick };
  Type type = Type::Key;
  Key key = Key::None;
  GamepadButton button = GamepadButton::South;
  int pointerId = 0;       // pointers; the mouse button number for MouseButton
  bool down = false;       // keys, mouse and gamepad buttons
  glm::vec2 position{0.0f};  // pointers: pixels; GamepadStick: the stick (-1..1, y up)
};

}  // namespace eng
