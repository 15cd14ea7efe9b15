// The preference store: type rules, persistence, damaged files set aside while other faults keep the file,
// batches that commit once, no acknowledged write lost when the process is killed in the middle of a burst,
// and warm writes that neither allocate nor wait for the disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/FaultyDisk.h"
#include "support/TempDir.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator calls these on every malloc, calloc, realloc and operator new.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
// Defined just where the compiler announces AddressSanitizer through __SANITIZE_ADDRESS__; in
// other builds the allocation counters below are left out and the test that needs them skips
// itself.
#define SOCCER_COUNTS_ALLOCATIONS 1
#endif

namespace {

using eng::PlayerPrefs;

// The store is reached through static calls, so its state would leak from one test into the next;
// the fixture closes it on both sides of a test. It also turns an error line in the log into a
// failure, so a test that provokes errors on purpose has to set errorsExpected.
class PrefsTest : public testing::Test {
 protected:
  void SetUp() override { PlayerPrefs::Close(); }
  void TearDown() override {
    // Closing comes before the count, so an error logged while closing is caught as well.
    PlayerPrefs::Close();
    if (!errorsExpected) {
      EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << log.Text(eng::LogLevel::Error);
    }
  }

  eng::LogCapture log;
  // Tests set this as their last statement. If a fatal assertion returns early it is still false,
  // and TearDown then prints the captured errors next to the real failure, which helps to find the
  // cause.
  bool errorsExpected = false;
};

// One rule as a pair of steps. For the file run, check is called a second time after a reopen, so
// it must only read and must not depend on anything write left outside the store.
struct TypeCase {
  const char* name;
  std::function<void()> write;
  std::function<void()> check;
};

TEST_F(PrefsTest, DefaultsAndTypeRules) {
  const TypeCase cases[] = {
      {"absent key reads the caller's default",
       [] {},
       [] {
         EXPECT_EQ(PlayerPrefs::GetInt("k"), 0);
         EXPECT_EQ(PlayerPrefs::GetInt("k", 7), 7);
         EXPECT_EQ(PlayerPrefs::GetString("k"), "");
         EXPECT_EQ(PlayerPrefs::GetString("k", "ON"), "ON");
         EXPECT_FALSE(PlayerPrefs::HasKey("k"));
       }},
      {"an integer reads as the default when asked for a text",
       [] { PlayerPrefs::SetInt("k", 5); },
       [] {
         EXPECT_EQ(PlayerPrefs::GetInt("k", 1), 5);
         EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
         EXPECT_TRUE(PlayerPrefs::HasKey("k"));
       }},
      {"a text of digits is still a text",
       [] { PlayerPrefs::SetString("k", "5"); },
       [] {
         // The default of -1 tells the outcomes apart: 5 would mean the text was parsed as a
         // number, 0 that the caller's default was ignored.
         EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
         EXPECT_EQ(PlayerPrefs::GetString("k"), "5");
       }},
      {"the last write decides the type",
       [] {
         PlayerPrefs::SetString("k", "x");
         PlayerPrefs::SetInt("k", 3);
       },
       [] {
         EXPECT_EQ(PlayerPrefs::GetInt("k"), 3);
         EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
       }},
      {"keys are exact and case-sensitive",
       [] {
         PlayerPrefs::SetInt("Coins", 10);
         PlayerPrefs::SetInt("ShootCountForA1", 1);
       },
       [] {
         EXPECT_EQ(PlayerPrefs::GetInt("coins"), 0);
         EXPECT_EQ(PlayerPrefs::GetInt("Coins "), 0);
         EXPECT_EQ(PlayerPrefs::GetInt("ShootCountForA"), 0);
         EXPECT_EQ(PlayerPrefs::GetInt("ShootCountForA1"), 1);
       }},
      {"an empty text is a value, and an empty key a key",
       [] {
         PlayerPrefs::SetString("k", "");
         PlayerPrefs::SetInt("", 4);
       },
       [] {
         EXPECT_TRUE(PlayerPrefs::HasKey("k"));
         EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "");
         EXPECT_EQ(PlayerPrefs::GetInt(""), 4);
       }},
      {"32-bit extremes and non-ASCII texts keep their value",
       [] {
         PlayerPrefs::SetInt("min", INT_MIN);
         PlayerPrefs::SetInt("max", INT_MAX);
         PlayerPrefs::SetString("Côte d’Ivoire", "Côte d’Ivoire ⚽");
       },
       [] {
         EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
         EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
         EXPECT_EQ(PlayerPrefs::GetString("Côte d’Ivoire"), "Côte d’Ivoire ⚽");
       }},
      {"a deleted key is absent again",
       [] {
         PlayerPrefs::SetInt("k", 2);
         PlayerPrefs::DeleteKey("k");
         // Deleting a key that does not exist has to pass quietly: an error line from it would
         // fail the test in TearDown.
         PlayerPrefs::DeleteKey("never written");
       },
       [] {
         EXPECT_FALSE(PlayerPrefs::HasKey("k"));
         EXPECT_EQ(PlayerPrefs::GetInt("k", 9), 9);
       }},
  };
  // One folder serves the whole table, which is why the profile in it is removed again before each
  // file run.
  test::TempDir dir;
  for (const TypeCase& c : cases) {
    // The same rules hold in memory and in the file.
    for (bool onFile : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (onFile ? " (file)" : " (memory)"));
      // Most cases reuse the key "k". Closing drops what the previous run left, both the memory
      // values and the open file, and it has to come before the profile folder is deleted below.
      PlayerPrefs::Close();
      if (onFile) {
        std::filesystem::remove_all(dir.File("profile"));
        PlayerPrefs::Open(dir.File("profile"));
      }
      c.write();
      c.check();
      if (onFile) {
        // Checking again after a reopen shows that the value and its type came back from the file,
        // not from something kept in memory.
        PlayerPrefs::Close();
        PlayerPrefs::Open(dir.File("profile"));
        c.check();
      }
    }
  }
}

TEST_F(PrefsTest, InMemoryUntilOpenedAndAfterClosed) {
  test::TempDir dir;
  EXPECT_EQ(PlayerPrefs::FilePath(), "");
  PlayerPrefs::SetInt("before", 1);

  // Neither "nested" nor "data" exists yet, so Open has to create both levels.
  const std::string dataDir = dir.File("nested/data");
  PlayerPrefs::Open(dataDir);
  EXPECT_EQ(PlayerPrefs::FilePath(), dataDir + "/profile.sqlite");
  EXPECT_TRUE(std::filesystem::is_regular_file(dataDir + "/profile.sqlite"));
  EXPECT_FALSE(PlayerPrefs::HasKey("before")) << "values from the memory store must not reach the file";
  PlayerPrefs::SetInt("Coins", 250);
  PlayerPrefs::SetString("PlayerCountry", "Brazil");

  PlayerPrefs::Close();
  EXPECT_EQ(PlayerPrefs::FilePath(), "");
  EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
  // The value differs from the 250 in the file on purpose: if this write reached the closed
  // profile, the read after the next Open would give 1.
  PlayerPrefs::SetInt("Coins", 1);  // goes to memory, not the closed file

  PlayerPrefs::Open(dataDir);
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 250);
  EXPECT_EQ(PlayerPrefs::GetString("PlayerCountry"), "Brazil");
}

// Rewrites bytes of a file in place.
void Patch(const std::string& file, std::streamoff offset, const std::string& bytes) {
  // Opening for both in and out keeps the existing content and fails if the file is missing. A
  // failed open leaves the stream in an error state, which the assertion at the end reports.
  std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
  io.seekp(offset);
  io.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(io.good());
}

// Finds text in a file.
std::streamoff Find(const std::string& file, const std::string& text) {
  std::ifstream in(file, std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Gives the byte offset of the first match, or -1 when the text does not occur, so callers must
  // check for a negative result before patching.
  const auto at = all.find(text);
  return at == std::string::npos ? -1 : static_cast<std::streamoff>(at);
}

// A profile with enough keys to fill several pages, closed again.
void MakeProfile(const std::string& dataDir) {
  PlayerPrefs::Open(dataDir);
  // 400 values of 40 characters are 16000 bytes before keys and overhead are counted, more than
  // the three pages of 4096 bytes (12288) that the damage cases rely on.
  for (int i = 0; i < 400; ++i) PlayerPrefs::SetString("MyStaminaPlayer" + std::to_string(i), std::string(40, 'x'));
  PlayerPrefs::Close();
}

// The damage step receives the folder as well as the file, because some cases first build a real
// profile there and then spoil it. It must leave the store closed, since the test opens it next.
struct DamageCase {
  const char* name;
  std::function<void(const std::string& dataDir, const std::string& file)> damage;
};

TEST_F(PrefsTest, DamagedFileIsSetAsideAndTheStoreStartsFromDefaults) {
  const DamageCase cases[] = {
      {"not a database",
       [](const std::string&, const std::string& file) {
         // The stream is a temporary, so it is flushed and closed at the end of this statement,
         // before the store opens the file.
         std::ofstream(file, std::ios::binary) << "this is not a database, just some text that is long enough";
       }},
      {"the profile table has other columns",
       [](const std::string& dataDir, const std::string& file) {
         MakeProfile(dataDir);
         // SQLite keeps the text of CREATE TABLE in the file, so the column can be renamed by
         // editing bytes. The replacement has the same 16 characters; another length would shift
         // or overwrite what follows and test plain corruption instead of a wrong column.
         const std::streamoff at = Find(file, "NOT NULL, value)");
         ASSERT_GE(at, 0);
         Patch(file, at, "NOT NULL, other)");
       }},
      {"damaged pages",
       [](const std::string& dataDir, const std::string& file) {
         MakeProfile(dataDir);
         // More than 12288 bytes means that pages two and three exist in full, so the patch
         // overwrites them and does not extend the file.
         ASSERT_GT(std::filesystem::file_size(file), 3 * 4096u);
         // With pages of 4096 bytes this covers bytes 4096 to 12287, the second and third page.
         // The first page, with the file header and the table definitions, stays intact, so the
         // file still looks like a database at first.
         Patch(file, 4096, std::string(2 * 4096, '\x5a'));
       }},
      {"the cells of a page written over (the integrity check lists the damage over several lines)",
       [](const std::string& dataDir, const std::string& file) {
         MakeProfile(dataDir);
         ASSERT_GT(std::filesystem::file_size(file), 3 * 4096u);
         // Bytes 10192 to 12191 lie within the third page (8192 to 12287). The header at the start
         // of that page survives, so the damage sits in its cells and takes a deeper check to
         // notice.
         Patch(file, 2 * 4096 + 2000, std::string(2000, '\x5a'));
       }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps the number of the copy predictable: it is the first one
    // there, hence ".damaged-1".
    test::TempDir dir;
    const std::string dataDir = dir.File("data");
    const std::string file = dataDir + "/profile.sqlite";
    std::filesystem::create_directories(dataDir);
    c.damage(dataDir, file);
    const std::string aside = file + ".damaged-1";

    log.Clear();
    PlayerPrefs::Open(dataDir);
    // This has to be fatal, because the next line takes the last entry of the log. It also means
    // that the error must be the last thing logged during the open, at whatever level.
    ASSERT_EQ(log.Count(eng::LogLevel::Error), 1) << log.Text(eng::LogLevel::Error);
    const std::string line = log.entries().back().text;
    // The name of the copy begins with the name of the file, so searching for the bare path would
    // be satisfied by the copy alone. The trailing space demands the original path itself.
    EXPECT_NE(line.find(file + " "), std::string::npos) << line;
    EXPECT_NE(line.find(aside), std::string::npos) << line;
    // One line, written as one: not a list of damaged pages with its line breaks escaped.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    // This looks for the four characters \x0A, the written-out form of a line break, which the
    // check for real line breaks above would not see.
    EXPECT_EQ(line.find("\\x0A"), std::string::npos) << line;
    EXPECT_LT(line.size(), 1000u) << line;
    EXPECT_TRUE(std::filesystem::exists(aside));

    EXPECT_EQ(PlayerPrefs::GetInt("Level", 1), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("MyStaminaPlayer1"));
    PlayerPrefs::SetInt("Coins", 30);
    PlayerPrefs::Close();
    PlayerPrefs::Open(dataDir);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 30) << "the fresh profile must be a working one";
    PlayerPrefs::Close();
    log.Clear();
  }
  errorsExpected = true;
}

TEST_F(PrefsTest, EachDamagedFileKeepsItsOwnCopy) {
  test::TempDir dir;
  const std::string file = dir.File("profile.sqlite");
  std::ofstream(file) << "first damaged profile";
  PlayerPrefs::Open(dir.path());
  PlayerPrefs::Close();
  // By now the store has put a fresh profile here; truncating replaces it with new damage. As
  // ".damaged-1" is taken, the second copy must get the next number and leave the first untouched.
  std::ofstream(file, std::ios::trunc) << "second damaged profile";
  PlayerPrefs::Open(dir.path());
  EXPECT_EQ(dir.Read("profile.sqlite.damaged-1"), "first damaged profile");
  EXPECT_EQ(dir.Read("profile.sqlite.damaged-2"), "second damaged profile");
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 2);
  errorsExpected = true;
}

TEST_F(PrefsTest, EmptyFileIsANewProfileNotADamagedOne) {
  test::TempDir dir;
  // Creates a file of zero bytes. SQLite treats such a file as an empty database, and since
  // errorsExpected stays false, opening it must not log an error either.
  std::ofstream(dir.File("profile.sqlite")).flush();
  PlayerPrefs::Open(dir.path());
  PlayerPrefs::SetInt("Level", 2);
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 2);
  EXPECT_FALSE(std::filesystem::exists(dir.File("profile.sqlite.damaged-1")));
}

TEST_F(PrefsTest, UnusableFolderKeepsTheStoreInMemory) {
  test::TempDir dir;
  // A path that runs through a regular file cannot be created by anyone, so this fails for root
  // too, where a folder without write permission would not.
  std::ofstream(dir.File("blocker")) << "a file, not a folder";
  PlayerPrefs::Open(dir.File("blocker/data"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, dir.File("blocker/data"))) << log.Text(eng::LogLevel::Error);
  EXPECT_EQ(PlayerPrefs::FilePath(), "");
  PlayerPrefs::SetInt("Coins", 5);
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 5);
  errorsExpected = true;
}

// A child process writes a burst, telling the parent through a pipe after each write has returned, and is
// killed mid-burst; every write it acknowledged must be in the file afterwards.
TEST_F(PrefsTest, AcknowledgedWritesSurviveAKill) {
  test::TempDir dir;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child uses just the writing end. It leaves through _exit, so it does not run the test
    // framework's reporting or the parent's destructors a second time.
    close(pipeFds[0]);
    PlayerPrefs::Open(dir.path());
    for (int i = 0; i < 1000000; ++i) {
      if (i % 2 == 0)
        PlayerPrefs::SetInt("burst" + std::to_string(i), i);
      else
        PlayerPrefs::SetString("burst" + std::to_string(i), "text " + std::to_string(i));
      // Happens for i = 0, 3, 6 and so on. The batch ends with this block, so it is committed
      // before the index goes into the pipe, and an acknowledged index covers its batch too.
      if (i % 3 == 0) {
        // An event of two counters, as at full time: a kill must never split them.
        PlayerPrefs::Batch event;
        PlayerPrefs::SetInt("played", PlayerPrefs::GetInt("played") + 1);
        PlayerPrefs::SetInt("win", PlayerPrefs::GetInt("win") + 1);
      }
      if (write(pipeFds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(2);
    }
    _exit(3);  // not reached: the parent kills it long before
  }
  // The parent must give up its copy of the writing end. While it stays open, a read from the
  // empty pipe waits instead of reporting the end, and the draining loop below would hang.
  close(pipeFds[1]);
  int acknowledged = -1;
  int index = 0;
  while (acknowledged < 150 && read(pipeFds[0], &index, sizeof index) == static_cast<ssize_t>(sizeof index))
    acknowledged = index;
  kill(child, SIGKILL);
  int status = 0;
  // Waiting first makes sure that the child can send nothing more. What it had already put into
  // the pipe remains readable after its death.
  waitpid(child, &status, 0);
  // Writes acknowledged after the parent stopped reading still count.
  while (read(pipeFds[0], &index, sizeof index) == static_cast<ssize_t>(sizeof index)) acknowledged = index;
  close(pipeFds[0]);
  // A child that left through _exit(2) or _exit(3) did not die in the middle of the burst, so the
  // checks below would prove nothing.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own (status " << status << ")";
  ASSERT_GE(acknowledged, 150);

  PlayerPrefs::Open(dir.path());
  int lost = 0;
  for (int i = 0; i <= acknowledged; ++i) {
    const std::string key = "burst" + std::to_string(i);
    // The index is never negative, so the default of -1 cannot be mistaken for a kept value.
    const bool kept = i % 2 == 0 ? PlayerPrefs::GetInt(key, -1) == i
                                 : PlayerPrefs::GetString(key) == "text " + std::to_string(i);
    lost += !kept;
  }
  EXPECT_EQ(lost, 0) << "of " << acknowledged + 1 << " acknowledged writes";
  EXPECT_EQ(PlayerPrefs::GetInt("played"), PlayerPrefs::GetInt("win"));
  // With 150 as the last acknowledged index, the multiples of 3 from 0 to 150 make 150 / 3 + 1 =
  // 51 batches. The count may be higher, because the child can commit one more batch and be killed
  // before acknowledging it.
  EXPECT_GE(PlayerPrefs::GetInt("played"), acknowledged / 3 + 1);
}

// The whole content of a file (empty for anything else).
std::string Bytes(const std::string& file) {
  // One case puts a folder where the file belongs; it reads as empty both before and after, so the
  // comparison still holds there.
  if (!std::filesystem::is_regular_file(file)) return {};
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A profile with values worth keeping, closed again.
void MakeKeptProfile(const std::string& dataDir) {
  MakeProfile(dataDir);
  PlayerPrefs::Open(dataDir);
  PlayerPrefs::SetInt("Coins", 250);
  PlayerPrefs::SetString("PlayerCountry", "Brazil");
  PlayerPrefs::Close();
}

// Turns a profile back into the older rollback-journal form, whose first open has to write.
void UseRollbackJournal(const std::string& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// One row of the fault table. The two flags decide when the fault starts and which values the test
// expects afterwards; an empty prepare means that the kept profile is used as it is.
struct DiskFaultCase {
  const char* name;
  std::function<void(const std::string& file)> prepare;  // on the kept profile, before the fault
  std::function<void(test::FaultyDisk::Faults&)> fault;
  bool duringPlay;        // the fault starts after the profile opened well
  bool profileReadable;   // the run goes on with the profile as it was, or as play left it (else from defaults)
  bool inBatch = false;   // the write that meets the fault is part of a batch
};

TEST_F(PrefsTest, FaultsOtherThanDamageKeepTheFileAndPlayOnFromMemory) {
  const DiskFaultCase cases[] = {
      {"the file cannot be opened", {}, [](auto& f) { f.open = SQLITE_CANTOPEN; }, false, false},
      {"the file cannot be read", {}, [](auto& f) { f.read = SQLITE_IOERR_READ; }, false, false},
      {"a full disk when the open has to write", UseRollbackJournal, [](auto& f) { f.write = SQLITE_FULL; }, false,
       true},
      {"a full disk that cannot give the write log its index", {},
       [](auto& f) {
         f.write = SQLITE_FULL;
         f.shm = SQLITE_IOERR_SHMSIZE;
       },
       false, true},
      {"a read-only folder", {}, [](auto& f) { f.readOnly = test::FaultyDisk::ReadOnly::folder; }, false, true},
      {"a read-only folder around the older journal form", UseRollbackJournal,
       [](auto& f) { f.readOnly = test::FaultyDisk::ReadOnly::folder; }, false, true},
      {"a read-only file", {}, [](auto& f) { f.readOnly = test::FaultyDisk::ReadOnly::file; }, false, true},
      {"a folder where the file should be",
       [](const std::string& file) {
         // The real profile moves aside so that it can be put back after the run. The inner folder
         // makes the obstacle a non-empty one, which a plain remove or rename cannot replace.
         std::filesystem::rename(file, file + ".kept");
         std::filesystem::create_directories(file + "/inside");
       },
       [](auto&) {}, false, false},
      {"a full disk on a write", {}, [](auto& f) { f.write = SQLITE_FULL; }, true, true},
      {"a failing disk on a write", {}, [](auto& f) { f.write = SQLITE_IOERR_WRITE; }, true, true},
      {"a full disk when a batch commits", {}, [](auto& f) { f.write = SQLITE_FULL; }, true, true, true},
  };
  for (const DiskFaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string dataDir = dir.File("data");
    const std::string file = dataDir + "/profile.sqlite";
    MakeKeptProfile(dataDir);
    if (c.prepare) c.prepare(file);
    // Taken after prepare, which may itself rewrite the file, and before the fault, so a later
    // difference can only come from the store.
    const std::string before = Bytes(file);
    log.Clear();
    {
      // It has to exist before Open, because SQLite picks the default file system when a
      // connection is opened. Leaving this block restores the real one for the next start further
      // down.
      test::FaultyDisk disk;
      // Matched as a prefix of the path, so it covers the database together with its journal,
      // write log and index, which lie in the same folder.
      disk.faults.under = dataDir;
      if (!c.duringPlay) c.fault(disk.faults);
      PlayerPrefs::Open(dataDir);
      if (c.duringPlay) {
        // Shows that the profile really is open on the file before the fault begins; otherwise the
        // case would repeat a fault at the start.
        EXPECT_EQ(PlayerPrefs::FilePath(), file);
        c.fault(disk.faults);
        if (c.inBatch) {
          PlayerPrefs::Batch purchase;
          PlayerPrefs::SetInt("Coins", 300);
          PlayerPrefs::SetString("PlayerCountry", PlayerPrefs::GetString("PlayerCountry") + "!");
        } else if (c.profileReadable) {
          PlayerPrefs::SetInt("Coins", 300);
        } else {
          PlayerPrefs::GetInt("Coins");
        }
      }
      ASSERT_EQ(log.Count(eng::LogLevel::Error), 1) << log.Text(eng::LogLevel::Error);
      const std::string line = log.entries().back().text;
      EXPECT_NE(line.find(file), std::string::npos) << line;
      EXPECT_NE(line.find("memory"), std::string::npos) << line;
      EXPECT_NE(line.find("progress will not be saved"), std::string::npos) << line;
      EXPECT_EQ(PlayerPrefs::FilePath(), "");
      if (c.profileReadable) {
        // A fault during play strikes while 300 is being written, and that value must live on in
        // memory; after a fault at the start the kept 250 is what should be read.
        EXPECT_EQ(PlayerPrefs::GetInt("Coins"), c.duringPlay ? 300 : 250);
        EXPECT_EQ(PlayerPrefs::GetString("PlayerCountry"), c.inBatch ? "Brazil!" : "Brazil")
            << "the batch goes on whole in memory";
        // Play never touched this key, so finding it shows that the whole profile was carried into
        // memory, not just the values in use.
        EXPECT_TRUE(PlayerPrefs::HasKey("MyStaminaPlayer1"));
      }
      // Play goes on from memory without another word.
      PlayerPrefs::SetInt("Coins", 310);
      {
        PlayerPrefs::Batch event;
        PlayerPrefs::SetInt("played", 1);
        PlayerPrefs::SetInt("win", 1);
      }
      EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 310);
      EXPECT_EQ(PlayerPrefs::GetInt("win"), 1);
      EXPECT_EQ(log.Count(eng::LogLevel::Error), 1) << log.Text(eng::LogLevel::Error);
      PlayerPrefs::Close();
    }
    EXPECT_FALSE(std::filesystem::exists(file + ".damaged-1"));
    // A start that could not write left the file as it was.
    if (!c.duringPlay) {
      EXPECT_EQ(Bytes(file), before);
    }

    // The next start, on a sound disk, reads the old profile again.
    if (std::filesystem::exists(file + ".kept")) {
      // The obstacle goes first, since a file cannot be renamed onto a folder.
      std::filesystem::remove_all(file);
      std::filesystem::rename(file + ".kept", file);
    }
    log.Clear();
    PlayerPrefs::Open(dataDir);
    EXPECT_EQ(PlayerPrefs::FilePath(), file);
    // The old amount, not 300 or 310: neither the write that failed nor those made in memory
    // afterwards may turn up in the file.
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 250);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerCountry"), "Brazil");
    EXPECT_TRUE(PlayerPrefs::HasKey("MyStaminaPlayer1"));
    EXPECT_FALSE(PlayerPrefs::HasKey("played"));
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << log.Text(eng::LogLevel::Error);
    PlayerPrefs::Close();
    log.Clear();
  }
  errorsExpected = true;
}

TEST_F(PrefsTest, ABatchCommitsOnceAndItsReadsSeeItsWrites) {
  test::TempDir dir;
  for (bool onFile : {false, true}) {
    SCOPED_TRACE(onFile ? "file" : "memory");
    PlayerPrefs::Close();
    if (onFile) PlayerPrefs::Open(dir.path());
    // Commits are compared with this starting count, so the test does not depend on the counter
    // being reset by Close or Open.
    const std::uint64_t before = PlayerPrefs::Commits();
    {
      PlayerPrefs::Batch outer;
      PlayerPrefs::SetInt("played", 1);
      {
        PlayerPrefs::Batch inner;
        // Reads a value written in the outer batch and not yet committed: 1 + 1 gives the 2
        // expected below, while a read that missed it would give 1.
        PlayerPrefs::SetInt("win", PlayerPrefs::GetInt("played") + 1);
        PlayerPrefs::SetString("PlayerCountry", "Spain");
        PlayerPrefs::DeleteKey("Coins");
      }
      EXPECT_EQ(PlayerPrefs::Commits(), before) << "an inner batch does not commit";
      EXPECT_EQ(PlayerPrefs::GetInt("win"), 2);
    }
    EXPECT_EQ(PlayerPrefs::Commits(), before + 1);
    PlayerPrefs::SetInt("Coins", 5);
    EXPECT_EQ(PlayerPrefs::Commits(), before + 2);
    if (onFile) {
      PlayerPrefs::Close();
      PlayerPrefs::Open(dir.path());
    }
    EXPECT_EQ(PlayerPrefs::GetInt("played"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("win"), 2);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerCountry"), "Spain");
  }
}

// The game dies just before each write the store makes in turn, in the middle of three full-time events; after
// every death the counters agree.
TEST_F(PrefsTest, AGameThatDiesAtAnyWriteNeverSplitsABatch) {
  bool finished = false;
  int deaths = 0;
  // Each round lets one more write through than the last. The loop ends when the child survives
  // all three events; 200 is just a bound that keeps a faulty store from looping on.
  for (long k = 0; k < 200 && !finished; ++k) {
    SCOPED_TRACE("dies before write " + std::to_string(k));
    test::TempDir dir;
    // The store is closed at this point, by SetUp or by the end of the previous round. That
    // matters because an SQLite connection must not be carried across a fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Created in the child alone, so the parent reads the result through the real file system.
      test::FaultyDisk disk;
      disk.faults.under = dir.path();
      PlayerPrefs::Open(dir.path());
      // The limit is compared with the running count, which already includes the writes made by
      // Open. If opening took 7 writes and k is 2, the limit is 9: two more writes pass and the
      // process ends before the third.
      disk.faults.exitBeforeWrite = disk.writes + k;
      for (int event = 0; event < 3; ++event) {
        PlayerPrefs::Batch fullTime;
        PlayerPrefs::SetInt("played", PlayerPrefs::GetInt("played") + 1);
        PlayerPrefs::SetInt("lose", PlayerPrefs::GetInt("lose") + 1);
      }
      // The exit code tells the parent what happened: 3 means all three events went through, 0
      // comes from the disk ending the process at the chosen write.
      _exit(3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    finished = WEXITSTATUS(status) == 3;
    deaths += WEXITSTATUS(status) == 0;
    PlayerPrefs::Open(dir.path());
    // How many events survived depends on where the cut fell, so just the equality is checked; a
    // difference would mean that half a batch was kept.
    EXPECT_EQ(PlayerPrefs::GetInt("played"), PlayerPrefs::GetInt("lose"));
    if (finished) {
      EXPECT_EQ(PlayerPrefs::GetInt("played"), 3);
    }
    PlayerPrefs::Close();
  }
  EXPECT_TRUE(finished);
  EXPECT_GE(deaths, 3) << "every event must have been cut at least once";
}

TEST_F(PrefsTest, PlayWaitsForTheDiskOnlyWhenTheLogIsFolded) {
  test::TempDir dir;
  test::FaultyDisk disk;
  disk.faults.under = dir.path();
  PlayerPrefs::Open(dir.path());
  const long before = disk.syncs;
  for (int i = 0; i < 50; ++i) {
    PlayerPrefs::SetInt("PassCountForA" + std::to_string(i % 5), i);
    // Lives until the end of the loop body, so a round makes two commits: the single write above
    // and this pair.
    PlayerPrefs::Batch fullTime;
    PlayerPrefs::SetInt("played", i);
    PlayerPrefs::SetInt("draw", i);
  }
  EXPECT_EQ(disk.syncs, before) << "a write waited for the disk";
  // Hides the fixture's log capture for the rest of this test; here the name stands for the path
  // of the write log.
  const std::string log = dir.File("profile.sqlite-wal");
  // 50 rounds of two commits append at least 100 page frames. A frame is a page of 4096 bytes plus
  // a header of 24, so even the minimum of 412000 bytes exceeds the 409600 asked for.
  EXPECT_GT(std::filesystem::file_size(log), 100 * 4096u);
  PlayerPrefs::Checkpoint();
  EXPECT_GT(disk.syncs, before);
  EXPECT_LT(std::filesystem::file_size(log), 2 * 4096u) << "the fold empties the log";
  const long folded = disk.syncs;
  PlayerPrefs::SetInt("win", 1);
  // Starting the log afresh is a special moment for SQLite, which may sync the new log header
  // then, so the first write after a fold is checked on its own.
  EXPECT_EQ(disk.syncs, folded) << "the first write after a fold waited for the disk";
  EXPECT_EQ(PlayerPrefs::GetInt("played"), 49);
  // Closed here and not left to TearDown, because the disk and the folder are locals that are gone
  // by then.
  PlayerPrefs::Close();
}

#if defined(SOCCER_COUNTS_ALLOCATIONS)
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
void CountAllocation(const volatile void*, std::size_t) {
  // Runs inside the allocator, possibly on any thread, hence the atomics; it must not allocate
  // itself. Outside the measured stretch it counts nothing.
  if (g_counting) ++g_allocations;
}
void IgnoreFree(const volatile void*) {}
#endif

TEST_F(PrefsTest, AWarmWriteMakesNoHeapAllocation) {
#if !defined(SOCCER_COUNTS_ALLOCATIONS)
  GTEST_SKIP() << "allocations are counted in the sanitizer build";
#else
  // Static, so that repeating the test in the same process does not install the hooks again and
  // count an allocation twice.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(&CountAllocation, &IgnoreFree) != 0;
  ASSERT_TRUE(installed);
  test::TempDir dir;
  MakeProfile(dir.path());
  PlayerPrefs::Open(dir.path());
  // Keys built beforehand, as the field players keep theirs.
  const std::string keys[] = {"PassCountForRonaldo", "ShootCountForRonaldo", "GoalCountForMessi", "played", "win"};
  // One round is a single counter write, going in turn through the first three keys, followed by a
  // batch that raises the last two. The batch ends with the round.
  const auto play = [&](int rounds) {
    for (int i = 0; i < rounds; ++i) {
      const std::string& key = keys[i % 3];
      PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key) + 1);
      PlayerPrefs::Batch fullTime;
      PlayerPrefs::SetInt(keys[3], PlayerPrefs::GetInt(keys[3]) + 1);
      PlayerPrefs::SetInt(keys[4], PlayerPrefs::GetInt(keys[4]) + 1);
    }
  };
  // The warm-up lets one-time allocations, such as caches filling up and keys being stored for the
  // first time, happen before the counting starts.
  play(50);
  g_allocations = 0;
  g_counting = true;
  play(200);
  // Switched off before the checks, since the test framework may allocate while it evaluates them.
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0) << "heap allocations in 200 rounds of a write and a batch of two";
  // 50 warm-up rounds and 200 counted ones make 250, which shows that the writes were really
  // carried out and not skipped.
  EXPECT_EQ(PlayerPrefs::GetInt(keys[3]), 250);
#endif
}

}  // namespace
