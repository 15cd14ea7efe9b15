// Whether a class overrides a virtual hook of its engine base, found at compile time; the runtime uses it to call
// only the hooks (of components) and phases (of services) that do something.
#pragma once

#include <type_traits>

/// True unless &T::Hook names the base's own hook, whose member pointer type is Type (e.g. void (Component::*)()).
/// A name that T hides (an overload) or makes inaccessible counts as overridden, so a hook is never skipped by
/// mistake.
#define ENG_OVERRIDES_HOOK_OF_TYPE(T, Hook, Type)                              \
  [] {                                                                        \
    if constexpr (requires { &T::Hook; })                                     \
      return !std::is_same_v<decltype(&T::Hook), Type>;                       \
    else                                                                      \
      return true;                                                            \
  }()
