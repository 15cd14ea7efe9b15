/*
 * Maps keys and gamepad buttons to names and back through two tables indexed by enum value: a name
 * is read by index, and an enum is found by a linear search that ignores letter case.
 */
#include "platform/input/InputTypes.h"

#include <array>
#include <cctype>

namespace eng {
namespace {

// The order must match the Key enumerators, because an index is cast to and from the enum: index
// 10 is LeftControl.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "None", "W", "A", "S", "D", "Up", "Down", "Left", "Right", "Space",
    "LeftControl", "Escape", "Return", "F11", "F12", "P", "R", "M", "Q"};
constexpr std::array<std::string_view, kGamepadButtonCount> kButtonNames = {"South", "West", "East", "Start"};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::string_view KeyName(Key key) {
  const int i = static_cast<int>(key);
  return i >= 0 && i < kKeyCount ? kKeyNames[static_cast<size_t>(i)] : std::string_view("None");
}

// The search starts at 1, so "None" gives nothing, like an unknown name.
std::optional<Key> KeyFromName(std::string_view name) {
  for (int i = 1; i < kKeyCount; ++i)
    if (SameIgnoringCase(kKeyNames[static_cast<size_t>(i)], name)) return static_cast<Key>(i);
  return std::nullopt;
}

std::string_view GamepadButtonName(GamepadButton button) {
  const int i = static_cast<int>(button);
  return i >= 0 && i < kGamepadButtonCount ? kButtonNames[static_cast<size_t>(i)] : std::string_view("South");
}

// Starts at 0, since South is a real button.
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name) {
  for (int i = 0; i < kGamepadButtonCount; ++i)
    if (SameIgnoringCase(kButtonNames[static_cast<size_t>(i)], name)) return static_cast<GamepadButton>(i);
  return std::nullopt;
}

}  // namespace eng
