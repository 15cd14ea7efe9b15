// Fingers as the input system's pointers: each finger that touches down takes the first free pointer from 2 up
// (0 is the mouse, 1 the scripted joystick) until it lifts, so several fingers at once stay apart. The window
// frontends (desktop and web) both map their touch events through it.
#pragma once

#include <algorithm>
#include <cstdint>

namespace eng {

class TouchPointers {
 public:
  static constexpr int kFirst = 2;
  static constexpr int kCount = 4;  // pointers 2..5

  /// The pointer of the finger, taking a free one when allocate is set; -1 when it has none (or none is free).
  int Pointer(std::int64_t finger, bool allocate) {
    for (int i = 0; i < kCount; ++i)
      if (used_[i] && fingers_[i] == finger) return kFirst + i;
    if (!allocate) return -1;
    for (int i = 0; i < kCount; ++i)
      if (!used_[i]) {
        used_[i] = true;
        fingers_[i] = finger;
        return kFirst + i;
      }
    return -1;
  }
  /// Frees the pointer once its finger has lifted.
  void Release(int pointer) {
    const int i = pointer - kFirst;
    if (i >= 0 && i < kCount) used_[i] = false;
  }
  /// Frees every pointer (the window lost the fingers).
  void ReleaseAll() { std::fill(std::begin(used_), std::end(used_), false); }

 private:
  std::int64_t fingers_[kCount] = {};
  bool used_[kCount] = {};
};

}  // namespace eng
