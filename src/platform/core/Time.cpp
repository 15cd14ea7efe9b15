// The failure path of the clock accessors and of Runtime::Current (the accessors themselves are inline).
#include "platform/core/Time.h"

#include <cstdio>
#include <cstdlib>

namespace eng::Time::detail {

void NoRuntime() {
  std::fprintf(stderr, "fatal: no runtime\n");
  std::abort();
}

}  // namespace eng::Time::detail
