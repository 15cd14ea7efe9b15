// The calls are counted by standing in for the C library's functions in this binary: every shared library
// (Bullet, SQLite, the C++ runtime) binds to these, and each forwards to glibc's own (or to the kernel).
#include "CallCount.h"

#include <execinfo.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {
// The frame thread is the only one that plays; a benchmark thread of its own would not be counted apart.
std::uint64_t gCalls = 0;
std::uint64_t gHarness = 0;
std::uint64_t gSyncs = 0;
int gInHarness = 0;
int gTraceLeft = 0;
bool gTracing = false;
bool gInTrace = false;

void Count(std::size_t size) {
  if (gInHarness > 0) {
    ++gHarness;
    return;
  }
  ++gCalls;
  if (!gTracing || gTraceLeft <= 0 || gInTrace) return;
  gInTrace = true;
  --gTraceLeft;
  char line[64];
  const int n = std::snprintf(line, sizeof line, "--- heap call of %zu bytes\n", size);
  if (write(2, line, static_cast<std::size_t>(n)) < 0) {
  }
  void* frames[24];
  const int depth = backtrace(frames, 24);
  backtrace_symbols_fd(frames, depth, 2);
  gInTrace = false;
}
}  // namespace

extern "C" {
void* malloc(std::size_t size) noexcept {
  Count(size);
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  Count(count * size);
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
  Count(size);
  return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
  Count(size);
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  Count(size);
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  Count(size);
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(std::size_t size) noexcept {
  Count(size);
  return __libc_memalign(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size);
}
int fsync(int fd) {
  ++gSyncs;
  return static_cast<int>(syscall(SYS_fsync, fd));
}
int fdatasync(int fd) {
  ++gSyncs;
  return static_cast<int>(syscall(SYS_fdatasync, fd));
}
}

namespace calls {

std::uint64_t GameHeap() { return gCalls; }
std::uint64_t HarnessHeap() { return gHarness; }
std::uint64_t DiskSyncs() { return gSyncs; }
HarnessScope::HarnessScope() { ++gInHarness; }
HarnessScope::~HarnessScope() { --gInHarness; }

void TraceNext(int count) {
  gTraceLeft = count;
  void* warm[2];
  backtrace(warm, 2);  // loads the unwinder now, not inside a traced call
}
void SetTracing(bool on) { gTracing = on; }

}  // namespace calls
