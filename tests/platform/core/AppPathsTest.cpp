// Data and assets directories: flags taken out of argv, then the environment, then the usual places.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/AppPaths.h"
#include "platform/core/Log.h"

namespace {

using eng::AppPaths;

// Sets or clears environment variables for one test and puts them back afterwards.
class ScopedEnv {
 public:
  // Takes the old value first, so the destructor can put it back. An absent value removes the
  // variable, while an empty string leaves it set but empty; the fallback cases need both.
  void Set(const char* name, std::optional<std::string> value) {
    const char* old = getenv(name);
    // The text is copied into a std::string because the pointer from getenv may not survive the
    // setenv or unsetenv that follows.
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    // Newest first, so a name that was set twice ends with the value it had before the first Set.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first, it->second->c_str(), 1);
      else
        unsetenv(it->first);
    }
  }

 private:
  // The names are kept as bare pointers, so a name passed to Set must outlive this object; string
  // literals do.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

class AppPathsTest : public testing::Test {
 protected:
  // The directories are static state of AppPaths, so a flag or SetDataDir from one test would
  // otherwise reach the next.
  void SetUp() override { AppPaths::Reset(); }
  void TearDown() override { AppPaths::Reset(); }
};

// Runs ConsumeArgs on a writable argv and returns what is left. The strings are taken by value
// because argv points into them.
std::vector<std::string> Consume(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  AppPaths::ConsumeArgs(argc, argv.data());
  // The null terminator has to move down with the arguments: when seven entries shrink to four,
  // argv[4] must be null.
  EXPECT_EQ(argv[static_cast<std::size_t>(argc)], nullptr);
  return std::vector<std::string>(argv.begin(), argv.begin() + argc);
}

TEST_F(AppPathsTest, FlagsAreTakenOutOfTheArguments) {
  ScopedEnv env;
  env.Set("SOCCER_DATA_DIR", "/env/data");
  env.Set("SOCCER_ASSETS", "/env/assets");
  // Covers both spellings, a separate word and "=". "--data-dir-x" only shares a prefix with a
  // real flag, so it has to stay.
  const std::vector<std::string> rest =
      Consume({"soccer", "--data-dir", "/my data", "--headless", "--assets=/my/assets", "--data-dir-x", "last"});
  EXPECT_EQ(rest, (std::vector<std::string>{"soccer", "--headless", "--data-dir-x", "last"}));
  EXPECT_EQ(AppPaths::DataDir(), "/my data");
  EXPECT_EQ(AppPaths::AssetsDir(), "/my/assets");

  // Forgetting the flags uncovers the environment values, which were set all along; this shows
  // that the flags had won over them.
  AppPaths::Reset();
  EXPECT_EQ(AppPaths::DataDir(), "/env/data");
  EXPECT_EQ(AppPaths::AssetsDir(), "/env/assets");
}

TEST_F(AppPathsTest, FlagWithoutItsDirectoryIsReportedAndDropped) {
  eng::LogCapture log;
  EXPECT_EQ(Consume({"soccer", "--assets"}), std::vector<std::string>{"soccer"});
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "--assets"));
  EXPECT_EQ(Consume({"soccer"}), std::vector<std::string>{"soccer"});
}

TEST_F(AppPathsTest, DataDirFallsBackThroughTheEnvironment) {
  struct Case {
    std::optional<std::string> soccer, xdg, home;
    std::string expected;
  };
  // SOCCER_DATA_DIR is used as it is, while "soccer" is appended to the XDG folder. An empty
  // SOCCER_DATA_DIR counts as unset, and a relative XDG path is passed over in favour of HOME.
  const Case cases[] = {
      {"/s", "/x", "/h", "/s"},
      {std::nullopt, "/x", "/h", "/x/soccer"},
      {"", "/x", "/h", "/x/soccer"},
      {std::nullopt, "relative/x", "/h", "/h/.local/share/soccer"},
      {std::nullopt, std::nullopt, "/h", "/h/.local/share/soccer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Lives for one round of the loop, so the next case starts from the real environment again.
    ScopedEnv env;
    env.Set("SOCCER_DATA_DIR", c.soccer);
    env.Set("XDG_DATA_HOME", c.xdg);
    env.Set("HOME", c.home);
    EXPECT_EQ(AppPaths::DataDir(), c.expected);
    AppPaths::SetDataDir("/set");
    EXPECT_EQ(AppPaths::DataDir(), "/set");
    // Without this, "/set" would win over the environment of the next case.
    AppPaths::Reset();
  }
}

TEST_F(AppPathsTest, AssetsAreFoundAboveTheExecutable) {
  ScopedEnv env;
  env.Set("SOCCER_ASSETS", std::nullopt);
  const std::string tree = std::filesystem::path(SOCCER_ASSETS_DIR).parent_path().string() + "/";
  // A match at position 0 is a prefix test. The slash at the end of tree keeps a sibling such as
  // "/src/game-build" from passing as part of "/src/game".
  if (std::string(SOCCER_BINARY_DIR).rfind(tree, 0) != 0) GTEST_SKIP() << "built outside the source tree";
  const std::string found = AppPaths::AssetsDir();
  ASSERT_FALSE(found.empty());
  // Compares the folders on disk, not their spelling, so a path with ".." or a link in it still
  // matches.
  EXPECT_TRUE(std::filesystem::equivalent(found, SOCCER_ASSETS_DIR)) << found;
}

}  // namespace
