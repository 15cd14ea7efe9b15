// A whole tournament through the real menu, bracket page, match and result page: for each run of wins, losses
// and draws, the bracket the page shows is the bracket that is played, stage by stage, to the winner page.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/FootballTeamsDataScriptable.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "scenes/MenuFixture.h"

namespace menutest {
namespace {

class TournamentTest : public MenuFixture {
 protected:
  /// The texts of a bracket display's slots, in slot order.
  std::vector<std::string> Slots(const std::string& display) const {
    std::vector<std::string> names;
    eng::SceneObject* d = Find(display);
    for (int k = 0; d; ++k) {
      eng::SceneObject* slot = eng::UiLayout::Find(*d, "listOfCountryName" + std::to_string(k) + "/Text");
      if (!slot) break;
      names.push_back(slot->GetComponent<eng::Text>()->text());
    }
    return names;
  }
  std::string TextAt(const std::string& path) const {
    const eng::SceneObject* o = Find(path);
    const eng::Text* t = o ? o->GetComponent<eng::Text>() : nullptr;
    return t ? t->text() : "<none>";
  }
  /// The country whose flag the match shows for the opponent.
  std::string OpponentFlag() const {
    const auto teams = FootballTeamsDataScriptable::Shared();
    const eng::Image* flag = InGameState_Script::instance ? InGameState_Script::instance->imgFlagOpponent.get() : nullptr;
    for (const FootballTeamData& t : teams->data)
      if (flag && flag->sprite() && flag->sprite() == teams->GetFlag(t.countryName)) return t.countryName;
    return "<no flag>";
  }
};

TEST_F(TournamentTest, TheBracketShownIsTheBracketPlayed) {
  struct Run {
    const char* name;
    std::string results;  // W, L or D for each match played, in order
    std::uint64_t seed;
  };
  const Run runs[] = {
      {"three wins take the cup", "WWW", 3},
      {"a loss and a draw replay their stage against the same team", "LWDWLW", 5},
      {"a draw in the final is replayed, then won", "WWDW", 11},
      {"a loss in the final leaves the tournament open", "WWL", 17},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.name);
    ASSERT_EQ(log.Count(eng::LogLevel::Error), 0) << log.Text(eng::LogLevel::Error);
    log.Clear();
    runtime.reset();
    SetUp();  // a new run of the application on the same profile
    WithCountry("Brazil");
    eng::PlayerPrefs::SetInt("QuickMatchPlayedCount", 2);
    Load("Menu", run.seed);
    Tap("buttonPlayMenu");
    Tap("buttonTournament");
    ASSERT_TRUE(Shown("worldCupSelectionPage"));

    // The page shows eight teams paired in the first round, one winner of each pair in the semi-finals, and
    // one winner of each semi-final in the final; the user is in slot 0 of every stage.
    const std::vector<std::string> first = Slots("Stage0"), semi = Slots("Stage1"), final = Slots("Final");
    ASSERT_EQ(first.size(), 8u);
    ASSERT_EQ(semi.size(), 4u);
    ASSERT_EQ(final.size(), 2u);
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 8u);
    EXPECT_EQ(first[0], "Brazil");
    EXPECT_EQ(semi[0], "Brazil");
    EXPECT_EQ(final[0], "Brazil");
    for (size_t k = 1; k < 4; ++k)
      EXPECT_TRUE(semi[k] == first[2 * k] || semi[k] == first[2 * k + 1]) << semi[k] << " did not play in pair " << k;
    EXPECT_TRUE(final[1] == semi[2] || final[1] == semi[3]) << final[1] << " did not play the other semi-final";
    const std::vector<std::string> opponentOf = {first[1], semi[1], final[1]};
    const std::vector<std::string> display = {"Stage0", "Stage1", "Final"};

    ASSERT_TRUE(Until("Football_Match", 6.0f));
    Frames(1);
    size_t stage = 0;
    int wins = eng::PlayerPrefs::GetInt("TournamentPlayedCount");
    std::set<std::string> beaten;
    for (size_t m = 0; m < run.results.size(); ++m) {
      const char r = run.results[m];
      SCOPED_TRACE("match " + std::to_string(m + 1) + " (" + r + ") at stage " + std::to_string(stage + 1));
      ASSERT_LT(stage, 3u);
      // Played: the opponent of this stage's display, never a team the user has beaten.
      EXPECT_EQ(WorldCupSelection::worldCup, static_cast<int>(stage) + 1);
      EXPECT_EQ(MenuHandOver::opponentCountry, opponentOf[stage]);
      EXPECT_EQ(OpponentFlag(), opponentOf[stage]);
      EXPECT_EQ(beaten.count(MenuHandOver::opponentCountry), 0u);
      FinishMatch(r == 'W' ? 2 : r == 'L' ? 0 : 1, r == 'W' ? 0 : 1);
      EXPECT_EQ(TextAt("ResultPage/Board/opponentText"), opponentOf[stage]);
      const int loads = runtime->sceneLoads();
      Tap("buttonPlayAgain");
      if (r != 'W') {
        // Replayed at once, same stage, same opponent.
        EXPECT_EQ(eng::PlayerPrefs::GetInt("TournamentPlayedCount"), wins);
        ASSERT_TRUE(UntilLoad(loads, 0.2f));
        Frames(1);
        continue;
      }
      EXPECT_EQ(eng::PlayerPrefs::GetInt("TournamentPlayedCount"), ++wins);
      beaten.insert(opponentOf[stage]);
      ++stage;
      if (stage == 3) {
        EXPECT_TRUE(Shown("winPageWorldCup"));
        EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "All Finished"));
        EXPECT_EQ(m + 1, run.results.size()) << "the cup is won, nothing more is played";
        break;
      }
      // Between matches the match scene shows the next stage's display, and its opponent is the next one played.
      EXPECT_TRUE(Shown("worldCupPage"));
      for (size_t d = 0; d < display.size(); ++d) EXPECT_EQ(Shown(display[d]), d == stage) << display[d];
      EXPECT_EQ(Slots(display[stage]), stage == 1 ? semi : final);
      EXPECT_FALSE(Shown("winPageWorldCup"));
      ASSERT_TRUE(UntilLoad(loads, 3.5f));
      Frames(1);
    }
    const bool won = run.results.ends_with('W') && stage == 3;
    EXPECT_EQ(Shown("winPageWorldCup"), won);
    if (!won) {
      EXPECT_EQ(runtime->activeScene(), "Football_Match");
    }
  }
}

}  // namespace
}  // namespace menutest
