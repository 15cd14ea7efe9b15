// The game's entry point.
#include <cstdio>

#include "platform/core/Runtime.h"

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  eng::Runtime runtime;
  runtime.RunFrames(60);
  std::printf("World Soccer Cup: engine ran %llu frames headless\n",
              static_cast<unsigned long long>(eng::Time::frameCount()));
  return 0;
}
