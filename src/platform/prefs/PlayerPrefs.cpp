// The preference store over SQLite. One table, prefs(key, value), whose value column has no declared type, so
// an integer stays an integer and a text stays a text: the stored kind is what tells SetInt from SetString.
// Each write is its own transaction in a write-ahead log with synchronous=FULL, so a write that has returned
// survives the process being killed (and a power cut).
#include "platform/prefs/PlayerPrefs.h"

#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"

namespace eng {
namespace {

constexpr const char* kFileName = "profile.sqlite";
constexpr const char* kMemory = ":memory:";

struct Value {
  int type = SQLITE_NULL;
  sqlite3_int64 integer = 0;
  std::string text;
};

// Codes that mean the file itself is bad, as opposed to busy, full or not writable for now.
bool IsDamage(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_PERM:
      return false;
    default:
      return true;
  }
}

// Codes met while the game runs that mean the open file went bad. Anything else (a failing disk, a full one)
// is reported but leaves the file where it is.
bool IsCorruption(int code) { return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB; }

class Store {
 public:
  Store() { OpenMemory(); }
  ~Store() { Disconnect(); }
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  void Open(const std::string& dataDir) {
    Disconnect();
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
    std::string why;
    int code = Connect(file, &why);
    if (code == SQLITE_OK) return;
    if (existed && IsDamage(code)) {
      SetAsideAndStartAfresh(file, why);
      return;
    }
    LogError("profile store: cannot use " + file + " (" + why + "); keeping the profile in memory only");
    OpenMemory();
  }

  void Close() {
    Disconnect();
    OpenMemory();
  }

  const std::string& path() const { return path_; }

  Value Get(std::string_view key) {
    Value value;
    Run("read", key, [&] {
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
    });
    return value;
  }

  void PutInt(std::string_view key, int value) {
    Run("write", key, [&] {
      Bind(put_, key);
      sqlite3_bind_int(put_, 2, value);
      return Finish(put_, sqlite3_step(put_));
    });
  }

  void PutText(std::string_view key, std::string_view value) {
    Run("write", key, [&] {
      Bind(put_, key);
      sqlite3_bind_text(put_, 2, value.data() ? value.data() : "", static_cast<int>(value.size()), SQLITE_STATIC);
      return Finish(put_, sqlite3_step(put_));
    });
  }

  void Delete(std::string_view key) {
    Run("delete", key, [&] {
      Bind(delete_, key);
      return Finish(delete_, sqlite3_step(delete_));
    });
  }

 private:
  // Runs one statement; a file found damaged on the way is set aside and the statement tried once more on the
  // fresh file, so the write that found the damage is not lost.
  template <class Op>
  void Run(const char* verb, std::string_view key, Op op) {
    int code = op();
    if (code == SQLITE_DONE) return;
    std::string why = sqlite3_errmsg(db_);
    if (!path_.empty() && IsCorruption(code)) {
      SetAsideAndStartAfresh(std::string(path_), why);
      code = op();
      if (code == SQLITE_DONE) return;
      why = sqlite3_errmsg(db_);
    }
    LogError("profile store: cannot " + std::string(verb) + " \"" + std::string(key) + "\" in " +
             (path_.empty() ? std::string("memory") : path_) + " (" + why + ")");
  }

  static void Bind(sqlite3_stmt* statement, std::string_view key) {
    sqlite3_bind_text(statement, 1, key.data() ? key.data() : "", static_cast<int>(key.size()), SQLITE_STATIC);
  }

  static int Finish(sqlite3_stmt* statement, int code = SQLITE_DONE) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return code == SQLITE_ROW ? SQLITE_DONE : code;
  }

  void OpenMemory() {
    std::string why;
    if (Connect(kMemory, &why) != SQLITE_OK) LogError("profile store: cannot open an in-memory store (" + why + ")");
  }

  // Opens the file, checks it is a sound profile and prepares the statements. On failure nothing stays open.
  int Connect(const std::string& file, std::string* why) {
    const bool memory = file == kMemory;
    int code = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code == SQLITE_OK) {
      sqlite3_extended_result_codes(db_, 1);
      sqlite3_busy_timeout(db_, 2000);
      code = Prepare(memory, why);
    } else {
      *why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    }
    if (code != SQLITE_OK) {
      if (why->empty()) *why = sqlite3_errstr(code);
      Disconnect();
      return code;
    }
    path_ = memory ? std::string() : file;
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
      if (int code = Exec("PRAGMA synchronous=FULL"); code != SQLITE_OK) return fail(code);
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
        return fail(SQLITE_CORRUPT, "integrity check: " + (check.empty() ? std::string("no answer") : check.front()));
    }
    const struct {
      sqlite3_stmt** statement;
      const char* sql;
    } statements[] = {
        {&get_, "SELECT value FROM prefs WHERE key = ?1"},
        {&put_,
         "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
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
    for (sqlite3_stmt** statement : {&get_, &put_, &delete_}) {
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
  std::string path_;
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

void PlayerPrefs::SetInt(std::string_view key, int value) { TheStore().PutInt(key, value); }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view def) {
  Value value = TheStore().Get(key);
  if (value.type != SQLITE_TEXT) return std::string(def);
  return std::move(value.text);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) { TheStore().PutText(key, value); }

bool PlayerPrefs::HasKey(std::string_view key) { return TheStore().Get(key).type != SQLITE_NULL; }

void PlayerPrefs::DeleteKey(std::string_view key) { TheStore().Delete(key); }

}  // namespace eng
