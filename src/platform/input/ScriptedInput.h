// A timed script of input actions fed into the InputSystem at the start of each frame (tests, --script, autopilot).
// Buttons and joysticks are found by object name and pressed at their rect, so the real hit testing is used.
//
// Text form: one action per line; blank lines and everything after '#' are ignored; words are separated by spaces.
//   <when> <action>
// <when> is seconds since the runtime started ("1.5"; unscaled, so a script can also act on a paused game) or a
// frame number ("@120"; the first frame is 1), which counts the game's frames: its fixed 1/60 s logic steps,
// the same at any display rate. Actions:
//   key down <Key> | key up <Key> | key tap <Key>     keys by name: W A S D Up Down Left Right Space LeftControl
//                                                     Escape Return F11 F12 P R M Q (letter case ignored)
//   tap <Object>               press pointer 0 at the centre of the named object's rect, release it next frame
//   press <Object>             press pointer 0 there and hold it
//   release [<Object>]         release pointer 0 (where it is, or at the named object's centre)
//   pointer down <x> <y> [id <n>] | pointer move <x> <y> [id <n>] | pointer up [<x> <y>] [id <n>]   pixels
//   joystick <h> <v> [<Name>]  drag the named joystick (default "UjoyStick") from its centre to the axes h, v
//                              (pointer 1); later joystick lines move the same drag
//   joystick release [<Name>]  end that drag
//   stick <x> <y>              the gamepad stick (-1..1)
//   gamepad down|up|tap <South|West|East|Start>
// Example:
//   1.5 key down Space
//   2.0 tap PassButton
//   3.0 stick 0.5 1
//   @300 joystick 0 1
//   4.0 release
// A parse error names the line: "line 3: unknown key 'Spce'".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/InputSystem.h"
#include "platform/input/InputTypes.h"

namespace eng {

class Runtime;

struct ScriptAction {
  enum class Type {
    KeyDown, KeyUp, KeyTap,
    Tap, Press, Release,            // buttons by object name (Release: target may be empty)
    PointerDown, PointerMove, PointerUp,
    JoystickDrag, JoystickRelease,
    Stick,
    GamepadDown, GamepadUp, GamepadTap,
  };
  Type type = Type::KeyDown;
  double time = -1.0;          // seconds since the runtime started; below 0: use frame
  std::int64_t frame = -1;     // frame number (1 = first); below 0: use time
  Key key = Key::None;
  GamepadButton button = GamepadButton::South;
  std::string target;          // object or joystick name
  glm::vec2 value{0.0f};       // position, axes or stick
  bool hasValue = false;       // PointerUp: a position was given
  int pointerId = 0;
  int line = 0;                // source line of the text form (0 when built in code)
};

class ScriptedInput : public InputSource {
 public:
  /// The pointer used by tap/press/release, and the one used by joystick drags.
  static constexpr int kTapPointer = 0;
  static constexpr int kJoystickPointer = 1;

  struct ParseResult {
    std::shared_ptr<ScriptedInput> script;  // null on error
    std::string error;                      // "line N: ..." on error
    int line = 0;                           // the faulty line (1-based)
    bool ok() const { return script != nullptr; }
  };
  /// Parses the text form (see the top of this header).
  static ParseResult Parse(std::string_view text);

  // Building in code: At/AtFrame choose when the next actions fire.
  ScriptedInput& At(double seconds);
  ScriptedInput& AtFrame(std::int64_t frame);
  ScriptedInput& KeyDown(Key key);
  ScriptedInput& KeyUp(Key key);
  ScriptedInput& KeyTap(Key key);
  ScriptedInput& Tap(std::string objectName);
  ScriptedInput& Press(std::string objectName);
  /// Releases pointer 0 where it is (empty name) or at the named object's centre.
  ScriptedInput& Release(std::string objectName = {});
  ScriptedInput& PointerDown(glm::vec2 position, int id = 0);
  ScriptedInput& PointerMove(glm::vec2 position, int id = 0);
  ScriptedInput& PointerUp(glm::vec2 position, int id = 0);
  ScriptedInput& JoystickDrag(glm::vec2 axes, std::string joystickName = "UjoyStick");
  ScriptedInput& JoystickRelease(std::string joystickName = "UjoyStick");
  ScriptedInput& Stick(glm::vec2 stick);
  ScriptedInput& Gamepad(GamepadButton button, bool down);
  ScriptedInput& GamepadTap(GamepadButton button);
  ScriptedInput& Add(ScriptAction action);

  /// Feeds this script into the runtime's InputSystem from the next frame on (the system keeps it alive).
  static void Run(Runtime& runtime, std::shared_ptr<ScriptedInput> script);

  const std::vector<ScriptAction>& actions() const { return actions_; }
  /// Every action has fired (and every tap has been released).
  bool finished() const;
  /// Actions fired so far.
  int firedCount() const { return fired_; }
  /// Forgets the actions that have fired, keeping their room: a script fed live for a long time stays small.
  void DropFired();

  void Feed(InputSystem& input) override;

 private:
  void Fire(const ScriptAction& a, InputSystem& input);
  bool Due(const ScriptAction& a) const;
  struct Deferred {
    InputEvent event;
    std::uint64_t frame = 0;
  };
  std::vector<ScriptAction> actions_;
  std::vector<bool> done_;
  std::vector<Deferred> deferred_;  // releases of taps, queued on the next frame
  double nextTime_ = 0.0;
  std::int64_t nextFrame_ = -1;
  int fired_ = 0;
  size_t cursor_ = 0;  // actions before it have all fired
  glm::vec2 tapPosition_{0.0f};
  bool tapHeld_ = false;
  std::string joystickHeld_;  // name of the joystick the script drags, empty when none
  glm::vec2 joystickCentre_{0.0f};
  glm::vec2 joystickHalf_{0.0f};
  double now_ = 0.0;
  std::uint64_t frame_ = 0;
};

}  // namespace eng
