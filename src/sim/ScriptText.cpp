/*
 * Turns an action into a line made of its time, a verb and the operands that verb needs, and joins
 * such lines in the order given. Numbers go through to_chars, so they keep their full precision
 * and the locale cannot put a comma in place of the decimal point.
 */
#include "sim/ScriptText.h"

#include <charconv>

namespace {

/// The shortest text that reads back as the same float.
std::string Number(float v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string Number(double v) {
  char buf[40];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Pointer 0 is the unwritten default: pointer 2 adds " id 2", pointer 0 adds nothing.
std::string Id(const eng::ScriptAction& a) { return a.pointerId != 0 ? " id " + std::to_string(a.pointerId) : ""; }

std::string Point(glm::vec2 p) { return Number(p.x) + " " + Number(p.y); }

}  // namespace

std::string ScriptLine(const eng::ScriptAction& a) {
  using T = eng::ScriptAction::Type;
  // A frame number takes precedence over a time: frame 12 gives "@12", frame -1 with time 1.5
  // gives "1.5". A negative time is written as 0.
  std::string when = a.frame >= 0 ? "@" + std::to_string(a.frame) : Number(a.time < 0 ? 0.0 : a.time);
  std::string what;
  switch (a.type) {
    case T::KeyDown: what = "key down " + std::string(eng::KeyName(a.key)); break;
    case T::KeyUp: what = "key up " + std::string(eng::KeyName(a.key)); break;
    case T::KeyTap: what = "key tap " + std::string(eng::KeyName(a.key)); break;
    case T::Tap: what = "tap " + a.target; break;
    case T::Press: what = "press " + a.target; break;
    case T::Release: what = a.target.empty() ? "release" : "release " + a.target; break;
    case T::PointerDown: what = "pointer down " + Point(a.value) + Id(a); break;
    case T::PointerMove: what = "pointer move " + Point(a.value) + Id(a); break;
    // An up without a position stays without one in the text, so it is not mistaken for an up at 0
    // 0.
    case T::PointerUp: what = (a.hasValue ? "pointer up " + Point(a.value) : std::string("pointer up")) + Id(a); break;
    case T::JoystickDrag:
      // This one joystick name is left out of the line; another name follows the point.
      what = "joystick " + Point(a.value) + (a.target == "UjoyStick" ? std::string() : " " + a.target);
      break;
    case T::JoystickRelease:
      what = "joystick release" + (a.target == "UjoyStick" ? std::string() : " " + a.target);
      break;
    case T::Stick: what = "stick " + Point(a.value); break;
    case T::GamepadDown: what = "gamepad down " + std::string(eng::GamepadButtonName(a.button)); break;
    case T::GamepadUp: what = "gamepad up " + std::string(eng::GamepadButtonName(a.button)); break;
    case T::GamepadTap: what = "gamepad tap " + std::string(eng::GamepadButtonName(a.button)); break;
  }
  return when + " " + what;
}

std::string ScriptText(const std::vector<eng::ScriptAction>& actions) {
  std::string out;
  for (const eng::ScriptAction& a : actions) {
    out += ScriptLine(a);
    out += '\n';
  }
  return out;
}
