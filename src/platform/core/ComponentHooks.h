// Which per-frame hooks (Update, LateUpdate, OnGUI) a component class overrides, found at compile time when
// the component is added, so the runtime calls only those and skips the empty defaults of the others.
#pragma once

#include <cstdint>
#include <type_traits>

namespace eng {

class Component;

namespace hooks {

enum Bits : std::uint8_t { kUpdate = 1, kLateUpdate = 2, kGui = 4 };

// &T::Hook names Component's own empty hook unless T or a base between overrides it. A name that T hides
// (an overload) or makes inaccessible counts as overridden, so a hook is never skipped by mistake.
#define ENG_OVERRIDES_HOOK(T, Hook)                                            \
  [] {                                                                        \
    if constexpr (requires { &T::Hook; })                                     \
      return !std::is_same_v<decltype(&T::Hook), void (Component::*)()>;      \
    else                                                                      \
      return true;                                                            \
  }()

/// The hook bits of component class T.
template <class T>
constexpr std::uint8_t Of() {
  std::uint8_t bits = 0;
  if (ENG_OVERRIDES_HOOK(T, Update)) bits |= kUpdate;
  if (ENG_OVERRIDES_HOOK(T, LateUpdate)) bits |= kLateUpdate;
  if (ENG_OVERRIDES_HOOK(T, OnGUI)) bits |= kGui;
  return bits;
}

#undef ENG_OVERRIDES_HOOK

}  // namespace hooks
}  // namespace eng
