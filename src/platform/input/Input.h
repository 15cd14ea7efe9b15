// Unity-style input queries over the current runtime's InputSystem: keys, mouse, touches and the gamepad.
// Main thread only; the state changes only at the start of a frame, so every query in a frame agrees.
#pragma once

#include <glm/glm.hpp>

#include "platform/input/InputSystem.h"
#include "platform/input/InputTypes.h"

namespace eng::Input {

/// The key is held.
bool GetKey(Key key);
/// The key went down in this frame.
bool GetKeyDown(Key key);
/// The key went up in this frame.
bool GetKeyUp(Key key);
bool anyKey();
/// Mouse buttons: 0 left (the same as touch 0), 1 right, 2 middle.
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
/// Pixels, origin bottom-left.
glm::vec2 mousePosition();
int touchCount();
Touch GetTouch(int index);
bool GetButton(GamepadButton button);
bool GetButtonDown(GamepadButton button);
bool GetButtonUp(GamepadButton button);
/// -1..1 each, y up.
glm::vec2 gamepadStick();

}  // namespace eng::Input
