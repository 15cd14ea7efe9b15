// Shipped asset files: texts, JSON records, and one-line errors that name the file and the fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/AppPaths.h"
#include "platform/core/Assets.h"
#include "support/TempDir.h"

namespace {

struct Kit {
  std::string name;
  std::vector<std::string> colors;
  int number = 0;
  // Pairs the JSON keys with the members, so a visitor can fill or read the record without knowing
  // its type.
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("colors", colors);
    v("number", number);
  }
};

class AssetsTest : public testing::Test {
 protected:
  // Asset paths in these tests are relative to this temporary folder, so the shipped files play no
  // part.
  void SetUp() override { eng::AppPaths::SetAssetsDir(dir.path()); }
  void TearDown() override { eng::AppPaths::Reset(); }
  test::TempDir dir;
};

TEST_F(AssetsTest, ReadsTextsAndRecords) {
  dir.Write("kits/home.json", R"({"name": "home", "colors": ["red", "white"], "number": 10})");
  EXPECT_TRUE(eng::Assets::Exists("kits/home.json"));
  EXPECT_FALSE(eng::Assets::Exists("kits/away.json"));
  EXPECT_EQ(eng::Assets::ReadText("kits/home.json").substr(0, 9), "{\"name\": ");
  Kit kit;
  eng::Assets::LoadRecord("kits/home.json", kit);
  EXPECT_EQ(kit.name, "home");
  EXPECT_EQ(kit.colors, (std::vector<std::string>{"red", "white"}));
  EXPECT_EQ(kit.number, 10);
}

TEST_F(AssetsTest, FaultsAreOneLineNamingFileAndPosition) {
  dir.Write("kits/bad.json", "{\n  \"name\": \"away\",\n  \"colors\": [\"blue\", 3]\n}");
  dir.Write("kits/broken.json", "{\n  \"name\": \"away\"\n  \"number\": 1\n}");
  struct Case {
    const char* file;
    std::string message;
  };
  const Case cases[] = {
      {"kits/bad.json", dir.File("kits/bad.json") + ": line 3, column 22: colors[1]: expected a string"},
      {"kits/broken.json", dir.File("kits/broken.json") + ": line 3, column 10: "},
      {"kits/missing.json", dir.File("kits/missing.json") + ": cannot read the file"},
      {"kits", dir.File("kits") + ": is a folder"},
      {"kits/huge.json", dir.File("kits/huge.json") + ": is larger than 4096 KB"},
      {"kits/deep.json", dir.File("kits/deep.json") + ": line 1, column 257: "},
  };
  // Write returns the path, and resizing makes the file 5 MB long, over the limit of 4096 KB,
  // without composing the content.
  std::filesystem::resize_file(dir.Write("kits/huge.json", "{}"), 5u << 20);
  // The error must come at the 257th bracket, so the parser stops long before 100000 levels can
  // use up the stack.
  dir.Write("kits/deep.json", std::string(100000, '[') + std::string(100000, ']'));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Kit kit;
    kit.name = "kept";
    try {
      eng::Assets::LoadRecord(c.file, kit);
      // A non-fatal failure, so the cases after this one still run.
      ADD_FAILURE() << "no error";
    } catch (const eng::AssetError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.substr(0, c.message.size()), c.message) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    // A failed load must leave the record as it was. In bad.json a valid name comes before the
    // fault, so a loader that wrote members while parsing would leave "away" here.
    EXPECT_EQ(kit.name, "kept");
  }
}

}  // namespace
