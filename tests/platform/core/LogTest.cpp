// The log: outside text is escaped and cut before it joins a line, and no message ever spans two lines.
#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace {

TEST(LogSafe, ControlsAreShownEscapedAndLongTextIsCutAtACharacter) {
  const struct {
    std::string in;
    std::size_t max;
    std::string out;
  } cases[] = {
      {"com.orvo.game", 200, "com.orvo.game"},
      {"a\r\nerror: forged", 200, "a\\x0D\\x0Aerror: forged"},
      {"\x1b[2K\x1b[1A\x07\x7f", 200, "\\x1B[2K\\x1B[1A\\x07\\x7F"},
      {std::string("nul\0in", 6), 200, "nul\\x00in"},
      {"Côte d'Ivoire", 200, "Côte d'Ivoire"},
      {"com.\xE2\x80\xAE" "evil", 200, "com.\\u{202E}evil"},    // right-to-left override
      {"a\xE2\x81\xA6" "b\xC2\x85", 200, "a\\u{2066}b\\u{0085}"},  // isolate, C1 next line
      {"bad\xC3(utf8\xFF", 200, "bad\\xC3(utf8\\xFF"},
      {"abcdef", 4, "abcd... (6 bytes)"},
      {"abc\xC3\xA9" "def", 4, "abc... (8 bytes)"},               // not half of "é"
      {"", 200, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::LogSafe(c.in, c.max), c.out) << c.in;
  EXPECT_EQ(eng::LogSafe(std::string(5000, 'x')).size(), 200u + std::string("... (5000 bytes)").size());
}

TEST(LogSafe, EveryMessageIsOneLineWhateverItsWriterPutInIt) {
  eng::LogCapture log;
  eng::LogWarning("first\nsecond\r\n");
  eng::LogError("plain");
  ASSERT_EQ(log.entries().size(), 2u);
  EXPECT_EQ(log.entries()[0].text, "first\\x0Asecond\\x0D\\x0A");
  EXPECT_EQ(log.entries()[1].text, "plain");
}

}  // namespace
