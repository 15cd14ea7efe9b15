// JSON and XML text forms of records: round trips, the exact forms, and faults named by path and position.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial/Json.h"
#include "platform/serial/Xml.h"

namespace {

// Describes a small tree of records (League holds Teams, a Team holds a Flag) and sends it through
// the JSON and XML writers and readers. A record's Fields method hands its members by name to a
// visitor, and the same method serves writing and reading in both formats. SampleLeague fills the
// tree with awkward values, which the round trips must give back and which failed reads must leave
// untouched. Fault tables go through ExpectFaults, which compares the path, problem, line and
// column of the ParseError. The remaining tests pin exact output, tolerated input and size limits.
struct Flag {
  std::string name;
  std::vector<std::string> colors;
  bool operator==(const Flag&) const = default;
  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("colors", colors);
  }
};

// Enums travel as their number, as in "region":0. The gap before 3 keeps the value of Africa
// different from its position in the list, 1.
enum class Region { Europe = 0, Africa = 3 };

// The defaults matter to the tests: a member missing from the text takes the value given here,
// such as 0.5 for rating. The defaulted comparison covers all the members, so a field left out of
// Fields shows up in a round trip when the sample gives it a value other than its default.
struct Team {
  std::string country;
  int rank = 0;
  float rating = 0.5f;
  double budget = 0;
  bool qualified = false;
  Region region = Region::Europe;
  Flag flag;
  std::vector<int> scores;
  glm::vec3 home{0, 0, 0};
  bool operator==(const Team&) const = default;
  // The order of these calls is the order of the written output, which the exact-form tests
  // compare character by character. Reordering or renaming a call changes the format.
  template <class V>
  void Fields(V& v) {
    v("country", country);
    v("rank", rank);
    v("rating", rating);
    v("budget", budget);
    v("qualified", qualified);
    v("region", region);
    v("flag", flag);
    v("scores", scores);
    v("home", home);
  }
};

struct League {
  // A default that isn't empty lets a test tell "reset to the default" from "cleared".
  std::string title = "cup";
  std::vector<Team> teams;
  // std::vector<bool> hands out proxies instead of bool references, so its items can't be visited
  // by reference like those of other vectors.
  std::vector<bool> drawn;
  std::vector<std::vector<int>> grid;
  bool operator==(const League&) const = default;
  template <class V>
  void Fields(V& v) {
    v("title", title);
    v("teams", teams);
    v("drawn", drawn);
    v("grid", grid);
  }
};

League SampleLeague() {
  League league;
  // Mixes characters that need escaping in XML (< and &), in JSON (quote, backslash, newline), and
  // letters that take several bytes in UTF-8.
  league.title = "World <Cup> & \"friends\" \\ Côte d’Ivoire\nline two";
  Team a;
  a.country = "Brazil";
  a.rank = -7;
  a.rating = 0.1f;
  // Far beyond the range of a float, so passing the value through single precision would turn it
  // into infinity.
  a.budget = 1e300;
  a.qualified = true;
  a.region = Region::Africa;
  a.flag = {"green", {"green", "yellow", ""}};
  // Both ends of the int range. The lowest is written as a subtraction because 2147483648 by
  // itself doesn't fit an int.
  a.scores = {2147483647, -2147483647 - 1, 0};
  a.home = {1.5f, -2.25f, 1e-7f};
  Team b;
  b.country = "   ";  // a name made only of spaces must survive both forms
  league.teams = {a, b};
  league.drawn = {true, false, true};
  // The empty list in the middle must keep its place; dropping it would leave two rows instead of
  // three.
  league.grid = {{1, 2}, {}, {3}};
  return league;
}

TEST(SerialRoundTrip, JsonAndXmlGiveBackEveryField) {
  const League league = SampleLeague();

  League fromJson;
  eng::FromJson(eng::ToJson(league), fromJson);
  EXPECT_EQ(fromJson, league);

  League fromPrettyJson;
  eng::FromJson(eng::ToJson(league, true), fromPrettyJson);
  EXPECT_EQ(fromPrettyJson, league);

  League fromXml;
  eng::FromXml(eng::ToXml(league), fromXml);
  EXPECT_EQ(fromXml, league);
}

TEST(SerialRoundTrip, TopLevelListIsAJsonArray) {
  const std::vector<Flag> flags = {{"a", {"red"}}, {"b", {}}};
  const std::string text = eng::ToJson(flags);
  EXPECT_EQ(text, R"([{"name":"a","colors":["red"]},{"name":"b","colors":[]}])");
  // Starts with an old entry, so a reader that appended to the target would end with three flags
  // instead of two.
  std::vector<Flag> back = {{"old", {}}};
  eng::FromJson(text, back);
  EXPECT_EQ(back, flags);
}

TEST(SerialJson, WritesFieldsInDeclarationOrderWithShortestNumbers) {
  Team team;
  team.country = "Peru";
  team.rank = 3;
  // The float must be written as 0.1, not as the longer digits that appear once it is widened to
  // double. Whole floating-point values keep a decimal part in JSON, as "y":0.0 shows, while the
  // int stays 3.
  team.rating = 0.1f;
  team.budget = 2.5;
  team.flag = {"red", {"red", "white"}};
  team.scores = {1, 2};
  team.home = {0.5f, 0, -1};
  EXPECT_EQ(eng::ToJson(team),
            R"({"country":"Peru","rank":3,"rating":0.1,"budget":2.5,"qualified":false,"region":0,)"
            R"("flag":{"name":"red","colors":["red","white"]},"scores":[1,2],"home":{"x":0.5,"y":0.0,"z":-1.0}})");
}

TEST(SerialJson, ReadingReplacesTheTargetIgnoresUnknownAndKeepsDefaultsForMissingOrNull) {
  // Starts from a full league so that leftovers would show: the sample has two teams, three drawn
  // flags and another title.
  League league = SampleLeague();
  eng::FromJson(R"({"teams":[{"country":"Chile","extra":{"deep":[1,2,{"x":null}]},"rank":null,
                    "flag":{"colors":[null,"blue"]},"rank":4.0}],"unknown":true})",
                league);
  EXPECT_EQ(league.title, "cup");  // missing: the type's default, not the old value
  EXPECT_TRUE(league.drawn.empty());
  ASSERT_EQ(league.teams.size(), 1u);
  EXPECT_EQ(league.teams[0].country, "Chile");
  EXPECT_EQ(league.teams[0].rank, 4);  // the last of repeated members wins; 4.0 is an integer
  EXPECT_FLOAT_EQ(league.teams[0].rating, 0.5f);
  // A null item isn't dropped: it becomes the default empty string, so "blue" stays at index 1.
  EXPECT_EQ(league.teams[0].flag.colors, (std::vector<std::string>{"", "blue"}));
}

// Lines and columns count from 1, and an empty path stands for the root or for a syntax fault
// outside a value.
struct FaultCase {
  const char* text;
  const char* path;
  const char* problem;  // part of the problem text
  int line;
  int column;
};

/// Reads every case's text into a sample league: each must fail with its path, problem and position, and
/// leave the league as it was.
void ExpectFaults(std::span<const FaultCase> cases, void (*read)(std::string_view, League&)) {
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.text);
    // A new sample for each case, so damage done by one failed read can't spill into the next.
    League league = SampleLeague();
    try {
      read(c.text, league);
      ADD_FAILURE() << "no error";
    } catch (const eng::ParseError& e) {
      EXPECT_EQ(e.path(), c.path) << e.what();
      // Looks for a part of the text, so an empty problem matches whatever message is given and
      // leaves the path and position to be checked.
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
      EXPECT_EQ(e.line(), c.line) << e.what();
      EXPECT_EQ(e.column(), c.column) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos);
    }
    EXPECT_EQ(league, SampleLeague()) << "a failed read must leave the target as it was";
  }
}

TEST(SerialJson, FaultsNameThePathAndPosition) {
  // A value of the wrong kind is reported where it starts: in the first case the 5 stands at
  // column 52. Syntax faults are reported where parsing stopped: "tru" starts at column 24, but
  // the fault is at 27, just after it, and the unexpected "teams" string spans 18 to 24 and is
  // reported at 24. The number 3000000000 is refused for exceeding 2147483647, and 2.5 for its
  // fraction.
  const FaultCase cases[] = {
      {"{\"teams\": [{}, {}, {}, {\"flag\": {\"colors\": [\"red\", 5]}}]}", "teams[3].flag.colors[1]",
       "expected a string", 1, 52},
      {"{\n  \"teams\": [\n    {\"flag\": {\"colors\": \"red\"}}\n  ]\n}", "teams[0].flag.colors",
       "expected an array", 3, 25},
      {"{\"teams\": [{\"rank\": 3000000000}]}", "teams[0].rank", "expected a 32-bit integer", 1, 21},
      {"{\"teams\": [{\"rank\": 2.5}]}", "teams[0].rank", "expected a 32-bit integer", 1, 21},
      {R"({"teams":[{"rank":"a\"b\\"}]})", "teams[0].rank", "expected a 32-bit integer", 1, 19},
      {"{\"teams\": [{\"rating\": \"high\"}]}", "teams[0].rating", "expected a number", 1, 23},
      {"{\"teams\": [{\"qualified\": 1}]}", "teams[0].qualified", "expected true or false", 1, 26},
      {"{\"teams\": [{\"home\": [1, 2, 3]}]}", "teams[0].home", "expected an object", 1, 21},
      {"{\"teams\": {}}", "teams", "expected an array", 1, 11},
      {"[1]", "", "expected an object", 1, 1},
      {"{\"title\": \"x\",\n \"teams\": [{\"country\": tru }]}", "teams[0].country", "invalid literal", 2, 27},
      {"{\"title\": \"a\\\"b\" \"teams\": []}", "", "unexpected string literal", 1, 24},
      {"{} x", "", "syntax error", 1, 4},
      {"", "", "unexpected end of input", 1, 1},
      {"{\"title\": \"Côte\", \"teams\": 5}", "teams", "expected an array", 1, 28},  // columns count characters
  };
  // A lambda without captures converts to the plain function pointer that ExpectFaults takes.
  ExpectFaults(cases, [](std::string_view text, League& league) { eng::FromJson(text, league); });
}

TEST(SerialJson, MessageReadsPositionThenPath) {
  League league;
  try {
    eng::FromJson(R"({"teams":[{"flag":{"colors":[7]}}]})", league);
    FAIL();
  } catch (const eng::ParseError& e) {
    EXPECT_STREQ(e.what(), "line 1, column 30: teams[0].flag.colors[0]: expected a string");
  }
}

TEST(SerialJson, DeepNestingIsRefusedNotFollowed) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  std::vector<int> target;
  EXPECT_THROW(eng::FromJson(deep, target), eng::ParseError);
  League league;
  // The nesting sits under a member that League doesn't have, so skipped content must obey the
  // depth limit as well.
  const std::string deepMember = R"({"unknown":)" + std::string(300, '[') + std::string(300, ']') + "}";
  EXPECT_THROW(eng::FromJson(deepMember, league), eng::ParseError);
}

TEST(SerialJson, TextsOfCountlessValuesAreRefusedBeforeTheyFillMemory) {
  // The k-th zero stands at column 2k. The array counts as value 1, so the 200000th zero is value
  // 200001, the first over the limit, at column 400000.
  std::string many = "[0";
  for (int i = 0; i < 200000; ++i) many += ",0";
  many += "]";
  std::vector<int> target{7};
  try {
    eng::FromJson(many, target);
    FAIL() << "read 200001 values";
  } catch (const eng::ParseError& e) {
    EXPECT_EQ(e.problem(), "more than 200000 values");
    EXPECT_EQ(e.column(), 400000);  // the array itself is the first value
  }
  // The items read before the limit was hit must not reach the target.
  EXPECT_EQ(target, std::vector<int>{7});
}

TEST(SerialXml, DeepOrCountlessElementsAreRefused) {
  // The root here is <a>, not <League>, yet the expected problem is the depth, so the limit has to
  // act before the root name is checked. Level 257 opens at column 256 * 3 + 1 = 769, which is why
  // the test below asks for a column above 700.
  std::string deep;
  for (int i = 0; i < 20000; ++i) deep += "<a>";
  for (int i = 0; i < 20000; ++i) deep += "</a>";
  std::string many = "<League>";
  for (int i = 0; i < 200001; ++i) many += "<b/>";
  many += "</League>";
  League league;
  for (const auto& [text, problem] : {std::pair{deep, "nested deeper than 256 levels"},
                                      std::pair{many, "more than 200000 nodes"}}) {
    try {
      eng::FromXml(text, league);
      ADD_FAILURE() << problem;
    } catch (const eng::ParseError& e) {
      EXPECT_EQ(e.problem(), problem);
      EXPECT_GT(e.column(), 700);
    }
  }
}

// Pins the indentation and the differences from JSON: a whole float is written as 0 rather than
// 0.0, and an empty list becomes a single closed element.
TEST(SerialXml, StandardFormHasTypeRootFieldElementsAndListItems) {
  League league;
  league.title = "a<b";
  Team team;
  team.country = "Peru";
  team.flag = {"red", {"red", "white"}};
  team.scores = {1};
  league.teams = {team};
  league.drawn = {true};
  EXPECT_EQ(eng::ToXml(league),
            "<?xml version=\"1.0\"?>\n"
            "<League>\n"
            "  <title>a&lt;b</title>\n"
            "  <teams>\n"
            "    <item>\n"
            "      <country>Peru</country>\n"
            "      <rank>0</rank>\n"
            "      <rating>0.5</rating>\n"
            "      <budget>0</budget>\n"
            "      <qualified>false</qualified>\n"
            "      <region>0</region>\n"
            "      <flag>\n"
            "        <name>red</name>\n"
            "        <colors>\n"
            "          <item>red</item>\n"
            "          <item>white</item>\n"
            "        </colors>\n"
            "      </flag>\n"
            "      <scores>\n"
            "        <item>1</item>\n"
            "      </scores>\n"
            "      <home>\n"
            "        <x>0</x>\n"
            "        <y>0</y>\n"
            "        <z>0</z>\n"
            "      </home>\n"
            "    </item>\n"
            "  </teams>\n"
            "  <drawn>\n"
            "    <item>true</item>\n"
            "  </drawn>\n"
            "  <grid />\n"
            "</League>\n");
  EXPECT_EQ(eng::ToXml(team.flag, "Banner").substr(0, 31), "<?xml version=\"1.0\"?>\n<Banner>\n");
}

TEST(SerialXml, ReadsToleratesOrderUnknownElementsAndNil) {
  League league = SampleLeague();
  // List items may have any element name, here Team and string instead of item. Spaces around a
  // number are ignored, nil gives the default, and CDATA is taken literally, so its < needs no
  // escape.
  eng::FromXml(R"(<League xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
      <other><x/></other>
      <teams><Team><rank> 12 </rank><country xsi:nil="true"/>
        <flag><colors><string>a</string></colors></flag></Team></teams>
      <title><![CDATA[x<y]]></title>
    </League>)",
               league);
  EXPECT_EQ(league.title, "x<y");
  ASSERT_EQ(league.teams.size(), 1u);
  EXPECT_EQ(league.teams[0].rank, 12);
  EXPECT_EQ(league.teams[0].country, "");
  EXPECT_EQ(league.teams[0].flag.colors, std::vector<std::string>{"a"});
  EXPECT_TRUE(league.grid.empty());
}

TEST(SerialXml, FaultsNameThePathAndPosition) {
  // Faults in a value point at the opening tag of its element, not at the text inside: <rank>
  // follows six spaces, so its column is 7. For text that ends too early, the position is that of
  // the last character, 24.
  const FaultCase cases[] = {
      {"<Team><rank>x</rank></Team>", "", "expected the root element <League>, found <Team>", 1, 1},
      {"<League><title>a</title>", "", "", 1, 24},
      {"", "", "No document element", 1, 1},
      {"<League>\n  <teams>\n    <item/>\n    <item>\n      <rank>1.5</rank>\n</item></teams></League>",
       "teams[1].rank", "expected a 32-bit integer", 5, 7},
      {"<League><teams><item><qualified>yes</qualified></item></teams></League>", "teams[0].qualified",
       "expected true or false", 1, 22},
      {"<League><teams><item><home><x>1,5</x></home></item></teams></League>", "teams[0].home.x",
       "expected a number", 1, 28},
      {"<League><title><b>bold</b></title></League>", "title", "expected text", 1, 9},
      {"<League><teams>text</teams></League>", "teams", "expected a list", 1, 9},
  };
  ExpectFaults(cases, [](std::string_view text, League& league) { eng::FromXml(text, league); });
}

TEST(SerialXml, SpecialNumbersRoundTrip) {
  Team team;
  team.budget = std::numeric_limits<double>::infinity();
  team.rating = -std::numeric_limits<float>::infinity();
  Team back;
  eng::FromXml(eng::ToXml(team), back);
  EXPECT_EQ(back.budget, team.budget);
  EXPECT_EQ(back.rating, team.rating);
  // NaN is unequal to itself, so comparing with == would fail even after a correct read. The
  // target still holds infinity from the read before, so isnan also proves that it was replaced.
  team.budget = std::nan("");
  eng::FromXml(eng::ToXml(team), back);
  EXPECT_TRUE(std::isnan(back.budget));
}

}  // namespace
