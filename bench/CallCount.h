// Counts the calls this program and the libraries it loads make into the C heap (malloc, calloc, realloc and
// the aligned forms; operator new lands in malloc), telling apart those made inside the profile store's
// database, and to the disk's sync (fsync, fdatasync). The benchmarks read the counts around frames.
#pragma once

#include <cstdint>

namespace calls {

/// Heap calls so far, less those made inside a HarnessScope.
std::uint64_t GameHeap();
/// Heap calls made inside a HarnessScope so far.
std::uint64_t HarnessHeap();
/// The part of GameHeap made inside the profile store's database calls (SQLite's step, prepare, exec, ...).
std::uint64_t StoreHeap();
/// fsync and fdatasync calls so far.
std::uint64_t DiskSyncs();

/// While one lives, heap calls are the harness's (the autopilot deciding), not the game's.
struct HarnessScope {
  HarnessScope();
  ~HarnessScope();
  HarnessScope(const HarnessScope&) = delete;
  HarnessScope& operator=(const HarnessScope&) = delete;
};

/// Prints the call stacks of the next `count` game heap calls to standard error while tracing is on
/// (addresses as binary+offset, for addr2line -f -C -e soccer_bench).
void TraceNext(int count);
void SetTracing(bool on);

}  // namespace calls
