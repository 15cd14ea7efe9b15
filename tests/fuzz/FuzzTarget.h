// One fuzz harness: SOCCER_FUZZ_TARGET(name) { ... } receives one input and lets only the failures the
// reader documents (its parse or asset errors) pass; anything else (a crash, a sanitizer report, another
// exception) is a finding. Built two ways: with libFuzzer as its own program (tools/fuzz.sh), and into the
// ordinary test suite, which runs every harness over its seed corpus and its found inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {
class Runtime;
}

namespace fuzz {

/// The one runtime of the program (only one may live at a time), for harnesses whose reader needs one.
eng::Runtime& SharedRuntime();

using Target = void (*)(std::string_view input);

/// The harnesses linked into this program, by name.
std::vector<std::pair<std::string, Target>>& Targets();

struct Registration {
  Registration(const char* name, Target target) { Targets().emplace_back(name, target); }
};

}  // namespace fuzz

#if defined(SOCCER_LIBFUZZER)
#define SOCCER_FUZZ_TARGET(name)                                                       \
  static void FuzzOne_##name(std::string_view input);                                  \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    FuzzOne_##name(std::string_view(reinterpret_cast<const char*>(data), size));       \
    return 0;                                                                          \
  }                                                                                    \
  static void FuzzOne_##name(std::string_view input)
#else
#define SOCCER_FUZZ_TARGET(name)                                                        \
  static void FuzzOne_##name(std::string_view input);                                   \
  static const fuzz::Registration registered_##name(#name, &FuzzOne_##name);            \
  static void FuzzOne_##name(std::string_view input)
#endif
