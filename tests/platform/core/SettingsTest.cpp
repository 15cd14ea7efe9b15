// Settings: shipped defaults, the player's file over them, then --set flags; conversions and bad files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "support/TempDir.h"

namespace {

using eng::Settings;

// Loads settings from two temporary folders, one standing for the shipped assets and one for the
// player's data, and checks the values and log lines that come out. Settings is one static store:
// Load fills it from the shipped file, the player's file and the flags in that order, and the
// getters then convert the stored text when asked. A fault in the shipped file throws, while
// faults in the player's file or a flag are only logged, so most tests check the captured log
// along with the values.
class SettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    // Holds a string, a whole number, a fraction and a boolean, so each kind of value a file may
    // hold is loaded. No player's file is written here; a test that wants one writes its own.
    assets.Write("settings.json",
                 R"({"serverFolderUrl": "http://127.0.0.1:8765/orvo/", "packageId": "com.orvo.worldsoccer",
                     "retries": 3, "ratio": 0.25, "adsEnabled": true, "name": "shipped"})");
  }
  // The store is static and would carry its values into the next test.
  void TearDown() override { Settings::Clear(); }

  test::TempDir assets;
  test::TempDir data;
  eng::LogCapture log;
};

TEST_F(SettingsTest, UserFileAndFlagsOverrideTheShippedValues) {
  data.Write("settings.json", R"({"serverFolderUrl": "http://localhost:9000/", "name": "user", "extra": false})");
  // "name" is set in all three places and the flag wins. "packageId" is only in the shipped file
  // and shows through both layers.
  Settings::Load(assets.path(), data.path(), {"name=flag", "url=http://a/b?c=d", "empty="});
  EXPECT_EQ(Settings::Get("serverFolderUrl"), "http://localhost:9000/");
  EXPECT_EQ(Settings::Get("packageId"), "com.orvo.worldsoccer");
  EXPECT_EQ(Settings::Get("name"), "flag");
  EXPECT_EQ(Settings::Get("url"), "http://a/b?c=d");  // only the first "=" splits
  EXPECT_TRUE(Settings::Has("empty"));
  // A key set to nothing still counts as set, so the fallback is not used.
  EXPECT_EQ(Settings::Get("empty", "fallback"), "");
  EXPECT_EQ(Settings::Get("unknown", "fallback"), "fallback");
  EXPECT_EQ(Settings::Get("extra"), "false");
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << log.Text(eng::LogLevel::Error);

  // Loading again starts from the files, not from what was there.
  Settings::Set("name", "set");
  // The value from Set and the "url" flag of the first Load must both be gone, since each Load
  // builds the store anew.
  Settings::Load(assets.path(), "", {});
  EXPECT_EQ(Settings::Get("name"), "shipped");
  EXPECT_FALSE(Settings::Has("url"));
}

TEST_F(SettingsTest, Conversions) {
  Settings::Load(assets.path(), data.path());
  // A number must take up the whole text and fit an int: "3 ", "0.25" and "9999999999" all give
  // the fallback -99. For booleans -1 marks text that is neither true nor false, such as "3".
  struct Case {
    const char* value;
    int asInt;
    int asBool;  // -1: the fallback
  };
  const Case cases[] = {
      {"3", 3, -1},     {"-12", -12, -1}, {"0", 0, 0},        {"1", 1, 1},         {"true", -99, 1},
      {"TRUE", -99, 1}, {"yes", -99, 1},  {"off", -99, 0},    {"0.25", -99, -1},   {"3 ", -99, -1},
      {"", -99, -1},    {"9999999999", -99, -1}, {"no", -99, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Settings::Set("k", c.value);
    EXPECT_EQ(Settings::GetInt("k", -99), c.asInt);
    if (c.asBool < 0) {
      // Asked with both fallbacks, so a fixed answer cannot pass for the fallback.
      EXPECT_TRUE(Settings::GetBool("k", true));
      EXPECT_FALSE(Settings::GetBool("k", false));
    } else {
      // The fallback passed is the opposite of the expected answer, so the result must come from
      // the text itself.
      EXPECT_EQ(Settings::GetBool("k", c.asBool == 0), c.asBool == 1);
    }
  }
  EXPECT_EQ(Settings::GetInt("retries"), 3);
  EXPECT_EQ(Settings::Get("ratio"), "0.25");
  EXPECT_TRUE(Settings::GetBool("adsEnabled"));
  EXPECT_EQ(Settings::GetInt("missing", 8), 8);
}

TEST_F(SettingsTest, MalformedUserFileIsReportedOnceAndSkipped) {
  // The first two files hold a good "name" before the fault, so a loader that applied entries as
  // it read them would leave "user" behind.
  const char* files[] = {
      R"({"name": "user", "serverFolderUrl": )",
      R"({"name": "user", "nested": {"a": 1}})",
      R"(["name", "user"])",
  };
  for (const char* text : files) {
    SCOPED_TRACE(text);
    // The log adds up over the cases, so it is emptied to let each one expect exactly one error.
    log.Clear();
    const std::string file = data.Write("settings.json", text);
    Settings::Load(assets.path(), data.path(), {"retries=5"});
    ASSERT_EQ(log.Count(eng::LogLevel::Error), 1) << log.Text(eng::LogLevel::Error);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, file + ": line 1, column "));
    EXPECT_EQ(Settings::Get("name"), "shipped") << "nothing of a bad file is applied";
    EXPECT_EQ(Settings::GetInt("retries"), 5) << "flags still apply";
  }
}

TEST_F(SettingsTest, AKeyQuotedInTheFaultStaysOnOneLineOfBoundedLength) {
  // The first text is a raw string, so the file holds JSON escapes, which turn into a real line
  // break and escape character only when the key is parsed. The second makes the key itself 5000
  // characters long.
  const std::string files[] = {
      R"({"a\r\nerror: forged line\u001b[2K": {"b": 1}})",
      R"({")" + std::string(5000, 'k') + R"(": [1]})",
  };
  for (const std::string& text : files) {
    log.Clear();
    data.Write("settings.json", text);
    Settings::Load(assets.path(), data.path(), {});
    ASSERT_EQ(log.Count(eng::LogLevel::Error), 1) << log.Text(eng::LogLevel::Error);
    const std::string& line = log.entries().back().text;
    EXPECT_EQ(line.find_first_of("\r\n\x1b"), std::string::npos) << line;
    EXPECT_LT(line.size(), 600u) << line;
  }
}

// Files no settings file should ever be: each is refused unread with one line, and the game goes on with
// the shipped settings.
TEST_F(SettingsTest, OversizedOrStrangeUserFilesAreRefusedUnread) {
  const struct {
    const char* name;
    // Gets the path of a valid file that is already written and turns it into the strange one.
    std::function<void(const std::string& file)> make;
    const char* message;
  } cases[] = {
      {"200 MB", [](const std::string& file) { std::filesystem::resize_file(file, 200u << 20); },
       ": is larger than 1024 KB"},
      {"a pipe",
       [](const std::string& file) {
         // mkfifo fails if the path exists. Opening a pipe for reading normally waits for a
         // writer, and there is none here, so the load has to turn the file down by its type
         // before opening it that way.
         std::filesystem::remove(file);
         ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
       },
       ": is not a regular file"},
      {"nested without end",
       [](const std::string& file) {
         // At 200000 bytes this is below the size limit, so it is the depth check that must stop
         // it. The fault is at column 3, the third bracket, long before the nesting could exhaust
         // the stack.
         std::ofstream(file) << std::string(100000, '[') << std::string(100000, ']');
       },
       ": line 1, column 3: [0]: nested deeper than 2 levels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    const std::string file = data.Write("settings.json", R"({"name": "user"})");
    c.make(file);
    Settings::Load(assets.path(), data.path());
    ASSERT_EQ(log.Count(eng::LogLevel::Error), 1) << log.Text(eng::LogLevel::Error);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "settings: ignored " + file + c.message))
        << log.Text(eng::LogLevel::Error);
    EXPECT_EQ(Settings::Get("name"), "shipped");
    // Takes the pipe away as well, so that the next case writes a regular file and not into what
    // this one left.
    std::filesystem::remove(file);
  }
}

TEST_F(SettingsTest, RangedNumbersAreKeptInRangeNamingTheKeyAndItsSource) {
  data.Write("settings.json", R"({"matchMinutes": 100000, "matchSeconds": "soon"})");
  Settings::Load(assets.path(), data.path(), {"retries=-4"});
  // A number out of range moves to the nearest bound, not to the fallback: 100000 becomes 90, and
  // further down -4 becomes 0 although the fallback is 3. Text that is no number, such as "soon",
  // gives the fallback. Each of the three leaves one warning.
  EXPECT_EQ(Settings::GetInt("matchMinutes", 3, 0, 90), 90);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "matchMinutes = \"100000\" from " + data.File("settings.json") +
                                                       " is outside 0 to 90; using 90"))
      << log.Text(eng::LogLevel::Warning);
  EXPECT_EQ(Settings::GetInt("matchSeconds", 0, 0, 59), 0);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "matchSeconds = \"soon\""));
  EXPECT_EQ(Settings::GetInt("retries", 3, 0, 10), 0);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "retries = \"-4\" from --set"));
  // The fallback 7 lies outside 0 to 5 and is still returned as it is, without a warning, which
  // keeps the count below at 3.
  EXPECT_EQ(Settings::GetInt("missing", 7, 0, 5), 7) << "an absent key is the caller's own default";
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 3);
  // A value is quoted in part: a file of one long value does not make a line of a megabyte.
  data.Write("settings.json", "{\"matchMinutes\": \"" + std::string(100000, '9') + "x\"}");
  Settings::Load(assets.path(), data.path(), {});
  // The final "x" makes the value no number at all, so the result is the fallback 3 and not the
  // upper bound 90. The 100000 nines and the "x" are the 100001 bytes named in the message.
  EXPECT_EQ(Settings::GetInt("matchMinutes", 3, 0, 90), 3);
  EXPECT_LT(log.entries().back().text.size(), 400u);
  EXPECT_NE(log.entries().back().text.find("... (100001 bytes)"), std::string::npos) << log.entries().back().text;
}

TEST_F(SettingsTest, ShippedFileMustBeThereAndWellFormed) {
  test::TempDir empty;
  EXPECT_THROW(Settings::Load(empty.path(), data.path()), eng::AssetError);
  assets.Write("settings.json", "{\"name\": [1]}");
  try {
    Settings::Load(assets.path(), data.path());
    FAIL();
  } catch (const eng::AssetError& e) {
    // Column 10 is the opening bracket: the brace is column 1, the quoted name takes 2 to 7, the
    // colon 8 and the space 9.
    EXPECT_EQ(std::string(e.what()), assets.File("settings.json") +
                                         ": line 1, column 10: name: expected a string, a number or true/false");
  }
}

TEST_F(SettingsTest, BadFlagIsReported) {
  // The first has no "=" and the second no key before it. Each is reported by itself and the load
  // still completes.
  Settings::Load(assets.path(), data.path(), {"novalue", "=x"});
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 2);
  EXPECT_FALSE(Settings::Has("novalue"));
}

TEST_F(SettingsTest, SetFlagsAreTakenOutOfTheArguments) {
  std::vector<std::string> args = {"soccer", "--set", "a=1", "--headless", "--set=b=2", "--set"};
  // The pointers lead into the strings of args, so that vector must stay unchanged while argv is
  // in use. The closing null follows the form in which main receives its arguments.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  const std::vector<std::string> overrides = Settings::ConsumeArgs(argc, argv.data());
  EXPECT_EQ(overrides, (std::vector<std::string>{"a=1", "b=2"}));
  // Of six arguments only the program name and --headless remain. Both forms of the flag are taken
  // out with their values, and so is the last --set, though it has none. The null moves down to
  // stay right after the last argument.
  ASSERT_EQ(argc, 2);
  EXPECT_STREQ(argv[1], "--headless");
  EXPECT_EQ(argv[2], nullptr);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);  // the last --set has no value
}

TEST_F(SettingsTest, ShippedSettingsHoldTheGamesAddresses) {
  // Reads the real asset folder, whose path comes from the build, instead of the temporary file
  // written in SetUp. A change to the shipped file therefore has to be matched here.
  Settings::Load(SOCCER_ASSETS_DIR, "");
  EXPECT_EQ(Settings::Get("serverFolderUrl"), "http://127.0.0.1:8765/orvo/");
  EXPECT_EQ(Settings::Get("imageFolderUrl"), "http://127.0.0.1:8765/orvo/images/");
  EXPECT_EQ(Settings::Get("packageId"), "com.orvo.worldsoccer");
  EXPECT_EQ(Settings::Get("productName"), "World Soccer Cup");
  EXPECT_EQ(Settings::Get("version"), "1.0.0");
  EXPECT_EQ(Settings::Get("storePagePrefix"), "https://play.example.com/store/apps/details?id=");
  EXPECT_EQ(Settings::Get("settingsJsonPrefix"), "{\"basicSettings\":");
  EXPECT_EQ(Settings::Get("otherGamesJsonPrefix"), "{\"gamesdata\":");
  for (const char* key : {"privacyPolicyUrl", "termsOfUseUrl", "developerPageUrl", "appStoreDeveloperPageUrl",
                          "channelPageUrl"}) {
    // Only the start is checked, which accepts both http and https; a missing or empty entry
    // fails.
    EXPECT_TRUE(Settings::Get(key).starts_with("http")) << key;
  }
}

}  // namespace
