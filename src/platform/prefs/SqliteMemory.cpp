// A size-class pool behind SQLite's allocator: power-of-two blocks from 16 bytes to 8 KB carved from chunks
// taken from the heap once, a free list per class, and plain malloc for anything bigger. Blocks are never
// given back to the heap, so the pool is as large as SQLite's peak use (a few hundred KB for the profile).
#include "platform/prefs/SqliteMemory.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace eng::prefs {
namespace {

constexpr int kMinShift = 4;   // 16 bytes
constexpr int kMaxShift = 13;  // 8 KB: a page of the cache and its header fit
constexpr int kClasses = kMaxShift - kMinShift + 1;
constexpr int kLarge = -1;
constexpr std::size_t kChunkBytes = 256 * 1024;

// In front of every block, keeping the block 16-byte aligned.
struct alignas(16) Header {
  std::int32_t sizeClass;  // or kLarge
  std::int32_t bytes;      // what the block holds
};

struct FreeBlock {
  FreeBlock* next;
};

struct Chunk {
  Chunk* next;
};

struct Pool {
  std::mutex mutex;
  FreeBlock* free[kClasses] = {};
  Chunk* chunks = nullptr;  // kept so every chunk stays reachable
  char* cursor = nullptr;
  char* end = nullptr;

  bool Grow() {
    auto* chunk = static_cast<Chunk*>(std::malloc(kChunkBytes));
    if (!chunk) return false;
    chunk->next = chunks;
    chunks = chunk;
    cursor = reinterpret_cast<char*>(chunk) + sizeof(Header);
    end = reinterpret_cast<char*>(chunk) + kChunkBytes;
    return true;
  }
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

Header* HeaderOf(void* block) { return static_cast<Header*>(block) - 1; }

int ClassOf(int bytes) {
  int shift = kMinShift;
  while ((1 << shift) < bytes) ++shift;
  return shift - kMinShift;
}

void* Allocate(int bytes) {
  if (bytes <= 0) bytes = 1;
  if (bytes > (1 << kMaxShift)) {
    auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + static_cast<std::size_t>(bytes)));
    if (!header) return nullptr;
    *header = Header{kLarge, bytes};
    return header + 1;
  }
  const int sizeClass = ClassOf(bytes);
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  if (FreeBlock* block = pool.free[sizeClass]) {
    pool.free[sizeClass] = block->next;
    return block;
  }
  const std::size_t capacity = std::size_t{1} << (sizeClass + kMinShift);
  const std::size_t need = sizeof(Header) + capacity;
  if (pool.cursor == nullptr || static_cast<std::size_t>(pool.end - pool.cursor) < need) {
    if (!pool.Grow()) return nullptr;
  }
  auto* header = reinterpret_cast<Header*>(pool.cursor);
  pool.cursor += need;
  *header = Header{sizeClass, static_cast<std::int32_t>(capacity)};
  return header + 1;
}

void Free(void* block) {
  if (!block) return;
  Header* header = HeaderOf(block);
  if (header->sizeClass == kLarge) {
    std::free(header);
    return;
  }
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = pool.free[header->sizeClass];
  pool.free[header->sizeClass] = freed;
}

int Size(void* block) { return block ? HeaderOf(block)->bytes : 0; }

void* Reallocate(void* block, int bytes) {
  if (!block) return Allocate(bytes);
  const int had = Size(block);
  if (bytes <= had && HeaderOf(block)->sizeClass != kLarge) return block;
  void* moved = Allocate(bytes);
  if (!moved) return nullptr;
  std::memcpy(moved, block, static_cast<std::size_t>(had < bytes ? had : bytes));
  Free(block);
  return moved;
}

int Roundup(int bytes) {
  if (bytes > (1 << kMaxShift)) return (bytes + 7) & ~7;
  return 1 << (ClassOf(bytes) + kMinShift);
}

int Init(void*) { return SQLITE_OK; }
void Shutdown(void*) {}

// A profile is a few dozen pages; the cache holds it whole without asking for more.
constexpr int kPageSize = 4096;
constexpr int kCachePages = 128;

}  // namespace

void UseSqliteMemory() {
  static const bool done = [] {
    static const sqlite3_mem_methods methods = {&Allocate, &Free, &Reallocate, &Size, &Roundup, &Init, &Shutdown,
                                                nullptr};
    if (sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) != SQLITE_OK) return false;
    {
      Pool& pool = ThePool();
      std::lock_guard lock(pool.mutex);
      pool.Grow();  // the first chunk up front
    }
    int header = 0;
    if (sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &header) == SQLITE_OK) {
      const int slot = (kPageSize + header + 7) / 8 * 8;
      // Kept for the whole process, as SQLite requires.
      static void* pages = std::malloc(static_cast<std::size_t>(slot) * kCachePages);
      if (pages) sqlite3_config(SQLITE_CONFIG_PAGECACHE, pages, slot, kCachePages);
    }
    return true;
  }();
  (void)done;
}

}  // namespace eng::prefs
