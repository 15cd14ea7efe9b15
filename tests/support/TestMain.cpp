// Test entry point: quiet logs (tests capture what they check) and GoogleTest's own main.
#include <gtest/gtest.h>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
  eng::SetLogEcho(false, false, true);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
