// The clock accessors' failure path (the accessors themselves are inline in Time.h).
#include "platform/core/Time.h"

#include <cstdio>
#include <cstdlib>

namespace eng::Time::detail {

void NoRuntime() {
  std::fprintf(stderr, "fatal: no runtime\n");
  std::abort();
}

}  // namespace eng::Time::detail
