// The simulator's command line: usage errors, the per-match report as JSON lines, the scratch profile,
// and a recorded match replayed from its file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "data/FootballTeamsDataScriptable.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/serial/Json.h"
#include "sim/Simulator.h"
#include "support/TempDir.h"

namespace {

/// Runs the command line as "play --sim ..." would hand it over.
struct Cli {
  // The words after the program name. Some cases include --sim and others leave it out; the parser
  // takes both.
  std::vector<std::string> words;
  // The argv entries point into words and into a local string, so nothing may keep them after the
  // call. The strings are not const because argv is an array of writable pointers.
  int Parse(SimulatorOptions& o, std::string& error) {
    std::vector<char*> argv;
    std::string program = "play";
    argv.push_back(program.data());
    for (auto& w : words) argv.push_back(w.data());
    return ParseSimulatorOptions(static_cast<int>(argv.size()), argv.data(), o, error);
  }
  // If parsing fails this returns 2, drops the parser's message and leaves both output strings as
  // they were. A test that expects 2 together with a text in err therefore shows that the refusal
  // came from RunSimulator, after the options had parsed.
  int Run(std::string& out, std::string& err) {
    SimulatorOptions o;
    std::string error;
    if (!Parse(o, error)) return 2;
    std::ostringstream os, es;
    const int status = RunSimulator(o, os, es);
    out = os.str();
    err = es.str();
    return status;
  }
};

using Fields = std::vector<std::pair<std::string, std::string>>;

// Keeps the fields of each line as a list of pairs, in the order the parser gives them, and adds
// one entry per line of text.
std::vector<Fields> JsonLines(const std::string& text) {
  std::vector<Fields> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(eng::FromJsonFlatObject(line));
  return lines;
}

// Returns the first field of that name. For an absent key it gives a text naming the key instead
// of throwing, so a failed comparison says what was missing; std::stoi or std::stod on that text
// does throw.
std::string Get(const Fields& f, const std::string& key) {
  for (const auto& [k, v] : f)
    if (k == key) return v;
  return "<missing " + key + ">";
}

TEST(SimOptions, UsageErrorsReturnTwoWithTheUsage) {
  // Some entries need their reason. A clock of 0.001 minutes is 0.06 s, less than the one-second
  // minimum. NaN is neither below nor above a limit, so a check for values out of range can let it
  // through. --display-hz and --frame-time both set the frame time, so the pair is refused in
  // either order. In "--data-dir --json" the second word is an option and must not be taken as the
  // directory.
  const std::vector<std::vector<std::string>> cases = {
      {"--matches", "0"},          {"--matches", "two"},      {"--matches"},
      {"--seed", "-1"},            {"--seed", "3000000000"},  {"--difficulty", "hard"},
      {"--clock", "0"},            {"--clock", "soon"},       {"--clock", "0.001"},
      {"--frame-time", "0"},       {"--frame-time", "0.5"},   {"--frame-time", "nan"},
      {"--display-hz", "19"},      {"--display-hz", "145"},   {"--display-hz", "60.5"},
      {"--display-hz", "90", "--frame-time", "0.02"},         {"--frame-time", "0.02", "--display-hz", "90"},
      {"--record", "a", "--matches", "2"},                    {"--replay", "a", "--matches", "3"},
      {"--json=yes"},              {"--fast"},                {"stray"},
      {"--data-dir="},             {"--data-dir", ""},        {"--data-dir", "--json"},
      {"--assets="},               {"--record", ""},          {"--replay="},
  };
  for (const auto& words : cases) {
    std::string joined;
    for (const auto& w : words) joined += w + " ";
    Cli cli{words};
    SimulatorOptions o;
    std::string error;
    EXPECT_FALSE(cli.Parse(o, error)) << joined;
    EXPECT_FALSE(error.empty()) << joined;

    // The same words go once more through the argc and argv entry point, which has to turn the
    // parser's refusal into status 2 and print the usage on standard error.
    std::vector<std::string> copy = {"play", "--sim"};
    copy.insert(copy.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (auto& w : copy) argv.push_back(w.data());
    // The capture has to be ended by GetCapturedStderr before the next pass starts another one.
    testing::internal::CaptureStderr();
    const int status = RunSimulator(static_cast<int>(argv.size()), argv.data());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2) << joined;
    EXPECT_NE(err.find("usage: play --sim"), std::string::npos) << joined << err;
  }
}

TEST(SimOptions, ReadsEveryOption) {
  Cli cli{{"--sim", "--matches", "4", "--seed=9", "--difficulty", "pro", "--you", "Brazil", "--opponent", "Spain",
           "--clock", "1.5", "--frame-time", "0.02", "--json", "--data-dir", "/tmp/x"}};
  SimulatorOptions o;
  std::string error;
  ASSERT_TRUE(cli.Parse(o, error)) << error;
  EXPECT_EQ(o.matches, 4);
  EXPECT_EQ(o.seed, 9);
  EXPECT_EQ(o.difficulty, "pro");
  EXPECT_EQ(o.you, "Brazil");
  EXPECT_EQ(o.opponent, "Spain");
  // The clock option is in minutes and is stored as whole seconds: 1.5 gives 90.
  EXPECT_EQ(o.clockSeconds, 90);
  EXPECT_FLOAT_EQ(o.frameTime, 0.02f);
  EXPECT_TRUE(o.json);
  EXPECT_EQ(o.dataDir, "/tmp/x");

  Cli hz{{"--sim", "--display-hz", "144"}};
  SimulatorOptions h;
  ASSERT_TRUE(hz.Parse(h, error)) << error;
  // The display rate is kept only as its frame time, one second divided by 144.
  EXPECT_FLOAT_EQ(h.frameTime, 1.0f / 144.0f);
}

TEST(SimCli, UnknownOrRepeatedCountryIsAUsageError) {
  const struct {
    std::vector<std::string> words;
    const char* message;
  } cases[] = {
      {{"--you", "Atlantis"}, "unknown country 'Atlantis' for --you"},
      {{"--opponent", "atlantis"}, "unknown country 'atlantis' for --opponent"},
      {{"--you", "Brazil", "--opponent", "Brazil"}, "name the same country"},
  };
  for (const auto& c : cases) {
    Cli cli{c.words};
    std::string out, err;
    // Country names are not checked by the parser but when the run is set up, hence the message in
    // err. Standard output stays empty, so a script reading the report sees no partial match.
    EXPECT_EQ(cli.Run(out, err), 2) << c.message;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_TRUE(out.empty()) << out;
  }
}

TEST(SimCli, WritesOneJsonLinePerMatchAndATotal) {
  test::TempDir data;
  Cli cli{{"--matches", "2", "--seed", "5", "--difficulty", "advance", "--clock", "0.5", "--json", "--data-dir",
           data.path()}};
  std::string out, err;
  ASSERT_EQ(cli.Run(out, err), 0) << err;
  const std::vector<Fields> lines = JsonLines(out);
  ASSERT_EQ(lines.size(), 3u) << out;

  int frames = 0, goals = 0, restarts = 0;
  for (int i = 0; i < 2; ++i) {
    const Fields& m = lines[static_cast<size_t>(i)];
    EXPECT_EQ(Get(m, "match"), std::to_string(i + 1));
    // Each match takes the next seed: 5 for the first and 6 for the second.
    EXPECT_EQ(Get(m, "seed"), std::to_string(5 + i));
    EXPECT_EQ(Get(m, "difficulty"), "advance");
    for (const char* key : {"you", "opponent", "score_you", "score_opp", "throw_ins", "corners", "goal_kicks",
                            "catches", "tackles", "possession_you", "frames", "game_seconds", "wall_seconds",
                            "realtime_factor"})
      EXPECT_NE(Get(m, key).rfind("<missing", 0), 0u) << key;
    // A missing score would throw in std::stoi here; the loop above has by then named the absent
    // key.
    const int you = std::stoi(Get(m, "score_you")), opp = std::stoi(Get(m, "score_opp"));
    EXPECT_EQ(Get(m, "result"), you > opp ? "win" : you < opp ? "lose" : "draw");
    const double share = std::stod(Get(m, "possession_you"));
    EXPECT_GE(share, 0.0);
    EXPECT_LE(share, 1.0);
    // 5 s of countdown, 30 s of clock, 2 s to the result page and the tail.
    EXPECT_NEAR(std::stod(Get(m, "game_seconds")), 38.0, 1.5);
    // The sums of the match lines are kept to be checked against the total line, which has to
    // agree with them exactly.
    frames += std::stoi(Get(m, "frames"));
    goals += you + opp;
    restarts += std::stoi(Get(m, "throw_ins")) + std::stoi(Get(m, "corners")) + std::stoi(Get(m, "goal_kicks"));
  }
  const Fields& total = lines[2];
  EXPECT_EQ(Get(total, "total"), "true");
  EXPECT_EQ(Get(total, "matches"), "2");
  EXPECT_EQ(std::stoi(Get(total, "frames")), frames);
  // The match loop adds both sides' goals together, so the total's two figures are compared as a
  // sum and not side by side.
  EXPECT_EQ(std::stoi(Get(total, "goals_you")) + std::stoi(Get(total, "goals_opp")), goals);
  EXPECT_EQ(std::stoi(Get(total, "throw_ins")) + std::stoi(Get(total, "corners")) +
                std::stoi(Get(total, "goal_kicks")),
            restarts);

  // The named profile directory holds the two matches; nothing else was written to.
  eng::PlayerPrefs::Open(data.path());
  // Reading 2 from the directory given on the command line shows that both matches were counted in
  // that profile.
  EXPECT_EQ(eng::PlayerPrefs::GetInt("played", 0), 2);
  // Closes the profile before its temporary directory goes out of scope.
  eng::PlayerPrefs::Close();
}

TEST(SimCli, ARecordingReplaysToTheSameMatch) {
  test::TempDir dir;
  const std::string file = dir.File("match.inputs");
  std::string recorded, replayed, err;
  // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
  // commas in the list would otherwise split the macro's arguments.
  ASSERT_EQ((Cli{{"--seed", "21", "--difficulty", "pro", "--clock", "0.5", "--json", "--record", file}}.Run(recorded, err)), 0)
      << err;
  ASSERT_TRUE(std::filesystem::exists(file));
  const std::string text = dir.Read("match.inputs");
  EXPECT_NE(text.find("# seed 21"), std::string::npos);
  EXPECT_NE(text.find("joystick"), std::string::npos) << "the autopilot never touched the joystick";

  // The header brings the seed, the difficulty and the clock back.
  ASSERT_EQ((Cli{{"--replay", file, "--json"}}.Run(replayed, err)), 0) << err;
  const std::vector<Fields> a = JsonLines(recorded), b = JsonLines(replayed);
  // One match line and the total.
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  // wall_seconds and realtime_factor are left out on purpose: they depend on the machine and
  // differ even between two identical matches.
  for (const char* key : {"seed", "difficulty", "you", "opponent", "score_you", "score_opp", "result", "throw_ins",
                          "corners", "goal_kicks", "catches", "tackles", "possession_you", "frames", "game_seconds"})
    EXPECT_EQ(Get(a[0], key), Get(b[0], key)) << key;

  // Options that name another match than the file's are played, and said to differ.
  ASSERT_EQ((Cli{{"--replay", file, "--seed", "22", "--you", "Brazil", "--json"}}.Run(replayed, err)), 0) << err;
  // The option wins over the file's header and the run still ends with 0; the difference is only
  // reported.
  EXPECT_NE(err.find("was recorded with seed 21, the options say 22"), std::string::npos) << err;
  EXPECT_NE(err.find("was recorded with the user's team " + Get(a[0], "you") + ", the options say Brazil"),
            std::string::npos)
      << err;
  // Only options given on the command line are compared with the header. No difficulty was named
  // here, so nothing may be said about it.
  EXPECT_EQ(err.find("difficulty"), std::string::npos) << "the difficulty came from the file: " << err;

  // A damaged recording is reported with its line, and nothing runs.
  const std::string bad = dir.Write("bad.inputs", "# seed 1\n@10 joystick 0 1\n@11 jump\n");
  std::string out;
  // A bad recording gives 1, apart from the 2 of a usage error.
  EXPECT_EQ((Cli{{"--replay", bad}}.Run(out, err)), 1);
  EXPECT_NE(err.find("line 3"), std::string::npos) << err;
  EXPECT_TRUE(out.empty());
}

TEST(SimCli, ARecordingThatCannotBeWrittenFailsBeforeTheMatch) {
  test::TempDir dir;
  // Two ways for the file to fail: its directory does not exist, or the path is itself a
  // directory.
  const std::string places[] = {dir.File("no/such/dir/match.inputs"), dir.path()};
  for (const std::string& place : places) {
    std::string out, err;
    EXPECT_EQ((Cli{{"--clock", "0.5", "--record", place}}.Run(out, err)), 1) << place;
    EXPECT_NE(err.find("cannot write the recording to " + place), std::string::npos) << err;
    EXPECT_TRUE(out.empty()) << "no match was played: " << out;
  }
  // Looking for the topmost missing directory is enough to show that none of the path was created
  // along the way.
  EXPECT_FALSE(std::filesystem::exists(dir.File("no")));
}

TEST(SimCli, TheClockNamesItsRangeAndTheDefaultTeamsWearDifferentShirts) {
  // 2000 minutes is over the limit of 1440, which is one day.
  Cli tooLong{{"--clock", "2000"}};
  SimulatorOptions o;
  std::string error;
  EXPECT_FALSE(tooLong.Parse(o, error));
  EXPECT_NE(error.find("from 1/60 (one second) to 1440"), std::string::npos) << error;

  std::string out, err;
  // 0.1 minutes is a clock of six seconds, enough for a report that names the two default teams.
  ASSERT_EQ((Cli{{"--clock", "0.1", "--json"}}.Run(out, err)), 0) << err;
  const Fields match = JsonLines(out).at(0);
  const auto teams = FootballTeamsDataScriptable::Shared();
  const FootballTeamData* you = teams->Find(Get(match, "you"));
  const FootballTeamData* opponent = teams->Find(Get(match, "opponent"));
  ASSERT_TRUE(you && opponent) << out;
  const eng::Color a = you->mat.color, b = opponent->mat.color;
  // Adds up the differences of the three channels. Pure red against white gives 0 + 1 + 1 = 2 and
  // passes, while two reds such as (0.8, 0.1, 0.1) and (0.9, 0.2, 0.1) give 0.2 and fail as too
  // alike.
  EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 0.5f)
      << Get(match, "you") << " against " << Get(match, "opponent");
}

}  // namespace
