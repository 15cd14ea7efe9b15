// The key-value preference store behind the player's profile: 32-bit integers and texts under exact keys,
// kept in <data>/profile.sqlite. Main thread only; until Open (and after Close) it lives in memory only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class PlayerPrefs {
 public:
  /// Opens <dataDir>/profile.sqlite, creating the folder and file when needed. Only a damaged file (not a
  /// database, corrupt pages, a table of the wrong shape) is moved aside (one error line names both paths) and
  /// replaced by a fresh one. Any other fault (a full disk, a read-only file or folder, a file that cannot be
  /// read) leaves the file as it is and plays from memory, with one error line saying progress will not be
  /// saved: from the profile as the file holds it wherever it can still be read, else from defaults. The next
  /// Open reads the file again. Closes a store already open.
  static void Open(const std::string& dataDir);
  /// Folds the log of committed writes into the file and closes it; the store is then empty and in memory
  /// until the next Open.
  static void Close();
  /// The open profile file; empty while the store is in memory.
  static const std::string& FilePath();

  /// The integer under key, or def when the key is absent or holds a text.
  static int GetInt(std::string_view key, int def = 0);
  /// Stores an integer under key, committed before returning (inside a Batch: when the batch ends).
  static void SetInt(std::string_view key, int value);
  /// The text under key, or def when the key is absent or holds an integer.
  static std::string GetString(std::string_view key, std::string_view def = "");
  /// Stores a text under key, committed before returning (inside a Batch: when the batch ends).
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);

  /// Copies the log of committed writes into the profile file. This is the one place the store waits for the
  /// disk, so it runs when a scene loads, at Open and at Close, never during play. Nothing happens in memory.
  static void Checkpoint();
  /// Transactions committed since the process started, on file or in memory: each write outside a batch is
  /// one, and so is each outermost batch.
  static std::uint64_t Commits();

  /// The writes of one event (the counters of full time, a purchase and its price) committed together:
  /// a crash leaves all of them or none. Reads inside the batch see its writes. Batches nest; the outermost
  /// one commits when it ends.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };
};

}  // namespace eng
