/*
 * Forwards each free input query to the InputSystem of the current runtime and keeps no state of
 * its own. The system is looked up again on every call, so answers follow whichever runtime is
 * current.
 */
#include "platform/input/Input.h"

#include "platform/core/Runtime.h"

namespace eng::Input {
namespace {
// No check for a missing runtime is made here, so these queries should be called while one is
// current.
InputSystem& Sys() { return Runtime::Current().Get<InputSystem>(); }
}  // namespace

bool GetKey(Key key) { return Sys().GetKey(key); }
bool GetKeyDown(Key key) { return Sys().GetKeyDown(key); }
bool GetKeyUp(Key key) { return Sys().GetKeyUp(key); }
bool anyKey() { return Sys().anyKey(); }
bool GetMouseButton(int button) { return Sys().GetMouseButton(button); }
bool GetMouseButtonDown(int button) { return Sys().GetMouseButtonDown(button); }
bool GetMouseButtonUp(int button) { return Sys().GetMouseButtonUp(button); }
glm::vec2 mousePosition() { return Sys().mousePosition(); }
int touchCount() { return Sys().touchCount(); }
Touch GetTouch(int index) { return Sys().GetTouch(index); }
bool GetButton(GamepadButton button) { return Sys().GetButton(button); }
bool GetButtonDown(GamepadButton button) { return Sys().GetButtonDown(button); }
bool GetButtonUp(GamepadButton button) { return Sys().GetButtonUp(button); }
glm::vec2 gamepadStick() { return Sys().gamepadStick(); }

}  // namespace eng::Input
