// A file system for SQLite that passes everything to the default one but can fail it on demand: opens,
// reads, writes, syncs and the shared-memory index of the files under one folder return the error a test asks
// for (SQLITE_FULL is a full disk), the file or its folder can be read-only, and the process can be made to die
// just before a given write. Registered as the default while the object lives, so the store under test uses it
// without knowing; no root, mount or real disk fault needed.
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

namespace test {

class FaultyDisk {
 public:
  /// What chmod makes read-only, as it acts for anyone but root: the database file alone (it opens for
  /// reading only), or the folder too (no new file can be made in it either).
  enum class ReadOnly { no, file, folder };
  /// Error codes to return for files whose path starts with `under` (SQLITE_OK: no fault).
  struct Faults {
    std::string under;
    int open = SQLITE_OK;
    int read = SQLITE_OK;
    int write = SQLITE_OK;  // writes and truncations
    int sync = SQLITE_OK;
    int shm = SQLITE_OK;  // making or growing the write log's shared-memory index (a full disk: IOERR_SHMSIZE)
    ReadOnly readOnly = ReadOnly::no;
    long exitBeforeWrite = -1;  // the process ends (_exit(0), like a kill) just before this write (0 = first)
  };

  FaultyDisk() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "faulty";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pNext = nullptr;
    vfs_.xOpen = &Open;
    the = this;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FaultyDisk() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
    the = nullptr;
  }
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

  Faults faults;
  /// Writes and syncs of files under `faults.under` so far.
  long writes = 0;
  long syncs = 0;

 private:
  struct File {
    sqlite3_file base;
    bool watched;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };

  static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
  static const sqlite3_io_methods* Real(sqlite3_file* f) { return Of(f)->real()->pMethods; }
  // A connection may outlive the object (closed later by the store): its files are then passed straight through.
  static bool Watched(sqlite3_file* f) { return the && Of(f)->watched; }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = Of(f);
    file->base.pMethods = nullptr;
    file->watched = name && !the->faults.under.empty() && std::string_view(name).starts_with(the->faults.under);
    if (file->watched && the->faults.open != SQLITE_OK) return the->faults.open;
    const ReadOnly readOnly = file->watched ? the->faults.readOnly : ReadOnly::no;
    if (readOnly != ReadOnly::no && (flags & SQLITE_OPEN_READWRITE)) {
      const bool exists = access(name, F_OK) == 0;
      // What the real file system answers for a file the folder cannot take.
      if (!exists && readOnly == ReadOnly::folder) return SQLITE_READONLY_DIRECTORY;
      if (exists && (readOnly == ReadOnly::folder || (flags & SQLITE_OPEN_MAIN_DB)))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    std::memset(file->real(), 0, static_cast<std::size_t>(the->real_->szOsFile));
    const int code = the->real_->xOpen(the->real_, name, file->real(), flags, outFlags);
    if (outFlags && (flags & SQLITE_OPEN_READONLY)) *outFlags = (*outFlags & ~SQLITE_OPEN_READWRITE) | SQLITE_OPEN_READONLY;
    if (file->real()->pMethods) file->base.pMethods = &kMethods;
    return code;
  }

  static int Close(sqlite3_file* f) { return Real(f)->xClose(Of(f)->real()); }
  static int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    if (Watched(f) && the->faults.read != SQLITE_OK) return the->faults.read;
    return Real(f)->xRead(Of(f)->real(), buffer, amount, offset);
  }
  static int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    if (Watched(f)) {
      if (the->writes == the->faults.exitBeforeWrite) _exit(0);
      ++the->writes;
      if (the->faults.write != SQLITE_OK) return the->faults.write;
    }
    return Real(f)->xWrite(Of(f)->real(), buffer, amount, offset);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (Watched(f) && the->faults.write != SQLITE_OK) return the->faults.write;
    return Real(f)->xTruncate(Of(f)->real(), size);
  }
  static int Sync(sqlite3_file* f, int flags) {
    if (Watched(f)) {
      ++the->syncs;
      if (the->faults.sync != SQLITE_OK) return the->faults.sync;
    }
    return Real(f)->xSync(Of(f)->real(), flags);
  }
  static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->xFileSize(Of(f)->real(), size); }
  static int Lock(sqlite3_file* f, int level) { return Real(f)->xLock(Of(f)->real(), level); }
  static int Unlock(sqlite3_file* f, int level) { return Real(f)->xUnlock(Of(f)->real(), level); }
  static int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->xCheckReservedLock(Of(f)->real(), out); }
  static int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->xFileControl(Of(f)->real(), op, arg); }
  static int SectorSize(sqlite3_file* f) { return Real(f)->xSectorSize(Of(f)->real()); }
  static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->xDeviceCharacteristics(Of(f)->real()); }
  static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    if (Watched(f) && the->faults.shm != SQLITE_OK) return the->faults.shm;
    return Real(f)->xShmMap(Of(f)->real(), region, size, extend, out);
  }
  static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->xShmLock(Of(f)->real(), offset, n, flags);
  }
  static void ShmBarrier(sqlite3_file* f) { Real(f)->xShmBarrier(Of(f)->real()); }
  static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->xShmUnmap(Of(f)->real(), deleteFlag); }
  static int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    // Reads through memory mapping would slip past the read fault.
    if (Watched(f) && the->faults.read != SQLITE_OK) {
      *out = nullptr;
      return SQLITE_OK;
    }
    return Real(f)->xFetch(Of(f)->real(), offset, amount, out);
  }
  static int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    return Real(f)->xUnfetch(Of(f)->real(), offset, p);
  }

  static inline const sqlite3_io_methods kMethods = {
      3,       &Close,       &Read,       &Write,     &Truncate,       &Sync,           &FileSize,
      &Lock,   &Unlock,      &CheckReservedLock,      &FileControl,    &SectorSize,     &DeviceCharacteristics,
      &ShmMap, &ShmLock,     &ShmBarrier, &ShmUnmap,  &Fetch,          &Unfetch};

  static inline FaultyDisk* the = nullptr;
  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
};

}  // namespace test
