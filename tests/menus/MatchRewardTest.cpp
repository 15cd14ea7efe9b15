// A won quick match pays its goals into the spendable balance and the lifetime tally, and counts itself,
// whatever the profile held: fresh, near the largest value, or wrapped below 0 by an older build.
#include <limits>
#include <utility>

#include "platform/ui/Text.h"
#include "scenes/MenuFixture.h"

namespace menutest {
namespace {

using MatchRewardTest = MenuFixture;

TEST_F(MatchRewardTest, ARewardIsSpendableAndNoCounterWrapsOrGoesBelowZero) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    const char* name;
    bool stored;  // false: a fresh profile
    int coinsBefore, countsBefore;
    int coinsAfter, countsAfter;  // after a 1-0 win: 100 coins and one more match
  };
  const Case cases[] = {
      {"fresh", false, 0, 0, 100, 1},
      {"at the top", true, 2147483600, kMax, kMax, kMax},
      {"wrapped below 0 by an older build", true, -2147483596, -2147483647, 100, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime.reset();
    WithCountry();
    const std::pair<const char*, int> before[] = {{"Coins", c.coinsBefore},
                                                  {"totalCoins", c.coinsBefore},
                                                  {"played", c.countsBefore},
                                                  {"win", c.countsBefore},
                                                  {"QuickMatchPlayedCount", c.countsBefore}};
    for (const auto& [key, value] : before) {
      eng::PlayerPrefs::DeleteKey(key);
      if (c.stored) eng::PlayerPrefs::SetInt(key, value);
    }
    Load("Menu");
    Tap("buttonPlayMenu");
    Tap("buttonQuickMatch");
    ASSERT_TRUE(Until("Football_Match", 3.0f));
    Frames(1);
    FinishMatch(1, 0);

    EXPECT_EQ(Int("Coins"), c.coinsAfter);
    EXPECT_EQ(Int("totalCoins"), c.coinsAfter);
    EXPECT_EQ(Int("played"), c.countsAfter);
    EXPECT_EQ(Int("win"), c.countsAfter);
    EXPECT_EQ(Int("QuickMatchPlayedCount"), c.countsAfter);

    Tap("buttonHome");
    ASSERT_TRUE(Until("Menu", 0.2f));
    Frames(1);
    eng::SceneObject* coins = Find("textCoins");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->GetComponent<eng::Text>()->text(), std::to_string(c.coinsAfter));
  }
}

}  // namespace
}  // namespace menutest
