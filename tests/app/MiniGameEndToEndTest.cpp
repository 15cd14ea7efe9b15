// The shooting mini-game through the real `soccer` binary: the mini-game simulator's report, a level won and a
// level lost headless by scripted input, and a won level in a window under Xvfb judged by its screenshots.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "match/Goal_Trigger.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/ui/Texture.h"
#include "scenes/FootballMiniScene.h"
#include "scenes/Scenes.h"
#include "support/TempDir.h"

namespace {

/// Runs the game with a shell command line (assets, profile and drivers set in its environment); the exit code.
int Game(const std::string& args, const test::TempDir& dir, std::string* out = nullptr) {
  // The settings come first as environment assignments, so args may begin with the binary or with
  // a wrapper such as xvfb-run that passes them on. Paths are single-quoted for the shell. Runs
  // that share a dir share its data folder, so a later run starts from the profile an earlier one
  // left, while out.txt and err.txt are overwritten.
  const std::string command = "SOCCER_ASSETS='" SOCCER_ASSETS_DIR "' SOCCER_DATA_DIR='" + dir.File("data") +
                              "' LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " + args +
                              " > '" + dir.File("out.txt") + "' 2> '" + dir.File("err.txt") + "'";
  const int status = std::system(command.c_str());
  if (out) {
    std::ifstream in(dir.File("out.txt"));
    *out = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // std::system returns an encoded wait status rather than the exit code, so it has to be
  // unpacked. Anything but a normal exit gives -1, which matches no status the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Binary() { return std::string("'") + SOCCER_GAME_BINARY + "'"; }

/// A script that closes the level-goal page and draws a shot curving out past x = 4.5 into the goal, in the
/// screen pixels of the scene's drawing view (read from the real scene).
std::string WinningScript() {
  test::TempDir scratch;
  // The scene is loaded inside the test process, so its prefs go to a scratch folder instead of
  // the profile of the run under test.
  eng::PlayerPrefs::Open(scratch.path());
  std::vector<glm::vec3> screen;
  {
    // The runtime lives in an inner block so that it is destroyed before the goal handler is
    // cleared and the prefs are closed; the screen points outlive it.
    eng::Runtime rt;
    RegisterAllScenes();
    rt.LoadScene(kFootballMiniScene);
    rt.RunFrames(1);
    for (const glm::vec3& p : {glm::vec3(0, 0, 1), glm::vec3(4.5f, 0, 10), glm::vec3(0.5f, 0, 21)})
      screen.push_back(eng::Camera::main()->WorldToScreenPoint(p));
  }
  Goal_Trigger::ClearGoalHandler();
  eng::PlayerPrefs::Close();
  std::ostringstream s;
  s << "1.0 tap buttonTargetPageOk\n3.0 pointer down " << screen[0].x << " " << screen[0].y << "\n";
  // Two legs of 12 moves at 0.02 s carry the time from 3.0 to 3.48, and the release follows at
  // 3.51.
  double t = 3.0;
  for (size_t leg = 1; leg < screen.size(); ++leg)
    for (int i = 1; i <= 12; ++i) {
      // At i = 12 the mix lands on the end of the leg, which is also where the next leg starts;
      // counting from 1 avoids sending that point twice.
      const glm::vec3 p = glm::mix(screen[leg - 1], screen[leg], static_cast<float>(i) / 12.0f);
      t += 0.02;
      s << t << " pointer move " << p.x << " " << p.y << "\n";
    }
  s << t + 0.03 << " pointer up " << screen.back().x << " " << screen.back().y << "\n";
  return s.str();
}

// Reads the level from the profile folder that Game hands to the binary. Game waits for its
// command to end, so call this after it to see what the run stored. The prefs are closed again
// because the next caller opens another folder.
int StoredLevel(const test::TempDir& dir) {
  eng::PlayerPrefs::Open(dir.File("data"));
  const int level = GameData::GetLevel();
  eng::PlayerPrefs::Close();
  return level;
}

TEST(MiniGameEndToEnd, TheSimulatorReportsEveryLevelAndATotal) {
  test::TempDir dir;
  std::string out;
  ASSERT_EQ(Game(Binary() + " --sim --minigame --levels 4 --seed 2 --json", dir, &out), 0) << out;
  std::istringstream lines(out);
  int count = 0;
  std::string line, last;
  while (std::getline(lines, line)) {
    ++count;
    last = line;
  }
  // Four level lines plus the total. The total has to come last, because the two checks below look
  // at the last line read.
  EXPECT_EQ(count, 5);
  EXPECT_NE(last.find("\"total\":true"), std::string::npos) << last;
  EXPECT_NE(last.find("\"faults\":0"), std::string::npos) << last;
}

/// The report's lines without the wall-clock figures of the total, which differ from run to run.
std::string WithoutWallClock(const std::string& report) {
  std::string out = report;
  for (const char* key : {"\"wall_seconds\":", "\"realtime_factor\":"}) {
    // After the erase, at points to the delimiter that followed the value, and the search goes on
    // behind it. From "wall_seconds":1.5,"x":2 the cut runs from the key up to the comma and
    // leaves ,"x":2, so the result serves for comparing and is no longer valid JSON.
    for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1)) {
      const size_t end = out.find_first_of(",}", at);
      out.erase(at, end - at);
    }
  }
  return out;
}

TEST(MiniGameEndToEnd, TheHumanLikePlayersAreSeededAndKeepToTheChosenLevel) {
  struct Case {
    const char* player;
    int seed;
  };
  std::vector<std::string> reports;
  // The first two cases are identical; against them the third changes just the seed and the fourth
  // just the player. The comparisons after the loop index the reports in this order.
  for (const Case c : {Case{"casual", 4}, Case{"casual", 4}, Case{"casual", 5}, Case{"fast", 4}}) {
    SCOPED_TRACE(std::string(c.player) + " seed " + std::to_string(c.seed));
    test::TempDir dir;
    std::string out;
    // A failed ASSERT leaves the test at once, so the comparisons after the loop can count on four
    // reports.
    ASSERT_EQ(Game(Binary() + " --sim --minigame --player " + c.player + " --level 5 --levels 3 --seed " +
                       std::to_string(c.seed) + " --json",
                   dir, &out),
              0)
        << out;
    std::istringstream lines(out);
    std::string line;
    int runs = 0;
    while (std::getline(lines, line)) {
      if (line.find("\"total\":true") != std::string::npos) {
        EXPECT_NE(line.find(std::string("\"player\":\"") + c.player + "\""), std::string::npos) << line;
        continue;
      }
      ++runs;
      // The comma in the pattern keeps a level such as 50 from passing as 5.
      EXPECT_NE(line.find("\"level\":5,"), std::string::npos) << "every visit plays the chosen level: " << line;
    }
    EXPECT_EQ(runs, 3);
    reports.push_back(WithoutWallClock(out));
  }
  EXPECT_EQ(reports[0], reports[1]) << "the same seed plays the same levels";
  EXPECT_NE(reports[0], reports[2]) << "another seed plays otherwise";
  EXPECT_NE(reports[0], reports[3]) << "the fast player plays otherwise";

  // A player or level the game does not have is refused with one line.
  struct Bad {
    const char* args;
    int status;
    const char* message;
  };
  // The two refusals differ in exit code: 2 for an unknown player name, 1 for a level beyond the
  // last. The message is read from err.txt because Game hands back standard output alone.
  for (const Bad b : {Bad{"--player expert", 2, "--player wants casual or fast"},
                      Bad{"--player casual --level 7", 1, "past the last level"}}) {
    SCOPED_TRACE(b.args);
    test::TempDir dir;
    EXPECT_EQ(Game(Binary() + " --sim --minigame " + b.args, dir), b.status);
    std::ifstream in(dir.File("err.txt"));
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(err.find(b.message), std::string::npos) << err;
  }
}

/// The results ("complete" or "time_up") of the visits of a simulator report, in order.
std::vector<std::string> Results(const std::string& report) {
  std::vector<std::string> results;
  std::istringstream lines(report);
  std::string line;
  const std::string key = "\"result\":\"";
  while (std::getline(lines, line)) {
    const size_t at = line.find(key);
    // The key is 10 characters long, so for "result":"time_up" the value starts at at + 10 and
    // runs 7 characters to the next quote. Lines without the key add nothing, which is how the
    // total stays out of the list.
    if (at != std::string::npos) results.push_back(line.substr(at + key.size(), line.find('"', at + key.size()) - at - key.size()));
  }
  return results;
}

TEST(MiniGameEndToEnd, EveryLevelFallsToACasualPlayerWithinTenTriesAndTheLastOnesSometimesBeatAFastOne) {
  for (int level = 1; level <= 6; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    test::TempDir dir;
    std::string out;
    // Ten visits to the same level in one run; a single "complete" among them is enough.
    ASSERT_EQ(Game(Binary() + " --sim --minigame --player casual --level " + std::to_string(level) + " --levels 10 --seed 1 --json", dir, &out), 0);
    const std::vector<std::string> results = Results(out);
    ASSERT_EQ(results.size(), 10u);
    EXPECT_NE(std::find(results.begin(), results.end(), "complete"), results.end()) << out;
  }
  int firstTriesLost = 0;
  // Three levels by six seeds make 18 runs of one visit. The comparison below adds 1 for a
  // "time_up", and one loss in the 18 satisfies the final check.
  for (int level = 4; level <= 6; ++level) {
    for (int seed = 1; seed <= 6; ++seed) {
      test::TempDir dir;
      std::string out;
      ASSERT_EQ(Game(Binary() + " --sim --minigame --player fast --level " + std::to_string(level) + " --levels 1 --seed " + std::to_string(seed) + " --json", dir, &out), 0);
      const std::vector<std::string> results = Results(out);
      ASSERT_EQ(results.size(), 1u);
      firstTriesLost += results[0] == "time_up";
    }
  }
  EXPECT_GT(firstTriesLost, 0) << "a fast player wins levels 4 to 6 at the first try every time";
}

TEST(MiniGameEndToEnd, AScriptedSwipeWinsTheLevelAndIdleHandsLoseIt) {
  test::TempDir dir;
  // The temporary stream closes at the end of the statement, so the script is on disk before the
  // game starts.
  std::ofstream(dir.File("win.txt")) << WinningScript();
  std::ofstream(dir.File("idle.txt")) << "1.0 tap buttonTargetPageOk\n";
  ASSERT_EQ(Game(Binary() + " --scene FootballMini --headless --script '" + dir.File("win.txt") + "' --exit-after 12", dir), 0);
  EXPECT_EQ(StoredLevel(dir), 2) << "the level-complete page advanced the stored level";
  // This run uses the same dir, so it begins with the level 2 that the win stored. Its script
  // closes the page and then sends nothing, and it gets 64 seconds instead of 12.
  ASSERT_EQ(Game(Binary() + " --scene FootballMini --headless --script '" + dir.File("idle.txt") + "' --exit-after 64", dir), 0);
  EXPECT_EQ(StoredLevel(dir), 2) << "a timed-out level keeps the stored level";
}

TEST(MiniGameEndToEnd, EscapePausesTheGameAndResumesIt) {
  // The winning swipe, after Escape has paused the game just after the level-goal page: left paused, the ball
  // never comes; pressed again, the game goes on and the shot wins the level.
  const std::string pause = "1.2 key down Escape\n1.3 key up Escape\n";
  const std::string resume = "1.4 key down Escape\n1.5 key up Escape\n";
  struct Case {
    const char* name;
    std::string keys;
    int storedLevel;
  };
  // Both cases start from an empty profile folder, so a stored level of 1 means that no win was
  // recorded.
  for (const Case& c : {Case{"paused", pause, 1}, Case{"paused and resumed", pause + resume, 2}}) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    // The key lines are written first although their times, 1.2 to 1.5, fall after the tap at 1.0,
    // so this file is not in time order.
    std::ofstream(dir.File("script.txt")) << c.keys << WinningScript();
    ASSERT_EQ(Game(Binary() + " --scene FootballMini --headless --script '" + dir.File("script.txt") + "' --exit-after 12", dir), 0);
    EXPECT_EQ(StoredLevel(dir), c.storedLevel);
  }
}

TEST(MiniGameEndToEnd, InAWindowTheGoalFlyerAndTheRatingShow) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  test::TempDir dir;
  std::ofstream(dir.File("win.txt")) << WinningScript();
  const std::string flight = dir.File("flight.png"), goal = dir.File("goal.png"), done = dir.File("done.png");
  // The swipe ends at 3.51 s; the pictures follow at 5.8, 6.9 and 11.5, ahead of the exit at 12.
  // The virtual screen is 1280x720 because the pixel counts below use fixed rows and columns.
  ASSERT_EQ(Game("xvfb-run -a -s '-screen 0 1280x720x24' " + Binary() + " --scene FootballMini --fixed-step --mute --script '" +
                     dir.File("win.txt") + "' --screenshot 5.8:" + flight + " --screenshot 6.9:" + goal + " --screenshot 11.5:" + done + " --exit-after 12",
                 dir),
            0);
  // The flyer and the rating are the gold and white of their texts in the middle of the screen.
  const auto gold = [](const std::string& path, int y0, int y1) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto image = eng::Texture2D::LoadImage(bytes);
    int n = 0;
    if (!image) return -1;
    for (int y = y0; y < y1; ++y)
      for (int x = 400; x < 880; ++x) {
        // Columns 400 to 879 are centred on a width of 1280. A pixel counts when red and green are
        // strong and blue is weak, so pure white drops out on its blue.
        const eng::Color c = image->GetPixel(x, y);
        n += c.r > 0.9f && c.g > 0.8f && c.b < 0.45f;
      }
    return n;
  };
  // The band is 100 rows of 480 columns, 48,000 pixels: the bound of 300 tolerates stray gold,
  // while the 2000 asked of the next picture is about 4 percent of it.
  EXPECT_LT(gold(flight, 380, 480), 300) << "the ball in flight, no flyer yet";
  EXPECT_GT(gold(goal, 380, 480), 2000) << "GOAL! over the goal";
  EXPECT_GT(gold(done, 490, 550), 500) << "the level-complete title";
  EXPECT_EQ(StoredLevel(dir), 2);
}

}  // namespace
