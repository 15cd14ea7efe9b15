// The preference store over SQLite. One table, prefs(key, value), whose value column has no declared type, so
// an integer stays an integer and a text stays a text: the stored kind is what tells SetInt from SetString.
//
// Each write (or batch of writes) is its own transaction in a write-ahead log with synchronous=NORMAL: a
// commit is in the operating system's hands when it returns, so it survives the game being killed, and no
// commit waits for the disk. The log is folded into the file (the only disk wait) when a scene loads, at Open
// and at Close; a power cut can lose the writes since the last fold, never the file.
//
// Once warm a write allocates nothing: the statements are prepared once and kept, and SQLite's memory (a pool
// of blocks and a page cache) is set up before SQLite starts.
#include "platform/prefs/PlayerPrefs.h"

#include <sqlite3.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/SqliteMemory.h"

namespace eng {
namespace {

constexpr const char* kFileName = "profile.sqlite";
constexpr const char* kMemory = ":memory:";

// The integrity check names every damaged page on a line of its own; the log gets the first few on one line.
std::string OneLine(const std::vector<std::string>& rows) {
  std::string joined;
  for (const std::string& row : rows) {
    if (!joined.empty()) joined += "; ";
    for (const char c : row) joined += c == '\n' || c == '\r' ? ' ' : c;
    if (joined.size() > 300) break;
  }
  return LogSafe(joined, 300);
}

std::uint64_t g_commits = 0;

int CountCommit(void*) {
  ++g_commits;
  return 0;  // let the commit go ahead
}

struct Value {
  int type = SQLITE_NULL;
  sqlite3_int64 integer = 0;
  std::string text;
};

/// One write: an integer, a text, or (type SQLITE_NULL) a deletion.
struct Change {
  std::string_view key;
  int type = SQLITE_NULL;
  int integer = 0;
  std::string_view text;
};

/// A write of the open batch, kept so the batch can be replayed when the store has to change files.
struct Pending {
  std::string key;
  int type = SQLITE_NULL;
  int integer = 0;
  std::string text;
};

// Codes that mean the file itself is bad: not a database, damaged pages, or (reported by Prepare as
// corruption) tables of another shape. Anything else (a failing or full disk, a file that cannot be opened or
// read, a lock) leaves the file where it is.
bool IsCorruption(int code) { return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB; }

class Store {
 public:
  Store() {
    // Before SQLite's first use; a test that started SQLite earlier (to put a file system of its own under
    // it) simply runs on SQLite's own heap.
    prefs::UseSqliteMemory();
    OpenMemory();
  }
  ~Store() { Disconnect(); }
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  void Open(const std::string& dataDir) {
    Disconnect();
    depth_ = 0;
    journalSize_ = 0;
    checkpointWarned_ = false;
    if (dataDir.empty()) {
      LogError("profile store: no data directory given; keeping the profile in memory only");
      OpenMemory();
      return;
    }
    std::error_code error;
    std::filesystem::create_directories(dataDir, error);
    const std::string file = (std::filesystem::path(dataDir) / kFileName).string();
    if (error) {
      LogError("profile store: cannot make the folder " + dataDir + " (" + error.message() +
               "); keeping the profile in memory only");
      OpenMemory();
      return;
    }
    const bool existed = std::filesystem::exists(file, error);
    std::string why = "the file is read-only";
    // A file this process may not write is not opened for writing at all: SQLite would make the write log and
    // its index beside it with the file's read-only mode, and those would refuse the writes of a later start.
    const bool mayWrite = !existed || access(file.c_str(), W_OK) == 0;
    const int code = mayWrite ? Connect(file, &why) : SQLITE_READONLY;
    if (code == SQLITE_OK && !sqlite3_db_readonly(db_, "main")) {
      // Writes a killed run left in the log go into the file now, before play.
      Checkpoint();
      return;
    }
    if (code == SQLITE_OK) {
      // Opened, but only for reading: its profile is played from memory.
      PlayFromMemoryAtStart(file, why, CopyIntoMemory(db_));
      return;
    }
    if (existed && IsCorruption(code)) {
      SetAsideAndStartAfresh(file, why);
      return;
    }
    // Whatever kept the file from being opened for writing (a read-only folder, a full disk), a profile that
    // can still be read is played as it is rather than from defaults.
    PlayFromMemoryAtStart(file, why, existed && ReadIntoMemory(file));
  }

  void Close() {
    Checkpoint(true);
    Disconnect();
    depth_ = 0;
    journalSize_ = 0;
    OpenMemory();
  }

  const std::string& path() const { return path_; }

  Value Get(std::string_view key) {
    Value value;
    const auto read = [&] {
      value = Value{};
      Bind(get_, key);
      int code = sqlite3_step(get_);
      if (code == SQLITE_ROW) {
        value.type = sqlite3_column_type(get_, 0);
        if (value.type == SQLITE_INTEGER) value.integer = sqlite3_column_int64(get_, 0);
        if (value.type == SQLITE_TEXT) {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
          value.text.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(get_, 0)));
        }
        code = SQLITE_DONE;
      }
      Finish(get_);
      return code;
    };
    int code = read();
    if (code == SQLITE_DONE) return value;
    if (Recover(code, "read", key)) code = read();
    if (code != SQLITE_DONE) Report("read", key);
    return value;
  }

  void Write(const Change& change) {
    const bool journaled = depth_ > 0;
    if (journaled) Journal(change);
    int code = Apply(change);
    if (code == SQLITE_DONE) return;
    const char* verb = change.type == SQLITE_NULL ? "delete" : "write";
    if (Recover(code, verb, change.key)) {
      // A batch was carried over to the new store with this write in it.
      if (journaled) return;
      code = Apply(change);
    }
    if (code != SQLITE_DONE) Report(verb, change.key);
  }

  void BeginBatch() {
    if (depth_++ > 0) return;
    journalSize_ = 0;
    int code = Step(begin_);
    if (code != SQLITE_DONE && Recover(code, "begin", "a batch")) return;  // the new store began it
    if (code != SQLITE_DONE) Report("begin", "a batch");
  }

  void EndBatch() {
    if (depth_ == 0) return;
    if (depth_ > 1) {
      --depth_;
      return;
    }
    int code = Step(commit_);
    if (code != SQLITE_DONE && Recover(code, "save", "a batch")) code = Step(commit_);
    if (code != SQLITE_DONE) {
      Report("save", "a batch");
      if (!sqlite3_get_autocommit(db_)) Step(rollback_);
    }
    depth_ = 0;
    journalSize_ = 0;
  }

  /// Folds the log into the file. Unless the store is closing, the emptied log is then begun again at once:
  /// its new header must reach the disk before any write behind it, and that wait belongs here, not in play.
  void Checkpoint(bool closing = false) {
    if (path_.empty() || depth_ > 0) return;
    int code = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (code == SQLITE_OK && !closing) code = sqlite3_exec(db_, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK && !checkpointWarned_) {
      // The log still holds every committed write; the next fold tries again.
      checkpointWarned_ = true;
      LogWarning("profile store: cannot fold the write log into " + path_ + " (" + sqlite3_errmsg(db_) +
                 "); the log keeps every write");
    }
  }

 private:
  int Apply(const Change& change) {
    if (change.type == SQLITE_NULL) {
      Bind(delete_, change.key);
      return Finish(delete_, sqlite3_step(delete_));
    }
    Bind(put_, change.key);
    if (change.type == SQLITE_INTEGER) {
      sqlite3_bind_int(put_, 2, change.integer);
    } else {
      sqlite3_bind_text(put_, 2, change.text.data() ? change.text.data() : "", static_cast<int>(change.text.size()),
                        SQLITE_STATIC);
    }
    return Finish(put_, sqlite3_step(put_));
  }

  void Journal(const Change& change) {
    if (journalSize_ == journal_.size()) journal_.emplace_back();
    Pending& pending = journal_[journalSize_++];
    pending.key.assign(change.key);
    pending.type = change.type;
    pending.integer = change.integer;
    pending.text.assign(change.text);
  }

  // After a statement failed on the file: a damaged file is set aside for a fresh one, any other fault keeps
  // the file and plays on from memory. An open batch is begun again on the new store and replayed. False when
  // nothing changed (the store was in memory already).
  bool Recover(int code, const char* verb, std::string_view what) {
    if (path_.empty()) return false;
    const std::string why = sqlite3_errmsg(db_);
    if (IsCorruption(code)) {
      SetAsideAndStartAfresh(std::string(path_), why);
    } else {
      PlayOnFromMemory(std::string(verb) + " " + Quoted(what), why);
    }
    if (depth_ > 0) {
      Step(begin_);
      for (std::size_t i = 0; i < journalSize_; ++i) {
        const Pending& p = journal_[i];
        Apply(Change{p.key, p.type, p.integer, p.text});
      }
    }
    return true;
  }

  static std::string Quoted(std::string_view what) {
    if (what.starts_with("a ")) return std::string(what);
    std::string quoted(1, '"');
    quoted.append(what).push_back('"');
    return quoted;
  }

  void Report(const char* verb, std::string_view what) {
    LogError("profile store: cannot " + std::string(verb) + " " + Quoted(what) + " in " +
             (path_.empty() ? std::string("memory") : path_) + " (" + sqlite3_errmsg(db_) + ")");
  }

  // The file stays as it was (it holds everything committed so far); the run goes on with a copy in memory.
  void PlayOnFromMemory(const std::string& what, const std::string& why) {
    const std::string file = path_;
    if (!sqlite3_get_autocommit(db_)) Step(rollback_);
    const bool copied = CopyIntoMemory(db_);
    if (!copied) OpenMemory();
    LogError("profile store: cannot " + what + " in " + file + " (" + why + "); playing on from memory" +
             (copied ? " with the profile as it was" : " from defaults, as the file cannot be read either") +
             ": progress will not be saved from here on, and the next start reads the file again");
  }

  // One line for a start that cannot write its file: the profile is played from memory, the file left alone.
  void PlayFromMemoryAtStart(const std::string& file, const std::string& why, bool copied) {
    if (!copied) OpenMemory();
    LogError("profile store: cannot " + std::string(copied ? "write " : "use ") + file + " (" + why + "); playing " +
             (copied ? "the profile as it is" : "from defaults") +
             " in memory: progress will not be saved, and the file is left as it is for the next start");
  }

  // Opens the file for reading only and copies it into memory. Writes a killed run left in the log are read
  // with it, which needs the log's index beside the file; where that cannot be made (a read-only folder, a full
  // disk), and whenever there is no log to read, the file is read as it stands, which makes nothing beside it.
  bool ReadIntoMemory(const std::string& file) {
    std::error_code error;
    const std::uintmax_t logSize = std::filesystem::file_size(file + "-wal", error);
    const bool log = !error && logSize > 0;
    for (const bool asItStands : {false, true}) {
      if (!asItStands && !log) continue;
      sqlite3* db = nullptr;
      const std::string uri = FileUri(file) + (asItStands ? "?immutable=1" : "?mode=ro");
      bool copied = false;
      if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        copied = CopyIntoMemory(db);
      }
      sqlite3_close_v2(db);
      if (copied) return true;
    }
    return false;
  }

  static std::string FileUri(const std::string& file) {
    std::string uri = "file:";
    for (const char c : file) {
      if (c == '?' || c == '#' || c == '%' || static_cast<unsigned char>(c) < 0x20) {
        static const char kHex[] = "0123456789abcdef";
        uri += '%';
        uri += kHex[(c >> 4) & 0xf];
        uri += kHex[c & 0xf];
      } else {
        uri += c;
      }
    }
    return uri;
  }

  // Copies the database behind `from` into a new in-memory store that becomes the store's connection. On
  // failure the store has no connection. `from` stays open, unless it is the store's own connection to the file,
  // which gives way to the copy.
  bool CopyIntoMemory(sqlite3* from) {
    sqlite3* memory = nullptr;
    bool copied = false;
    if (sqlite3_open_v2(kMemory, &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
      sqlite3_backup* backup = sqlite3_backup_init(memory, "main", from, "main");
      copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
      if (sqlite3_backup_finish(backup) != SQLITE_OK) copied = false;
    }
    if (from == db_) Disconnect();  // the store's own connection to the file gives way to the copy
    if (!copied) {
      sqlite3_close_v2(memory);
      return false;
    }
    std::string why;
    // A copy that is not a sound profile is no profile to play from.
    return Adopt(memory, true, &why) == SQLITE_OK;
  }

  static void Bind(sqlite3_stmt* statement, std::string_view key) {
    sqlite3_bind_text(statement, 1, key.data() ? key.data() : "", static_cast<int>(key.size()), SQLITE_STATIC);
  }

  static int Finish(sqlite3_stmt* statement, int code = SQLITE_DONE) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return code == SQLITE_ROW ? SQLITE_DONE : code;
  }

  static int Step(sqlite3_stmt* statement) { return Finish(statement, sqlite3_step(statement)); }

  void OpenMemory() {
    std::string why;
    if (Connect(kMemory, &why) != SQLITE_OK) LogError("profile store: cannot open an in-memory store (" + why + ")");
  }

  // Opens the file, checks it is a sound profile and prepares the statements. On failure nothing stays open.
  int Connect(const std::string& file, std::string* why) {
    const bool memory = file == kMemory;
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
      *why = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
      sqlite3_close_v2(db);
      return code;
    }
    const int adopted = Adopt(db, memory, why);
    if (adopted == SQLITE_OK) path_ = memory ? std::string() : file;
    return adopted;
  }

  // Takes an open connection as the store's own; closes it on failure.
  int Adopt(sqlite3* db, bool memory, std::string* why) {
    db_ = db;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_commit_hook(db_, &CountCommit, nullptr);
    const int code = Prepare(memory, why);
    if (code != SQLITE_OK) {
      if (why->empty()) *why = sqlite3_errstr(code);
      Disconnect();
      return code;
    }
    path_.clear();
    return SQLITE_OK;
  }

  int Prepare(bool memory, std::string* why) {
    const auto fail = [&](int code, std::string reason = {}) {
      *why = reason.empty() ? std::string(sqlite3_errmsg(db_)) : std::move(reason);
      return code == SQLITE_OK ? SQLITE_CORRUPT : code;
    };
    if (!memory) {
      // Reading the journal mode is the first look at the file: "file is not a database" shows here.
      if (int code = Exec("PRAGMA journal_mode=WAL"); code != SQLITE_OK) return fail(code);
      if (int code = Exec("PRAGMA synchronous=NORMAL"); code != SQLITE_OK) return fail(code);
      // The log is folded at scene loads, not in the middle of play.
      sqlite3_wal_autocheckpoint(db_, 0);
    }
    std::vector<std::string> tables;
    int code = Rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", &tables);
    if (code != SQLITE_OK) return fail(code);
    if (tables.empty()) {
      code = Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
      if (code != SQLITE_OK) return fail(code);
    } else if (tables != std::vector<std::string>{"prefs"}) {
      return fail(SQLITE_CORRUPT, "it holds other tables than the profile's");
    } else {
      std::vector<std::string> columns;
      code = Rows("SELECT name FROM pragma_table_info('prefs') ORDER BY cid", &columns);
      if (code != SQLITE_OK) return fail(code);
      if (columns != std::vector<std::string>{"key", "value"})
        return fail(SQLITE_CORRUPT, "its table has other columns");
      std::vector<std::string> check;
      code = Rows("PRAGMA quick_check", &check);
      if (code != SQLITE_OK) return fail(code);
      if (check != std::vector<std::string>{"ok"})
        return fail(SQLITE_CORRUPT, "integrity check: " + (check.empty() ? std::string("no answer") : OneLine(check)));
    }
    const struct {
      sqlite3_stmt** statement;
      const char* sql;
    } statements[] = {
        {&get_, "SELECT value FROM prefs WHERE key = ?1"},
        {&put_,
         "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const auto& s : statements) {
      code = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.statement, nullptr);
      if (code != SQLITE_OK) return fail(code);
    }
    return SQLITE_OK;
  }

  int Exec(const char* sql) {
    std::vector<std::string> ignored;
    return Rows(sql, &ignored);
  }

  // Runs a statement, collecting the first column of its rows as text.
  int Rows(const char* sql, std::vector<std::string>* rows) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    while (code == SQLITE_OK || code == SQLITE_ROW) {
      code = sqlite3_step(statement);
      if (code == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        rows->emplace_back(text ? text : "");
      }
    }
    sqlite3_finalize(statement);
    return code == SQLITE_DONE ? SQLITE_OK : code;
  }

  void Disconnect() {
    for (sqlite3_stmt** statement : {&get_, &put_, &delete_, &begin_, &commit_, &rollback_}) {
      sqlite3_finalize(*statement);
      *statement = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
  }

  void SetAsideAndStartAfresh(const std::string& file, const std::string& why) {
    Disconnect();
    std::error_code error;
    std::string aside;
    for (int n = 1;; ++n) {
      aside = file + ".damaged-" + std::to_string(n);
      if (!std::filesystem::exists(aside, error) && !std::filesystem::exists(aside + "-wal", error)) break;
    }
    std::filesystem::rename(file, aside, error);
    if (error) {
      LogError("profile store: " + file + " is damaged (" + why + ") and cannot be moved to " + aside + " (" +
               error.message() + "); keeping the profile in memory only");
      OpenMemory();
      return;
    }
    // The log and index belong to the old file: a fresh file must not replay them. The log goes along so the
    // set-aside copy opens with everything it had.
    std::filesystem::rename(file + "-wal", aside + "-wal", error);
    std::filesystem::rename(file + "-journal", aside + "-journal", error);
    std::filesystem::remove(file + "-shm", error);
    std::string freshWhy;
    if (Connect(file, &freshWhy) != SQLITE_OK) {
      LogError("profile store: " + file + " is damaged (" + why + "); moved it to " + aside +
               " but cannot start a new one (" + freshWhy + "); keeping the profile in memory only");
      OpenMemory();
      return;
    }
    LogError("profile store: " + file + " is damaged (" + why + "); moved it to " + aside +
             " and started from defaults");
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  std::string path_;
  int depth_ = 0;                 // open batches
  std::vector<Pending> journal_;  // the open batch's writes; entries are reused, so a warm batch allocates nothing
  std::size_t journalSize_ = 0;
  bool checkpointWarned_ = false;
};

Store& TheStore() {
  static Store store;
  return store;
}

}  // namespace

void PlayerPrefs::Open(const std::string& dataDir) { TheStore().Open(dataDir); }
void PlayerPrefs::Close() { TheStore().Close(); }
const std::string& PlayerPrefs::FilePath() { return TheStore().path(); }

int PlayerPrefs::GetInt(std::string_view key, int def) {
  const Value value = TheStore().Get(key);
  // Only SetInt writes integers, so one outside 32 bits came from elsewhere and is not trusted.
  if (value.type != SQLITE_INTEGER || value.integer < INT_MIN || value.integer > INT_MAX) return def;
  return static_cast<int>(value.integer);
}

void PlayerPrefs::SetInt(std::string_view key, int value) { TheStore().Write(Change{key, SQLITE_INTEGER, value, {}}); }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view def) {
  Value value = TheStore().Get(key);
  if (value.type != SQLITE_TEXT) return std::string(def);
  return std::move(value.text);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  TheStore().Write(Change{key, SQLITE_TEXT, 0, value});
}

bool PlayerPrefs::HasKey(std::string_view key) { return TheStore().Get(key).type != SQLITE_NULL; }

void PlayerPrefs::DeleteKey(std::string_view key) { TheStore().Write(Change{key, SQLITE_NULL, 0, {}}); }

void PlayerPrefs::Checkpoint() { TheStore().Checkpoint(); }

std::uint64_t PlayerPrefs::Commits() { return g_commits; }

PlayerPrefs::Batch::Batch() { TheStore().BeginBatch(); }
PlayerPrefs::Batch::~Batch() { TheStore().EndBatch(); }

}  // namespace eng
