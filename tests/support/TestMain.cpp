// Test entry point: quiet logs (tests capture what they check), a throwaway data directory for the whole
// test program so nothing can reach the player's own profile, and GoogleTest's own main.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "platform/core/Log.h"
#include "support/TempDir.h"

int main(int argc, char** argv) {
  eng::SetLogEcho(false, false, true);
  test::TempDir dataDir;
  setenv("SOCCER_DATA_DIR", dataDir.path().c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
