// The calls are counted by standing in for the C library's functions in this binary: every shared library
// (Bullet, SQLite, the C++ runtime) binds to these, and each forwards to glibc's own (or to the kernel).
#include "CallCount.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>

extern "C" {
// glibc's internal entry points, which the replacements below forward to; calling malloc there
// instead would recurse.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {
// Counted from every thread (the ad SDK runs one of its own); the harness and the store are told apart on the
// thread that makes the call.
std::atomic<std::uint64_t> gCalls{0};
std::atomic<std::uint64_t> gHarness{0};
std::atomic<std::uint64_t> gSyncs{0};
std::atomic<std::uint64_t> gStore{0};  // made inside the profile store's database calls
// A depth rather than a flag, so a scope nested in another on the same thread doesn't end the
// outer one early.
thread_local int gInStore = 0;
thread_local int gInHarness = 0;
int gTraceLeft = 0;
bool gTracing = false;
thread_local bool gInTrace = false;

// Puts each heap call in one of two separate totals. Harness calls return early, so they reach
// neither gCalls nor the trace, even inside a database call. gStore is a subset of gCalls, not an
// addition to it.
void Count(std::size_t size) {
  if (gInHarness > 0) {
    gHarness.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  gCalls.fetch_add(1, std::memory_order_relaxed);
  if (gInStore > 0) gStore.fetch_add(1, std::memory_order_relaxed);
  if (!gTracing || gTraceLeft <= 0 || gInTrace) return;
  // Unwinding and printing may call the heap themselves. Those calls are still counted, but this
  // flag keeps them from starting a trace inside the trace.
  gInTrace = true;
  --gTraceLeft;
  char line[64];
  // A stack buffer and a bare write keep the report off the heap and out of stdio's buffers. The
  // longest line, with a 20-digit size, is 44 characters, so it fits.
  const int n = std::snprintf(line, sizeof line, "--- heap call of %zu bytes\n", size);
  if (write(2, line, static_cast<std::size_t>(n)) < 0) {
  }
  void* frames[24];
  const int depth = backtrace(frames, 24);
  // Writes straight to the descriptor, where backtrace_symbols would allocate its result.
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
  // The product may wrap, but it only feeds the traced size; glibc gets both factors and does its
  // own overflow check.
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
  // Rejected requests are not counted. With 8-byte pointers, 4 is too small, 24 fails because 24 &
  // 23 is 16, and 32 passes because 32 & 31 is 0.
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
  gSyncs.fetch_add(1, std::memory_order_relaxed);
  // The raw system call avoids re-entering this function, and syscall still returns -1 with errno
  // set on failure.
  return static_cast<int>(syscall(SYS_fsync, fd));
}
int fdatasync(int fd) {
  gSyncs.fetch_add(1, std::memory_order_relaxed);
  return static_cast<int>(syscall(SYS_fdatasync, fd));
}
}

// The database calls the profile store makes, counted through: heap calls inside them are the store's.
struct sqlite3;
struct sqlite3_stmt;
namespace {
template <class F>
F* Next(const char* name) {
  // RTLD_NEXT skips this binary's own definition and finds the library's, which the wrapper would
  // otherwise hide.
  return reinterpret_cast<F*>(dlsym(RTLD_NEXT, name));
}
struct InStore {
  InStore() { ++gInStore; }
  ~InStore() { --gInStore; }
};
}  // namespace

extern "C" {
int sqlite3_step(sqlite3_stmt* s) {
  // Looked up once, on the first call, and before InStore opens, so the lookup's own heap calls
  // aren't charged here.
  static auto* next = Next<int(sqlite3_stmt*)>("sqlite3_step");
  InStore in;
  return next(s);
}
int sqlite3_reset(sqlite3_stmt* s) {
  static auto* next = Next<int(sqlite3_stmt*)>("sqlite3_reset");
  InStore in;
  return next(s);
}
int sqlite3_prepare_v2(sqlite3* db, const char* sql, int n, sqlite3_stmt** out, const char** tail) {
  static auto* next = Next<int(sqlite3*, const char*, int, sqlite3_stmt**, const char**)>("sqlite3_prepare_v2");
  InStore in;
  return next(db, sql, n, out, tail);
}
int sqlite3_prepare_v3(sqlite3* db, const char* sql, int n, unsigned flags, sqlite3_stmt** out, const char** tail) {
  static auto* next =
      Next<int(sqlite3*, const char*, int, unsigned, sqlite3_stmt**, const char**)>("sqlite3_prepare_v3");
  InStore in;
  return next(db, sql, n, flags, out, tail);
}
int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* arg,
                 char** error) {
  static auto* next =
      Next<int(sqlite3*, const char*, int (*)(void*, int, char**, char**), void*, char**)>("sqlite3_exec");
  // The scope also covers the callback, so heap calls it makes count as the store's.
  InStore in;
  return next(db, sql, callback, arg, error);
}
int sqlite3_bind_text(sqlite3_stmt* s, int i, const char* text, int n, void (*destroy)(void*)) {
  static auto* next = Next<int(sqlite3_stmt*, int, const char*, int, void (*)(void*))>("sqlite3_bind_text");
  InStore in;
  return next(s, i, text, n, destroy);
}
const unsigned char* sqlite3_column_text(sqlite3_stmt* s, int i) {
  static auto* next = Next<const unsigned char*(sqlite3_stmt*, int)>("sqlite3_column_text");
  // Reading a column can allocate too, when SQLite converts the value to text.
  InStore in;
  return next(s, i);
}
}

namespace calls {

std::uint64_t GameHeap() { return gCalls.load(std::memory_order_relaxed); }
std::uint64_t HarnessHeap() { return gHarness.load(std::memory_order_relaxed); }
std::uint64_t DiskSyncs() { return gSyncs.load(std::memory_order_relaxed); }
std::uint64_t StoreHeap() { return gStore.load(std::memory_order_relaxed); }
HarnessScope::HarnessScope() { ++gInHarness; }
HarnessScope::~HarnessScope() { --gInHarness; }

// Only sets the budget; nothing prints until SetTracing(true). Zero or less traces nothing.
void TraceNext(int count) {
  gTraceLeft = count;
  void* warm[2];
  backtrace(warm, 2);  // loads the unwinder now, not inside a traced call
}
// Leaves the budget alone, so it carries over between traced stretches: of 5, 2 used in the first
// leave 3 for the next.
void SetTracing(bool on) { gTracing = on; }

}  // namespace calls
