// Menu components on small hand-made fixtures: the bracket draw on tight catalogues, the loading page's pace,
// the country chooser's grid against catalogues longer and shorter than it, and the secondary grid's rosters.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "data/FootballTeamsDataScriptable.h"
#include "data/HandOver.h"
#include "data/WorldCupDataScriptable.h"
#include "menus/CountryPage.h"
#include "menus/LoadingPage.h"
#include "menus/MenuWF.h"
#include "menus/PageHelpers.h"
#include "menus/TeamSelection.h"
#include "menus/WorldCupSelection.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace {

/// A catalogue of the named countries, each with a roster of `players` names.
std::shared_ptr<const FootballTeamsDataScriptable> Catalogue(const std::vector<std::string>& names, int players = 2) {
  // Writes the catalogue as JSON text and parses it, so the fixtures go through the real reader.
  // Names are put in unescaped and must hold no quotes or backslashes. The roster names are
  // numbered from 0: "A" with two players gives "A 0" and "A 1".
  std::string json = R"({"teams": [)";
  for (size_t i = 0; i < names.size(); ++i) {
    json += (i ? "," : "") + std::string(R"({"countryName": ")") + names[i] +
            R"(", "flag": {"layout": "horizontal", "stripes": [{"color": "#112233", "weight": 1}]}, "playerNameAndType": [)";
    for (int p = 0; p < players; ++p)
      json += (p ? "," : "") + std::string(R"({"playerName": ")") + names[i] + " " + std::to_string(p) + R"(", "playerType": 1})";
    json += "]}";
  }
  return FootballTeamsDataScriptable::Parse(json + "]}", "fixture.json");
}

// Gives each test its own preferences in a temporary directory and empty hand-over data.
// Components are built by hand and wired through their public fields before the first frame runs.
class MenuPartsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::PlayerPrefs::Open(dir.path());
    // The opponent and the bracket data are shared by the whole process, so without clearing them
    // a test would see the draw of the one before.
    MenuHandOver::opponentCountry.clear();
    WorldCupDataScriptable::Shared() = {};
  }
  void TearDown() override {
    // The engine goes down while the preferences are still open, so a component that uses them on
    // its way out finds them there. The directory is a member and outlives both.
    EngineTest::TearDown();
    eng::PlayerPrefs::Close();
  }
  eng::SceneObject& Ui(const std::string& name, eng::SceneObject* parent = nullptr) {
    eng::SceneObject& o = runtime->CreateObject(name, parent ? &parent->transform() : nullptr);
    o.AddComponent<eng::RectTransform>();
    return o;
  }
  /// A live main menu (the bracket draws only while a menu is alive).
  void AMenu() { runtime->CreateObject("Menu").AddComponent<MenuWF>(); }
  test::TempDir dir;
};

TEST_F(MenuPartsTest, TheBracketDrawsFromTheCandidatesOnly) {
  struct Case {
    std::vector<std::string> teams;
    std::string you;
    std::set<std::string> never;  // the first entry, and the user's exact name
  };
  const Case cases[] = {
      // Exactly seven candidates: every one plays the first stage.
      {{"First", "A", "B", "You", "C", "D", "E", "F", "G"}, "You", {"First", "You"}},
      // A stored name differing only in letter case is no exclusion: "you" may meet "You".
      {{"First", "A", "B", "You", "C", "D", "E", "F"}, "you", {"First", "you"}},
  };
  for (const Case& c : cases) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
      SCOPED_TRACE(c.you + " seed " + std::to_string(seed));
      runtime.reset();
      runtime = std::make_unique<eng::Runtime>(eng::RuntimeConfig{.seed = seed});
      AMenu();
      auto& bracket = runtime->CreateObject("Bracket").AddComponent<WorldCupSelection>();
      bracket.dataTeams = Catalogue(c.teams);
      eng::PlayerPrefs::SetString("PlayerCountry", c.you);  // the menu hands it on when it starts
      runtime->RunFrames(1);                                // then the bracket's Start draws
      const WorldCupDataScriptable& d = WorldCupDataScriptable::Shared();
      ASSERT_EQ(d.teamNames1.size(), 8u);
      ASSERT_EQ(d.teamNames2.size(), 4u);
      const std::set<std::string> first(d.teamNames1.begin() + 1, d.teamNames1.end());
      EXPECT_EQ(first.size(), 7u);
      for (const std::string& n : c.never) EXPECT_EQ(first.count(n), 0u) << n;
      // Later stages: the user and one of each pair of the stage before.
      for (size_t k = 1; k < 4; ++k)
        EXPECT_TRUE(d.teamNames2[k] == d.teamNames1[2 * k] || d.teamNames2[k] == d.teamNames1[2 * k + 1]) << k;
      EXPECT_TRUE(d.teamLast == d.teamNames2[2] || d.teamLast == d.teamNames2[3]) << d.teamLast;
      EXPECT_EQ(MenuHandOver::opponentCountry, d.teamNames1[1]);
    }
  }
  // Too few countries: a warning and a short bracket, never a crash.
  runtime.reset();
  runtime = std::make_unique<eng::Runtime>();
  AMenu();
  auto& bracket = runtime->CreateObject("Bracket").AddComponent<WorldCupSelection>();
  bracket.dataTeams = Catalogue({"First", "A", "B"});
  eng::PlayerPrefs::SetString("PlayerCountry", "A");
  runtime->RunFrames(1);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "seven countries"));
  EXPECT_EQ(WorldCupDataScriptable::Shared().teamNames1.size(), 2u);
  EXPECT_EQ(MenuHandOver::opponentCountry, "B");
}

TEST_F(MenuPartsTest, TheLoadingPageFillsInAHundredFramesAndLoadsOnce) {
  eng::Runtime::RegisterScene("Next", [](eng::Runtime& rt) { rt.CreateObject("NextThing"); });
  eng::SceneObject& page = Ui("loadingPage");
  eng::SceneObject& bar = Ui("loadingBar", &page);
  eng::SceneObject& text = Ui("textPercentage", &page);
  auto& loading = page.AddComponent<LoadingPage>();
  loading.loadingBar = &bar.AddComponent<eng::Slider>();
  loading.textPercentage = &text.AddComponent<eng::Text>();
  loading.loadScene = "Next";
  // One percent per frame: 37 frames give 37% in the text and 0.37 on the bar.
  Frames(37);
  EXPECT_EQ(loading.textPercentage->text(), "37%");
  EXPECT_FLOAT_EQ(loading.loadingBar->value(), 0.37f);
  const int loads = runtime->sceneLoads();
  // 37 and 62 make 99 frames, the last moment at which nothing may have been loaded. The frame
  // after it is the hundredth.
  Frames(62);
  EXPECT_EQ(runtime->sceneLoads(), loads);
  Frames(1);
  EXPECT_EQ(runtime->sceneLoads(), loads + 1);
  EXPECT_NE(runtime->Find("NextThing"), nullptr);
}

TEST_F(MenuPartsTest, TheChooserOffersAsManyCountriesAsItHasButtons) {
  struct Case {
    int teams, buttons;
  };
  // One catalogue is longer than the grid, so the last two countries are left out; the other is
  // shorter, so the last two buttons are hidden.
  for (const Case c : {Case{5, 3}, Case{3, 5}}) {
    SCOPED_TRACE(std::to_string(c.teams) + " teams, " + std::to_string(c.buttons) + " buttons");
    runtime.reset();
    runtime = std::make_unique<eng::Runtime>();
    std::vector<std::string> names;
    for (int i = 0; i < c.teams; ++i) names.push_back("T" + std::to_string(i));
    eng::SceneObject& page = Ui("countryPage");
    // The page stays inactive while its lists are filled, so that its start-up finds them complete
    // when it is switched on.
    page.SetActive(false);
    auto& chooser = page.AddComponent<CountryPage>();
    chooser.teamData = Catalogue(names);
    for (int i = 0; i < c.buttons; ++i) {
      eng::SceneObject& b = Ui("listOfFlagButton" + std::to_string(i), &page);
      b.AddComponent<eng::Image>();
      chooser.listOfFlagButton.emplace_back(&b.AddComponent<eng::Button>());
      chooser.listOfCountryName.emplace_back(&Ui("textCountryName", &b).AddComponent<eng::Text>());
    }
    chooser.iconSelected = &Ui("iconSelected", &page);
    // Stored in lower case although the catalogue says "T1": the mark must still land on button 1,
    // so this lookup ignores letter case, unlike the bracket's.
    eng::PlayerPrefs::SetString("PlayerCountry", "t1");
    page.SetActive(true);
    runtime->RunFrames(1);
    for (int i = 0; i < c.buttons; ++i)
      EXPECT_EQ(chooser.listOfFlagButton[i]->gameObject().activeSelf(), i < c.teams) << i;
    // Only the pairs that exist on both sides are compared, three in either case.
    for (int i = 0; i < std::min(c.teams, c.buttons); ++i) EXPECT_EQ(chooser.listOfCountryName[i]->text(), names[i]) << i;
    EXPECT_TRUE(chooser.iconSelected->activeSelf());
    EXPECT_EQ(chooser.iconSelected->transform().parent(), &chooser.listOfFlagButton[1]->transform());
    // Reopening rebinds nothing: one tap, one choice.
    page.SetActive(false);
    page.SetActive(true);
    int stored = 0;
    chooser.listOfFlagButton[2]->onClick.AddListener([&] { ++stored; });
    // Button 2 has a country in both cases. The tap stores its name as the catalogue spells it and
    // closes the page.
    chooser.listOfFlagButton[2]->Click();
    EXPECT_EQ(eng::PlayerPrefs::GetString("PlayerCountry", ""), "T2");
    EXPECT_EQ(stored, 1);
    EXPECT_FALSE(page.activeSelf());
  }
}

TEST_F(MenuPartsTest, TheSecondaryGridListsRostersUpToItsRows) {
  eng::SceneObject& grid = Ui("teamSelectionPage");
  auto& selection = grid.AddComponent<TeamSelection>();
  // Four names for three rows: the fourth, "Second 3", has no row and is left out.
  selection.teamData = Catalogue({"First", "Second", "Third"}, 4);
  for (int i = 0; i < 3; ++i) {
    eng::SceneObject& cell = Ui("countryListObj" + std::to_string(i), &grid);
    cell.AddComponent<eng::Image>();
    cell.AddComponent<eng::Button>();
    Ui("Flag", &cell).AddComponent<eng::Image>();
    Ui("TextCountryName", &cell).AddComponent<eng::Text>().SetText("authored");
    selection.countryListObj.emplace_back(&cell);
  }
  for (int j = 0; j < 3; ++j) {  // three rows for rosters of four
    eng::SceneObject& row = Ui("teamNameObj" + std::to_string(j), &grid);
    Ui("TextCounter", &Ui("CounterGrp", &row)).AddComponent<eng::Text>();
    Ui("TextTeamName", &row).AddComponent<eng::Text>();
    selection.teamNameObj.emplace_back(&row);
  }
  eng::SceneObject& roster = Ui("teamNameGrp", &grid);
  // Hidden at the start, so the check after the tap shows that choosing a country is what opens
  // it.
  roster.SetActive(false);
  selection.teamNameGrp = &roster;
  runtime->RunFrames(1);
  // Cell 0 stays as authored; the second team's roster is listed though nothing is highlighted.
  EXPECT_EQ(selection.listOfCountryContent[0].textCountry->text(), "authored");
  EXPECT_EQ(selection.listOfCountryContent[2].textCountry->text(), "Third");
  EXPECT_FALSE(roster.activeSelf());
  EXPECT_EQ(selection.listOfTeamNameContent[0].textTeamName->text(), "Second 0");
  EXPECT_EQ(selection.listOfTeamNameContent[2].textTeamName->text(), "Second 2");
  // The counter starts at 1 while the rows start at 0, so row 2 reads "3".
  EXPECT_EQ(selection.listOfTeamNameContent[2].textCounter->text(), "3");
  // A tap has to change four things together: the current index, the visibility of the roster, the
  // names in it and the highlight, with the other cell in the unselected colour.
  selection.listOfCountryContent[2].btn->Click();
  EXPECT_EQ(selection.currentCountry, 2);
  EXPECT_TRUE(roster.activeSelf());
  EXPECT_EQ(selection.listOfTeamNameContent[0].textTeamName->text(), "Third 0");
  EXPECT_EQ(selection.listOfCountryContent[2].btn->GetComponent<eng::Image>()->color(), selection.colorSelected);
  EXPECT_EQ(selection.listOfCountryContent[1].btn->GetComponent<eng::Image>()->color(), selection.colorUnselected);
}

}  // namespace

TEST_F(MenuPartsTest, ThePageStackClosesFromTheTopEachPageItsOwnWay) {
  using Back = PageHelpers::PageStack::Back;
  PageHelpers::PageStack stack;
  eng::SceneObject& store = Ui("store");
  eng::SceneObject& modes = Ui("modes");
  eng::SceneObject& settings = Ui("settings");
  for (eng::SceneObject* page : {&store, &modes, &settings}) page->SetActive(false);
  std::vector<std::string> closed;
  const auto closer = [&](eng::SceneObject& page) {
    return [&] {
      closed.push_back(page.name());
      stack.Close(&page);
    };
  };
  stack.Register(&store, closer(store), Back::Button);
  stack.Register(&modes, {}, Back::Button);
  stack.Register(&settings, closer(settings));
  EXPECT_FALSE(stack.CloseTop());  // the bare menu

  // Opened in turn: the last on top; BACK passes over the settings page to the page under it.
  stack.Open(&modes);
  stack.Open(&settings);
  EXPECT_EQ(stack.Top(), &settings);
  EXPECT_EQ(stack.TopUnderBackButton(), &modes);
  ASSERT_TRUE(stack.CloseTop());
  EXPECT_EQ(closed, std::vector<std::string>{"settings"});
  ASSERT_TRUE(stack.CloseTop());  // no close of its own: hidden
  EXPECT_FALSE(modes.activeSelf());

  // Shown by other code, together: they stack in the order they were registered, the first uppermost; one
  // hidden by its own button drops out.
  modes.SetActive(true);
  store.SetActive(true);
  settings.SetActive(true);
  settings.SetActive(false);
  EXPECT_EQ(stack.Top(), &store);
  ASSERT_TRUE(stack.CloseTop());
  EXPECT_EQ(closed, (std::vector<std::string>{"settings", "store"}));
  EXPECT_EQ(stack.Top(), &modes);
  // Reopening a page moves it up.
  stack.Open(&store);
  stack.Open(&modes);
  EXPECT_EQ(stack.Top(), &modes);
}
