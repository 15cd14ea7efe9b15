// Which per-frame hooks (Update, LateUpdate, OnGUI) and which contact hooks a component class overrides, found at
// compile time when the component is added, so the runtime calls only those and skips the empty defaults.
#pragma once

#include <cstdint>

#include "platform/core/Overrides.h"

namespace eng {

class Collider;
class Component;
struct Collision;

namespace hooks {

/// kContacts: any of the collision and trigger hooks (enter, stay, exit).
enum Bits : std::uint8_t { kUpdate = 1, kLateUpdate = 2, kGui = 4, kContacts = 8 };

// &T::Hook names Component's own empty hook unless T or a base between overrides it.
#define ENG_OVERRIDES_HOOK(T, Hook) ENG_OVERRIDES_HOOK_OF_TYPE(T, Hook, void (Component::*)())

/// The hook bits of component class T.
template <class T>
constexpr std::uint8_t Of() {
  std::uint8_t bits = 0;
  if (ENG_OVERRIDES_HOOK(T, Update)) bits |= kUpdate;
  if (ENG_OVERRIDES_HOOK(T, LateUpdate)) bits |= kLateUpdate;
  if (ENG_OVERRIDES_HOOK(T, OnGUI)) bits |= kGui;
  using OnCollision = void (Component::*)(const Collision&);
  using OnTrigger = void (Component::*)(Collider&);
  if (ENG_OVERRIDES_HOOK_OF_TYPE(T, OnCollisionEnter, OnCollision) ||
      ENG_OVERRIDES_HOOK_OF_TYPE(T, OnCollisionStay, OnCollision) ||
      ENG_OVERRIDES_HOOK_OF_TYPE(T, OnCollisionExit, OnCollision) ||
      ENG_OVERRIDES_HOOK_OF_TYPE(T, OnTriggerEnter, OnTrigger) ||
      ENG_OVERRIDES_HOOK_OF_TYPE(T, OnTriggerStay, OnTrigger) ||
      ENG_OVERRIDES_HOOK_OF_TYPE(T, OnTriggerExit, OnTrigger))
    bits |= kContacts;
  return bits;
}

#undef ENG_OVERRIDES_HOOK

/// A class's per-frame hooks as plain functions (DirectCalls in Component.h).
struct Calls {
  void (*update)(Component&);
  void (*lateUpdate)(Component&);
  void (*gui)(Component&);
};
template <class T>
struct DirectCalls;

}  // namespace hooks
}  // namespace eng
