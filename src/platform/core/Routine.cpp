// The pool of routine frames: freed frames wait in a list per size class and serve the next routine of that
// class, so the routines the game starts during play (captions, notices) allocate nothing once warm.
#include "platform/core/Routine.h"

#include <array>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ENG_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ENG_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ENG_POISON(p, n) ((void)(p), (void)(n))
#define ENG_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace eng {
namespace {

constexpr std::size_t kGranule = 64;       // bytes; frame sizes are rounded up to this
constexpr std::size_t kPooledMax = 4096;  // bytes; larger frames are not kept
constexpr std::size_t kClasses = kPooledMax / kGranule;

struct FramePool {
  FramePool() {
    for (auto& list : free) list.reserve(8);  // handing a frame back allocates nothing either
  }
  std::array<std::vector<void*>, kClasses> free;  // per size class
  std::size_t allocated = 0;
};

// Never destroyed: a runtime torn down during exit may still hand frames back.
FramePool& Pool() {
  static FramePool* pool = new FramePool;
  return *pool;
}

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }
std::size_t BytesOf(std::size_t sizeClass) { return (sizeClass + 1) * kGranule; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  if (size == 0 || size > kPooledMax) return ::operator new(size);
  FramePool& pool = Pool();
  const std::size_t c = ClassOf(size);
  std::vector<void*>& list = pool.free[c];
  if (!list.empty()) {
    void* frame = list.back();
    list.pop_back();
    ENG_UNPOISON(frame, BytesOf(c));
    return frame;
  }
  ++pool.allocated;
  return ::operator new(BytesOf(c));
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  if (!frame) return;
  if (size == 0 || size > kPooledMax) {
    ::operator delete(frame, size);
    return;
  }
  FramePool& pool = Pool();
  const std::size_t c = ClassOf(size);
  try {
    pool.free[c].push_back(frame);
  } catch (...) {
    --pool.allocated;
    ::operator delete(frame, BytesOf(c));
    return;
  }
  ENG_POISON(frame, BytesOf(c));  // a use after the routine ended is still caught by the sanitizer
}

Routine::FramePoolCounts Routine::framePoolCounts() {
  const FramePool& pool = Pool();
  FramePoolCounts counts;
  for (const auto& list : pool.free) counts.free += list.size();
  counts.allocated = pool.allocated;
  return counts;
}

}  // namespace eng
