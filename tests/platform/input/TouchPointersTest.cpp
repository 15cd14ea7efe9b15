// Fingers as pointers: several at once stay apart, a lifted finger frees its pointer for the next, and fingers
// beyond the pointers there are get none rather than another finger's.
#include <gtest/gtest.h>

#include "platform/input/TouchPointers.h"

namespace {

TEST(TouchPointers, FingersTakeFreePointersFromTwoUpAndGiveThemBack) {
  eng::TouchPointers p;
  struct Step {
    const char* what;
    std::int64_t finger;
    bool down;      // allocate (a touch starts) or look up
    int pointer;    // expected
    bool lift;      // release the pointer afterwards
  } steps[] = {
      {"the stick's finger", 901, true, 2, false},
      {"PASS while it steers", 77, true, 3, false},
      {"the stick moves", 901, false, 2, false},
      {"PASS lifts", 77, false, 3, true},
      {"an unknown finger moves", 5, false, -1, false},
      {"the next finger takes the freed pointer", 6, true, 3, false},
      {"a third and a fourth", 7, true, 4, false},
      {"", 8, true, 5, false},
      {"a fifth gets none", 9, true, -1, false},
      {"the stick is still its own", 901, false, 2, false},
  };
  for (const Step& s : steps) {
    const int id = p.Pointer(s.finger, s.down);
    EXPECT_EQ(id, s.pointer) << s.what;
    if (s.lift) p.Release(id);
  }
  p.ReleaseAll();
  EXPECT_EQ(p.Pointer(901, false), -1) << "a window that lost the fingers forgets them";
  EXPECT_EQ(p.Pointer(42, true), 2);
}

}  // namespace
