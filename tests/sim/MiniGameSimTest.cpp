// The mini-game simulator: levels played by the autopilot or a human-like player through the input layer,
// reported as JSON lines.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "minigame/MiniGameLevels.h"
#include "platform/serial/Json.h"
#include "sim/Simulator.h"
#include "support/TempDir.h"

namespace {

using Line = std::map<std::string, std::string>;

// Turns each line of the report into a map, which lets whole lines be compared without regard to
// field order. If a key came twice the later value would stay, and a blank line would still add an
// entry.
std::vector<Line> Lines(const std::string& text) {
  std::vector<Line> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    Line fields;
    for (auto& [k, v] : eng::FromJsonFlatObject(line)) fields[k] = v;
    out.push_back(std::move(fields));
  }
  return out;
}

// Runs the simulator in a temporary directory of its own, so the stored level of one call cannot
// leak into the next. That is what lets the same seed be played twice within one test. Status and
// error text go back through the references; the result has the parsed lines.
std::vector<Line> Play(int levels, std::int64_t seed, int& status, std::string& errors, const std::string& player = "") {
  test::TempDir dir;
  SimulatorOptions o;
  o.player = player;
  o.minigame = true;
  o.levels = levels;
  o.seed = seed;
  o.json = true;
  o.dataDir = dir.path();
  std::ostringstream out, err;
  status = RunSimulator(o, out, err);
  errors = err.str();
  return Lines(out.str());
}

TEST(MiniGameSimulator, PlaysLevelsThatCompleteOrTimeOutAndTheStoredLevelAdvancesAndWraps) {
  int status = 0;
  std::string errors;
  // The casual player both wins and loses levels (the autopilot seldom loses one).
  const std::vector<Line> lines = Play(20, 1, status, errors, "casual");
  EXPECT_EQ(status, 0) << errors;
  // Twenty level lines and one total.
  ASSERT_EQ(lines.size(), 21u);
  const int count = static_cast<int>(MiniGameLevels::Shared()->levels.size());
  int complete = 0, timeUp = 0, wrapped = 0;
  for (size_t i = 0; i < 20; ++i) {
    const Line& l = lines[i];
    for (const char* key : {"level", "to_goal", "goals", "balls", "rating", "result", "game_seconds"})
      ASSERT_TRUE(l.count(key)) << key;
    EXPECT_EQ(l.at("faults"), "0");
    const int level = std::stoi(l.at("level")), after = std::stoi(l.at("stored_after"));
    if (l.at("result") == "complete") {
      ++complete;
      EXPECT_EQ(after, level + 1);
      EXPECT_GE(std::stoi(l.at("goals")), std::stoi(l.at("to_goal")));
    } else {
      ASSERT_EQ(l.at("result"), "time_up");
      ++timeUp;
      EXPECT_EQ(after, level) << "a failed level is played again";
      EXPECT_EQ(l.at("rating"), "");
    }
    if (i + 1 < 20) {
      const int next = std::stoi(lines[i + 1].at("level"));
      // The stored level carries from line to line until it reaches the number of levels, and then
      // play starts over at 1. If there were 10 levels, a stored 9 would be played next as level
      // 9, while a stored 10 would be followed by level 1.
      EXPECT_EQ(next, after >= count ? 1 : after);
      wrapped += after >= count;
    }
  }
  EXPECT_GT(complete, 0);
  EXPECT_GT(timeUp, 0);
  // A wrap counts only when another level line follows it, so it has to happen before the
  // twentieth level.
  EXPECT_GT(wrapped, 0) << "the last level was completed and play went back to level 1";
  const Line& total = lines.back();
  EXPECT_EQ(total.at("total"), "true");
  EXPECT_EQ(total.at("faults"), "0");
  EXPECT_GT(std::stoi(total.at("curved")), 0);

  // The same seed plays the same levels.
  const std::vector<Line> again = Play(20, 1, status, errors, "casual");
  ASSERT_EQ(again.size(), lines.size());
  // Whole maps are compared, so a field that depends on the machine's speed must not be added to
  // the level lines. The total line is left out of the comparison.
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(again[i], lines[i]) << "level line " << i;
}

TEST(MiniGameSimulator, TheSimulatorsCommandLineTakesTheMiniGameAndItsLevelCount) {
  // The words are taken by value because the program name and --sim are put in front of them, and
  // because argv needs writable characters. The pointers are collected after the insertion, which
  // may move the strings, and are good only until the lambda returns.
  const auto parse = [](std::vector<std::string> words, SimulatorOptions& o, std::string& error) {
    words.insert(words.begin(), {"soccer", "--sim"});
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    return ParseSimulatorOptions(static_cast<int>(argv.size()), argv.data(), o, error);
  };
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--minigame", "--levels", "0"}, {"--minigame", "--levels", "many"},
        {"--minigame", "--levels", "10001"}, {"--minigame=yes"}, {"--minigame", "--player", "pro"},
        {"--minigame", "--level", "0"}, {"--minigame", "--level", "first"}}) {
    SimulatorOptions o;
    std::string error;
    EXPECT_FALSE(parse(bad, o, error)) << bad.back();
    // The message has to quote the offending word; its first eight characters are enough, so
    // "--minigame=yes" is looked up as "--miniga" and "many" as it stands.
    EXPECT_NE(error.find(bad.back().substr(0, 8)), std::string::npos) << error;
  }
  SimulatorOptions o;
  std::string error;
  // Mixes the --name=value form with the two-word form, since both must be read.
  ASSERT_TRUE(parse({"--minigame", "--levels=20", "--seed", "5", "--json", "--player", "fast", "--level", "4"}, o, error)) << error;
  EXPECT_TRUE(o.minigame);
  EXPECT_EQ(o.levels, 20);
  EXPECT_EQ(o.player, "fast");
  EXPECT_EQ(o.level, 4);
  EXPECT_EQ(o.seed, 5);
  EXPECT_TRUE(o.json);
}

}  // namespace
