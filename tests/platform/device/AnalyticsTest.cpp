// Progression events are kept in memory and, with a data directory, appended as JSON lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/device/Analytics.h"
#include "platform/serial/Json.h"
#include "support/TempDir.h"

namespace {

using eng::Analytics;
using eng::ProgressionStatus;

// Adds progression events and checks them in two places: the list held in memory and the lines of
// the file. Line mirrors one JSON line, and its Fields method gives FromJson the key for each
// member. The list and the directory are static state shared by the tests, so the fixture resets
// both.
struct Line {
  std::string event;
  std::string status;
  std::vector<std::string> names;
  template <class V>
  void Fields(V& v) {
    v("event", event);
    v("status", status);
    v("names", names);
  }
};

class AnalyticsTest : public testing::Test {
 protected:
  void SetUp() override { Analytics::Clear(); }
  void TearDown() override {
    // The directory is unset so that events of later tests are not written to this test's folder.
    Analytics::SetDataDir("");
    Analytics::Clear();
  }
};

TEST_F(AnalyticsTest, EventsAreRecordedInOrder) {
  Analytics::AddProgressionEvent(ProgressionStatus::Start, "MatchStartQuick1");
  Analytics::AddProgressionEvent(ProgressionStatus::Complete, "Level3", "1");
  Analytics::AddProgressionEvent(ProgressionStatus::Fail, "Level3", "1", "x");
  const auto& events = Analytics::Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].status, ProgressionStatus::Start);
  EXPECT_EQ(events[0].progression01, "MatchStartQuick1");
  EXPECT_EQ(events[0].progression02, "");
  EXPECT_EQ(events[1].status, ProgressionStatus::Complete);
  EXPECT_EQ(events[1].progression02, "1");
  EXPECT_EQ(events[2].status, ProgressionStatus::Fail);
  EXPECT_EQ(events[2].progression03, "x");
  Analytics::Clear();
  EXPECT_TRUE(Analytics::Events().empty());
}

TEST_F(AnalyticsTest, EventsAreAppendedAsJsonLinesWhenADataDirectoryIsSet) {
  // Setting a directory later does not write out earlier events, so this one stays in memory only.
  Analytics::AddProgressionEvent(ProgressionStatus::Start, "before the folder is known");
  test::TempDir dir;
  Analytics::SetDataDir(dir.File("data"));
  Analytics::AddProgressionEvent(ProgressionStatus::Start, "Match\"Start\"");
  Analytics::AddProgressionEvent(ProgressionStatus::Fail, "Level2", "", "3");
  Analytics::SetDataDir("");
  Analytics::AddProgressionEvent(ProgressionStatus::Complete, "after");

  std::istringstream lines(dir.Read("data/analytics.jsonl"));
  std::vector<Line> read;
  // Each line is parsed as a JSON document of its own, into a new element of the vector.
  for (std::string text; std::getline(lines, text);) eng::FromJson(text, read.emplace_back());
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].event, "progression");
  EXPECT_EQ(read[0].status, "start");
  EXPECT_EQ(read[0].names, std::vector<std::string>{"Match\"Start\""});
  EXPECT_EQ(read[1].status, "fail");
  // The empty middle name is kept so that "3" stays third, while the event above, with one name,
  // has no trailing empties.
  EXPECT_EQ(read[1].names, (std::vector<std::string>{"Level2", "", "3"}));
  EXPECT_EQ(Analytics::Events().size(), 4u);
}

}  // namespace
