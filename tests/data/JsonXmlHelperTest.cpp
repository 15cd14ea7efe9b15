// Records to and from JSON and XML texts and files under the data directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/JsonXmlHelper.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace {

// Small records travel through JsonXmlHelper as strings and as files, and the tests compare what
// comes back by value. The fixture points the data directory at its own temporary folder, so the
// name "games" resolves to JSON/games.json or XML/games.xml inside it. It also captures the log,
// and teardown fails a test that logged an error unless the test set errorsExpected. Several tests
// reuse a filled target to show that a missing, empty or faulty source leaves it as it was.
struct GameRow {
  int sno = 0;
  std::string packageName;
  std::string appStoreId;
  bool operator==(const GameRow&) const = default;
  template <class V>
  void Fields(V& v) {
    v("sno", sno);
    v("packageName", packageName);
    v("appStoreId", appStoreId);
  }
};

struct GameList {
  std::vector<GameRow> gamesdata;
  bool operator==(const GameList&) const = default;
  template <class V>
  void Fields(V& v) {
    v("gamesdata", gamesdata);
  }
};

struct AdSettings {
  std::string moregamesAd;
  // A text without this field yields 30 even when the target held another value, which the
  // empty-text test relies on.
  int interstitialGap = 30;
  bool operator==(const AdSettings&) const = default;
  template <class V>
  void Fields(V& v) {
    v("moregamesAd", moregamesAd);
    v("interstitialGap", interstitialGap);
  }
};

struct SettingsAnswer {
  AdSettings basicSettings;
  template <class V>
  void Fields(V& v) {
    v("basicSettings", basicSettings);
  }
};

class JsonXmlHelperTest : public testing::Test {
 protected:
  void SetUp() override { eng::AppPaths::SetDataDir(dir.path()); }
  // Runs before the members are destroyed, so the path is reset while the folder still exists and
  // the captured log can still be read.
  void TearDown() override {
    eng::AppPaths::Reset();
    if (!errorsExpected) {
      EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << log.Text(eng::LogLevel::Error);
    }
  }

  // The second row carries angle brackets, an ampersand, quotes and an empty id, so each round
  // trip also covers escaping and empty values.
  GameList Sample() const {
    return GameList{{{1, "com.orvo.cricket", "id1"}, {2, "com.orvo.<tennis> & \"golf\"", ""}}};
  }

  test::TempDir dir;
  eng::LogCapture log;
  bool errorsExpected = false;
};

TEST_F(JsonXmlHelperTest, LoadFromStringRemovesEveryBracketUnlessItIsAnArray) {
  SettingsAnswer answer;
  // Passing false strips the array brackets, so "basicSettings":[{...}] becomes
  // "basicSettings":{...} and fits the single AdSettings member.
  JsonXmlHelper::LoadFromString(
      answer, R"({"basicSettings":[{"moregamesAd":"com.a[1],com.b]","interstitialGap":45}]})", false);
  EXPECT_EQ(answer.basicSettings.moregamesAd, "com.a1,com.b");  // brackets inside values go too
  EXPECT_EQ(answer.basicSettings.interstitialGap, 45);

  GameList list;
  JsonXmlHelper::LoadFromString(list, R"({"gamesdata":[{"sno":1,"packageName":"a"},{"sno":2,"packageName":"b"}]})",
                                true);
  ASSERT_EQ(list.gamesdata.size(), 2u);
  EXPECT_EQ(list.gamesdata[1].packageName, "b");

  // Without the brackets a list of two rows is no longer JSON: the error reaches the caller.
  EXPECT_THROW(JsonXmlHelper::LoadFromString(list, R"({"gamesdata":[{"sno":1},{"sno":2}]})", false), eng::ParseError);
  // These are the two rows of the earlier array read: the throwing call neither cleared nor partly
  // filled the list.
  EXPECT_EQ(list.gamesdata.size(), 2u);
}

TEST_F(JsonXmlHelperTest, LoadJsonValueLeavesTheTargetForAnEmptyText) {
  AdSettings settings{"kept", 5};
  JsonXmlHelper::LoadJsonValue(settings, "");
  EXPECT_EQ(settings, (AdSettings{"kept", 5}));
  JsonXmlHelper::LoadJsonValue(settings, R"({"moregamesAd":"x"})");
  EXPECT_EQ(settings, (AdSettings{"x", 30})) << "the target is replaced, not merged";
  EXPECT_THROW(JsonXmlHelper::LoadJsonValue(settings, "{"), eng::ParseError);
}

TEST_F(JsonXmlHelperTest, JsonFileRoundTrip) {
  const GameList list = Sample();
  EXPECT_EQ(JsonXmlHelper::LoadFromObjToString(list), eng::ToJson(list));
  JsonXmlHelper::SetToJson(list, "games");
  const std::string file = dir.File("JSON/games.json");
  EXPECT_EQ(JsonXmlHelper::JsonPath("games"), file);
  // The file holds exactly the ToJson text, with nothing added around it.
  EXPECT_EQ(dir.Read("JSON/games.json"), eng::ToJson(list));

  GameList back;
  JsonXmlHelper::LoadFromJson(back, "games");
  EXPECT_EQ(back, list);

  // Replacing the file leaves only the new record, and no temporary beside it.
  JsonXmlHelper::SetToJson(GameList{{{9, "z", "y"}}}, "games");
  JsonXmlHelper::LoadFromJson(back, "games");
  // The target held two rows before this read, so a single row shows that the list is replaced,
  // not appended to.
  EXPECT_EQ(back, (GameList{{{9, "z", "y"}}}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("JSON")), {}), 1);
}

TEST_F(JsonXmlHelperTest, MissingJsonFileLeavesTheTargetQuietly) {
  GameList list = Sample();
  JsonXmlHelper::LoadFromJson(list, "nothing");
  EXPECT_EQ(list, Sample());
  // No entry of any level is allowed here, whereas a missing XML file logs an error.
  EXPECT_TRUE(log.entries().empty());

  dir.Write("JSON/broken.json", R"({"gamesdata":[{"sno":"one"}]})");
  try {
    JsonXmlHelper::LoadFromJson(list, "broken");
    FAIL();
  } catch (const eng::ParseError& e) {
    // The error path names the row index and the field: "one" is text where sno needs a number.
    EXPECT_EQ(e.path(), "gamesdata[0].sno");
  }
  EXPECT_EQ(list, Sample());
}

TEST_F(JsonXmlHelperTest, XmlFileRoundTripWithTheTypeAsRoot) {
  const GameList list = Sample();
  JsonXmlHelper::SetToXml(list, "games");
  EXPECT_EQ(JsonXmlHelper::XmlPath("games"), dir.File("XML/games.xml"));
  const std::string text = dir.Read("XML/games.xml");
  // The root element takes its name from the record type, not from the file name "games".
  EXPECT_NE(text.find("<GameList>"), std::string::npos) << text;
  // In element text the angle brackets and the ampersand are escaped, while the double quotes stay
  // as they are.
  EXPECT_NE(text.find("<packageName>com.orvo.&lt;tennis&gt; &amp; \"golf\"</packageName>"), std::string::npos)
      << text;

  GameList back;
  JsonXmlHelper::LoadFromXml(back, "games");
  EXPECT_EQ(back, list);

  // A document of another record type is an error for the caller.
  JsonXmlHelper::SetToXml(AdSettings{"a", 1}, "games");
  EXPECT_THROW(JsonXmlHelper::LoadFromXml(back, "games"), eng::ParseError);
  EXPECT_EQ(back, list);
}

TEST_F(JsonXmlHelperTest, MissingXmlFileLogsFileNotExist) {
  GameList list = Sample();
  JsonXmlHelper::LoadFromXml(list, "nothing");
  EXPECT_EQ(list, Sample());
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "File Not Exist"));
  // Teardown reads this flag after the body ends; without it the one logged error would fail the
  // test.
  errorsExpected = true;
}

TEST_F(JsonXmlHelperTest, OversizedFilesAreRefusedUnreadNamingThemselves) {
  const std::string json = dir.Write("JSON/games.json", "{}");
  const std::string xml = dir.Write("XML/games.xml", "<GameList/>");
  // Growing the file to 300 MiB (314,572,800 bytes) puts it far above the 4096 KB (4,194,304
  // bytes) limit without writing that much content.
  std::filesystem::resize_file(json, 300u << 20);
  std::filesystem::resize_file(xml, 300u << 20);
  GameList list = Sample();
  // The unary plus turns each captureless lambda into a plain function pointer, giving both pairs
  // the same type so that they can share one list.
  for (const auto& [load, file] : {std::pair{+[](GameList& l) { JsonXmlHelper::LoadFromJson(l, "games"); }, json},
                                   std::pair{+[](GameList& l) { JsonXmlHelper::LoadFromXml(l, "games"); }, xml}}) {
    try {
      load(list);
      ADD_FAILURE() << "read " << file;
    } catch (const std::runtime_error& e) {
      // Searching backwards from position 0 can match only at the start, so the message must begin
      // with the file's path.
      EXPECT_EQ(std::string(e.what()).rfind(file + ": is larger than 4096 KB", 0), 0u) << e.what();
    }
    EXPECT_EQ(list, Sample());
  }
}

TEST_F(JsonXmlHelperTest, UnwritableFileIsAnError) {
  // A regular file now occupies the name of the JSON folder, so games.json cannot be created
  // beneath it.
  dir.Write("JSON", "a file where the folder should be");
  EXPECT_THROW(JsonXmlHelper::SetToJson(Sample(), "games"), std::runtime_error);
}

}  // namespace
