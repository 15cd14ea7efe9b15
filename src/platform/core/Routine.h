// Resumable routines: C++20 coroutines started on a component, resumed by the runtime, stopped with it.
// A routine awaits game seconds, the next frame, the end of the frame, a predicate or another routine.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

class Component;

/// Resume after this many seconds of game time (frozen while the time scale is 0).
struct WaitForSeconds {
  float seconds = 0.0f;
};
/// Resume in the next frame, after the per-frame steps.
struct NextFrame {};
/// Resume at the end of this frame, after rendering.
struct WaitForEndOfFrame {};
/// Resume once the predicate holds; checked once per frame. whilePaused lets it run at time scale 0
/// (for outside events such as web requests, which do not stop when the game is paused).
struct WaitUntil {
  std::function<bool()> predicate;
  bool whilePaused = false;
};

/// Identifies a started routine; 0 is none.
using RoutineId = std::uint64_t;

/// The return type of a routine function: `Routine Countdown() { co_await WaitForSeconds{1}; }`.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class Wait { None, NextFrame, Seconds, EndOfFrame, Until, Child };

  struct promise_type {
    Component* owner = nullptr;
    Wait wait = Wait::None;
    double until = 0.0;
    std::function<bool()> predicate;
    bool whilePaused = false;
    RoutineId child = 0;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(NextFrame) {
      wait = Wait::NextFrame;
      return {};
    }
    std::suspend_always await_transform(WaitForEndOfFrame) {
      wait = Wait::EndOfFrame;
      return {};
    }
    std::suspend_always await_transform(WaitUntil w) {
      wait = Wait::Until;
      predicate = std::move(w.predicate);
      whilePaused = w.whilePaused;
      return {};
    }
    /// Starts the child on the same owner and waits until it has finished.
    std::suspend_always await_transform(Routine sub);

    // Routine frames are recycled by size (main thread only, like the runtime): once a routine of a size has
    // run, starting another costs no heap allocation. Frames above a few kilobytes go to the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };

  /// Frames held for reuse, for tests: (pooled frames currently free, frames ever taken from the heap).
  struct FramePoolCounts {
    std::size_t free = 0;
    std::size_t allocated = 0;
  };
  static FramePoolCounts framePoolCounts();

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  /// Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

}  // namespace eng
