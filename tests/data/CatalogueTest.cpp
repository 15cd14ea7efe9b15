// The team, kit and tournament catalogues: the shipped content, the lookup rules, the avatar dressing and the
// errors a malformed catalogue gives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/AvatarManager.h"
#include "data/DressDataScriptable.h"
#include "data/FootballTeamsDataScriptable.h"
#include "data/WorldCupDataScriptable.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Assets.h"
#include "platform/core/Runtime.h"
#include "platform/render/Renderer.h"
#include "support/TempDir.h"

namespace {

// Three small teams: enough to see pool order, clamping and the case rules.
constexpr const char* kSmallCatalogue = R"({
  "teams": [
    {"countryName": "Alpha", "flag": {"stripes": [{"color": "#FF0000"}]}, "kit": {"shirt": "#FF0000"},
     "playerNameAndType": [{"playerName": "A-keeper", "playerType": 0}, {"playerName": "A-def", "playerType": 1},
                           {"playerName": "A-att", "playerType": 3}]},
    {"countryName": "Beta", "flag": {"stripes": [{"color": "#00FF00"}]}, "kit": {"shirt": "#00FF00"},
     "playerNameAndType": [{"playerName": "B-def1", "playerType": 1}, {"playerName": "B-def2", "playerType": 1}]},
    {"countryName": "Gamma", "flag": {"stripes": [{"color": "#0000FF"}]}, "kit": {"shirt": "#0000FF"},
     "playerNameAndType": [{"playerName": "G-att", "playerType": 3}]}
  ]
})";

// Goes through Parse, which takes as few as one team; Load would refuse these three, since it
// insists on at least nine.
std::shared_ptr<FootballTeamsDataScriptable> Small() { return FootballTeamsDataScriptable::Parse(kSmallCatalogue, "small.json"); }

// Compares channel by channel, alpha included. The 0.01 tolerance is wider than two 8-bit steps
// (2/255 is about 0.008), so a colour that was rounded to bytes in a texture still matches.
bool Near(const eng::Color& a, const eng::Color& b) {
  const auto close = [](float x, float y) { return std::abs(x - y) < 0.01f; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

TEST(CatalogueShipped, HasSixteenTeamsWithFlagsKitsAndFullRosters) {
  const auto teams = FootballTeamsDataScriptable::Shared();
  // A lower bound, so teams can be added without touching the test. It is an ASSERT because
  // front() on an empty list is undefined.
  ASSERT_GE(teams->data.size(), 16u);
  EXPECT_EQ(teams->data.front().countryName, "World XI");

  std::set<std::string> countries;
  std::set<std::string> names;
  int lines = 0;
  for (const FootballTeamData& team : teams->data) {
    // insert gives false in second when the name is already in the set. The comparison is exact,
    // so two names that differ only in letter case would pass here.
    EXPECT_TRUE(countries.insert(team.countryName).second) << "duplicate country " << team.countryName;
    ASSERT_TRUE(team.flag) << team.countryName;
    ASSERT_TRUE(team.flag->texture);
    EXPECT_EQ(team.flag->texture->width(), FootballTeamsDataScriptable::kFlagWidth);
    EXPECT_EQ(team.kitParts.size(), 3u);
    // Indexed by the numeric role, 0 for keepers to 3 for attackers. A new role needs a larger
    // array, or the write below runs past its end.
    bool hasType[4] = {};
    for (const TypeAndName& line : team.playerNameAndType) {
      hasType[static_cast<int>(line.playerType)] = true;
      names.insert(line.playerName);
      ++lines;
    }
    // Stricter than Load, which is content when each role turns up somewhere in the whole
    // catalogue: here every single team must have all four.
    for (bool has : hasType) EXPECT_TRUE(has) << team.countryName << " lacks a role";
  }
  // One shared pool: every roster line its own name, so per-player profile keys never collide by accident.
  EXPECT_EQ(names.size(), static_cast<size_t>(lines));

  // The match squads use slots up to defenders/midfielders 7, attackers 3 and keepers 1.
  for (auto [type, slot] : {std::pair{EPlayerType::goalKeeper, 1}, {EPlayerType::defenders, 7},
                            {EPlayerType::midFielders, 7}, {EPlayerType::attacker, 3}}) {
    // A slot past the end of the pool is lowered to the last one, so a pool that is too short
    // gives the same name twice. With a single keeper, slots 1 and 0 would both return that keeper
    // and the check would fail.
    EXPECT_NE(teams->GetPlayerName("", slot, type), teams->GetPlayerName("", slot - 1, type));
  }

  // The two catalogues are joined by country name alone, and the dress lookup is exact, so a name
  // spelled differently in one of them shows up here as a null dress.
  const auto dresses = DressDataScriptable::Shared();
  for (const FootballTeamData& team : teams->data) {
    const DressData* dress = dresses->GetDressDataOf(team.countryName);
    ASSERT_NE(dress, nullptr) << team.countryName;
    EXPECT_EQ(dress->listOfData.size(), 3u);
  }
}

TEST(CatalogueLookups, FlagsAndRosterLinesFollowTheExactNameAndClamp) {
  const auto teams = Small();
  // Compares the handles and not the pixels: the lookup must return the catalogue's own flag
  // object.
  EXPECT_EQ(teams->GetFlag("Beta"), teams->data[1].flag);
  EXPECT_EQ(teams->GetFlag("beta"), nullptr);  // letter case counts
  EXPECT_EQ(teams->GetFlag("Nowhere"), nullptr);

  EXPECT_EQ(teams->GetPlayerType("Alpha", 1), EPlayerType::defenders);
  EXPECT_EQ(teams->GetPlayerType("Alpha", 99), EPlayerType::attacker);  // lowered to the last line
  // An unknown country is no error but reads as an attacker, so a caller cannot tell it from a
  // real attacker line.
  EXPECT_EQ(teams->GetPlayerType("Nowhere", 0), EPlayerType::attacker);
  EXPECT_EQ(teams->GetTeamName("Beta", 0), "B-def1");
  EXPECT_EQ(teams->GetTeamName("Beta", 5), "B-def2");
  EXPECT_EQ(teams->GetTeamName("Nowhere", 0), "Hero");
}

TEST(CatalogueLookups, PlayerNamesComeFromOnePoolWhateverTheCountry) {
  const auto teams = Small();
  // Defenders pool in catalogue and roster order: A-def, B-def1, B-def2.
  EXPECT_EQ(teams->GetPlayerName("Gamma", 0, EPlayerType::defenders), "A-def");
  // The pool holds three defenders, so slot 2 is the last one, and slot 9 on the next line is
  // lowered to it. Both return a Beta player although Alpha was asked for.
  EXPECT_EQ(teams->GetPlayerName("Alpha", 2, EPlayerType::defenders), "B-def2");
  EXPECT_EQ(teams->GetPlayerName("Alpha", 9, EPlayerType::defenders), "B-def2");
  // The attackers' pool is A-att, G-att: Beta has none and adds nothing, so slot 1 is Gamma's
  // player.
  EXPECT_EQ(teams->GetPlayerName("Alpha", 1, EPlayerType::attacker), "G-att");
  EXPECT_EQ(teams->GetPlayerName("Beta", 1, EPlayerType::attacker), teams->GetPlayerName("Nowhere", 1, EPlayerType::attacker));
}

TEST(CatalogueLookups, OpponentDrawSkipsTheCountryIgnoringCaseAndCanDrawTheFirstEntry) {
  // The fixed seed makes the draws repeat from run to run, so the set check below cannot fail now
  // and then by chance.
  eng::Runtime rt(eng::RuntimeConfig{.seed = 42});
  const auto teams = Small();
  std::set<std::string> drawn;
  // The set folds 200 draws into the distinct names. With two candidates left, that many draws
  // makes missing one of them practically impossible, and Alpha turning up shows that index 0 is
  // within the range of the draw.
  for (int i = 0; i < 200; ++i) drawn.insert(teams->GetAnOpponentFor("bETA"));
  EXPECT_EQ(drawn, (std::set<std::string>{"Alpha", "Gamma"}));

  // This team has neither kit nor roster, and Parse still accepts it: both are optional at this
  // stage.
  auto single = FootballTeamsDataScriptable::Parse(
      R"({"teams": [{"countryName": "Solo", "flag": {"stripes": [{"color": "#000000"}]}}]})", "one.json");
  EXPECT_EQ(single->GetAnOpponentFor("SOLO"), "");  // nobody to draw
}

struct BadCatalogue {
  const char* name;
  const char* json;
  const char* expected;  // part of the message besides the file name
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadCatalogue. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadCatalogue& c, std::ostream* os) { *os << c.name; }

class CatalogueErrors : public testing::TestWithParam<BadCatalogue> {};

// Looks for parts of the message only, so its wording may change as long as the file name and the
// place of the error stay in it.
TEST_P(CatalogueErrors, NameTheFileAndWhere) {
  try {
    FootballTeamsDataScriptable::Parse(GetParam().json, "teams-under-test.json");
    // Reached only if Parse did not throw. An exception of another type is not caught below and
    // fails the test as well.
    FAIL() << "accepted";
  } catch (const eng::AssetError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("teams-under-test.json"), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, CatalogueErrors,
    testing::Values(
        BadCatalogue{"syntax", "{\"teams\": [\n  {\"countryName\": }\n]}", "line 2"},
        BadCatalogue{"type", R"({"teams": [{"countryName": 5}]})", "countryName"},
        BadCatalogue{"colour", R"({"teams": [{"countryName": "X", "flag": {"stripes": [{"color": "red"}]}}]})",
                     "teams[0].flag.stripes[0].color"},
        BadCatalogue{"layout",
                     R"({"teams": [{"countryName": "X", "flag": {"layout": "diagonal", "stripes": [{"color": "#000000"}]}}]})",
                     "teams[0].flag.layout"},
        BadCatalogue{"no stripes", R"({"teams": [{"countryName": "X", "flag": {"stripes": []}}]})", "stripes"},
        BadCatalogue{"kit", R"({"teams": [{"countryName": "X", "flag": {"stripes": [{"color": "#000000"}]}, "kit": {"socks": "#12"}}]})",
                     "teams[0].kit.socks"},
        BadCatalogue{"role",
                     R"({"teams": [{"countryName": "X", "flag": {"stripes": [{"color": "#000000"}]},
                        "playerNameAndType": [{"playerName": "P", "playerType": 7}]}]})",
                     "teams[0].playerNameAndType[0].playerType"},
        BadCatalogue{"no name", R"({"teams": [{"flag": {"stripes": [{"color": "#000000"}]}}]})", "teams[0].countryName"}),
    [](const testing::TestParamInfo<BadCatalogue>& info) {
      // Test names may not contain spaces, so "no stripes" becomes no_stripes. The results must
      // also stay unique within the suite.
      std::string n = info.param.name;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

// A catalogue the game cannot play with is told at load, naming the file, not found in a menu later.
TEST(CatalogueAssets, TooFewTeamsOrAMissingRoleIsReportedAtLoad) {
  // One team with a plain flag and a single roster line of the given role, so the roles present in
  // a catalogue are exactly the ones passed in.
  const auto team = [](int i, int type) {
    return R"({"countryName": "C)" + std::to_string(i) + R"(", "flag": {"stripes": [{"color": "#000000"}]},
               "playerNameAndType": [{"playerName": "P", "playerType": )" + std::to_string(type) + "}]}";
  };
  // Deals the roles out in turn: nine teams over four types get 0, 1, 2, 3, 0, 1, 2, 3, 0. Eight
  // teams also cover every role, so the "eight" case can fail on the count alone.
  const auto catalogue = [&](int teams, int types) {
    std::string json = R"({"teams": [)";
    for (int i = 0; i < teams; ++i) json += (i ? "," : "") + team(i, i % types);
    return json + "]}";
  };
  // The last case has nine teams, enough to pass the count, with roles 1, 2 and 3 present, so the
  // missing keeper is the one thing left to report.
  const struct {
    const char* name;
    std::string json;
    const char* message;  // after the file's path
  } cases[] = {
      {"empty", R"({"teams": []})", ": teams: 0 teams, the game needs at least 9"},
      {"eight", catalogue(8, 4), ": teams: 8 teams, the game needs at least 9"},
      {"no keeper anywhere", R"({"teams": [)" + team(0, 1) + "," + team(1, 2) + "," + team(2, 3) + "," + team(3, 1) +
                                 "," + team(4, 1) + "," + team(5, 1) + "," + team(6, 1) + "," + team(7, 1) + "," +
                                 team(8, 1) + "]}",
       ": teams: no player of type 0 in any roster"},
  };
  test::TempDir dir;
  // The assets directory is shared by the whole process. It must be set before Load, which
  // resolves its relative path against it.
  eng::AppPaths::SetAssetsDir(dir.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same file, so Load has to read it anew each time. Write returns the
    // full path, with which the message is expected to begin.
    const std::string file = dir.Write("data/few.json", c.json);
    try {
      FootballTeamsDataScriptable::Load("data/few.json");
      ADD_FAILURE() << "loaded";
    } catch (const eng::AssetError& e) {
      // rfind from position 0 can match only at the very start, which makes this a "starts with"
      // test; further text after the message is allowed.
      EXPECT_EQ(std::string(e.what()).rfind(file + c.message, 0), 0u) << e.what();
    }
  }
  // The smallest catalogue that loads: nine teams with all four roles among them.
  dir.Write("data/nine.json", catalogue(9, 4));
  EXPECT_EQ(FootballTeamsDataScriptable::Load("data/nine.json")->data.size(), 9u);
  // The temporary directory ends with this test, so later tests must not be left pointing at it.
  eng::AppPaths::Reset();
}

TEST(CatalogueAssets, OversizedCataloguesAreRefusedNamingWhere) {
  std::string teams = R"({"teams": [)";
  // The std::string is needed because two character pointers cannot be added. All 300 teams share
  // the name C, and the expected message is still the one about the count.
  for (int i = 0; i < 300; ++i) teams += std::string(i ? "," : "") + R"({"countryName": "C", "flag": {"stripes": [{"color": "#000000"}]}})";
  teams += "]}";
  std::string stripes = R"({"teams": [{"countryName": "X", "flag": {"stripes": [)";
  for (int i = 0; i < 10000; ++i) stripes += std::string(i ? "," : "") + R"({"color": "#000000"})";
  stripes += "]}}]}";
  // These messages are compared whole, so the limits of 256 teams and 16 stripes are fixed here
  // along with the wording.
  for (const auto& [json, message] : {std::pair{teams, "t.json: teams: 300 teams, more than 256"},
                                      std::pair{stripes, "t.json: teams[0].flag.stripes: 10000 stripes, more than 16"}}) {
    try {
      FootballTeamsDataScriptable::Parse(json, "t.json");
      ADD_FAILURE() << "accepted";
    } catch (const eng::AssetError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

TEST(CatalogueAssets, AMissingFileNamesItself) {
  try {
    FootballTeamsDataScriptable::Load("data/no-such-catalogue.json");
    FAIL() << "loaded";
  } catch (const eng::AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("no-such-catalogue.json"), std::string::npos) << e.what();
  }
}

TEST(CatalogueFlags, StripesBandsAndDiscArePainted) {
  FlagDesign design;
  design.layout = "horizontal";
  // The numbers are weights. 1, 2 and 1 share 40 rows as 10, 20 and 10: with y counted from the
  // bottom, blue takes rows 0 to 9, green 10 to 29 and red 30 to 39.
  design.stripes = {{"#FF0000", 1.0f}, {"#00FF00", 2.0f}, {"#0000FF", 1.0f}};
  auto texture = design.Paint(40, 40);
  const eng::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
  EXPECT_TRUE(Near(texture->GetPixel(20, 39), red));    // top row
  EXPECT_TRUE(Near(texture->GetPixel(20, 20), green));  // the wide middle band
  EXPECT_TRUE(Near(texture->GetPixel(20, 0), blue));    // bottom row

  design.layout = "vertical";
  design.stripes = {{"#FF0000", 1.0f}, {"#0000FF", 1.0f}};
  // Centred, with a size of 0.1. Column 20 belongs to the blue right half, so green at (20, 20)
  // shows the disc is painted over the stripes; the samples in row 5 lie well outside it.
  design.disc = {"#00FF00", 0.5f, 0.5f, 0.1f};
  texture = design.Paint(40, 40);
  EXPECT_TRUE(Near(texture->GetPixel(0, 5), red));
  EXPECT_TRUE(Near(texture->GetPixel(39, 5), blue));
  EXPECT_TRUE(Near(texture->GetPixel(20, 20), green));
}

TEST(CatalogueAvatar, CountryKitIgnoresCaseAndLooksShowOneHair) {
  eng::Runtime rt;
  const auto teams = Small();
  eng::SceneObject& figure = rt.CreateObject("Figure");
  auto& renderer = figure.AddComponent<eng::Renderer>();
  // Four slots, with the skin last: the kit may replace the front ones but must leave slot 3
  // alone.
  renderer.materials = {{}, {}, {}, eng::Material{"skin", eng::Color::Black(), nullptr}};
  auto& avatar = figure.AddComponent<AvatarManager>();
  avatar.body = &renderer;
  avatar.teamData = teams;

  // An empty country leaves the body's material as it was, still without a name.
  avatar.SetMyCountryAvatar("");
  EXPECT_EQ(renderer.material.name, "");
  // Unlike GetFlag, this lookup ignores case. The material names below use the catalogue's
  // spelling, Gamma, and not the text passed in.
  avatar.SetMyCountryAvatar("gAMMA");
  EXPECT_EQ(renderer.material.name, "Gamma kit");
  EXPECT_TRUE(Near(renderer.material.color, {0, 0, 1, 1}));
  EXPECT_EQ(renderer.materials[0].name, "Gamma shirt");
  EXPECT_EQ(renderer.materials[3].name, "skin");  // skin and hair slots stay

  eng::SceneObject& hairA = rt.CreateObject("HairA", &figure.transform());
  eng::SceneObject& hairB = rt.CreateObject("HairB", &figure.transform());
  // Ties each look's name to its hair object; both objects start out active, so SetMyAvatar has to
  // switch the others off as well as its own on.
  avatar.listOfAvatar = {{"a", nullptr, &hairA}, {"b", nullptr, &hairB}};
  avatar.SetMyAvatar("b");
  EXPECT_FALSE(hairA.activeSelf());
  EXPECT_TRUE(hairB.activeSelf());
  // An unknown look is no error: it hides every hair, including the one shown before.
  avatar.SetMyAvatar("none");
  EXPECT_FALSE(hairA.activeSelf());
  EXPECT_FALSE(hairB.activeSelf());
}

TEST(CatalogueDress, LooksUpTheExactCountry) {
  const auto dresses = DressDataScriptable::Parse(
      R"({"dresses": [{"countryName": "Alpha", "listOfData": [{"materialIndex": 2, "color": "#00FF00"}]}]})", "d.json");
  ASSERT_NE(dresses->GetDressDataOf("Alpha"), nullptr);
  // The index says which material slot the colour is for; the colour text ends up in the material
  // m.
  EXPECT_EQ(dresses->GetDressDataOf("Alpha")->listOfData[0].materialIndex, 2);
  EXPECT_TRUE(Near(dresses->GetDressDataOf("Alpha")->listOfData[0].m.color, {0, 1, 0, 1}));
  EXPECT_EQ(dresses->GetDressDataOf("alpha"), nullptr);
  EXPECT_THROW(DressDataScriptable::Parse(R"({"dresses": [{"listOfData": [{"color": "green"}]}]})", "d.json"),
               eng::AssetError);
}

TEST(CatalogueWorldCup, IsOneRecordForTheRun) {
  // Shared returns a reference to one object, so a write through one call is seen by the next.
  WorldCupDataScriptable::Shared().teamLast = "Gamma";
  EXPECT_EQ(WorldCupDataScriptable::Shared().teamLast, "Gamma");
  // Puts the defaults back, since the record outlives this test and would carry Gamma into later
  // ones.
  WorldCupDataScriptable::Shared() = {};
}

}  // namespace
