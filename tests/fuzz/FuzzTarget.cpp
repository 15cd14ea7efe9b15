// The registry of harnesses (used by the test suite's replay; a libFuzzer program has just its own one).
#include "fuzz/FuzzTarget.h"

#include "platform/core/Runtime.h"

namespace fuzz {

eng::Runtime& SharedRuntime() {
  static eng::Runtime runtime;
  return runtime;
}

std::vector<std::pair<std::string, Target>>& Targets() {
  static std::vector<std::pair<std::string, Target>> targets;
  return targets;
}

}  // namespace fuzz
