// The fuzz entry points over a small corpus of answers and pictures, good, damaged and hostile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/server/StandInServer.h"
#include "platform/core/Log.h"
#include "services/fuzz/ServicesFuzz.h"

namespace {

// Passes the string's own size, so zero bytes inside the input reach the target instead of ending
// it early.
int Feed(int (*target)(const std::uint8_t*, std::size_t), const std::string& input) {
  return target(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(ServicesFuzz, TheCorpusRunsThroughEveryEntryPoint) {
  eng::LogCapture quiet;
  const std::string deep(10000, '{');
  // The answers below include 1e999, beyond a double's range, -2147483649, one below the 32-bit
  // minimum, and a lone surrogate. The one with a zero byte gives its length, 15, because the
  // constructor would otherwise stop at that byte.
  const std::vector<std::string> answers = {
      "",
      "Not Found",
      R"([{"sno":1,"adsVisibility":1,"moregamesAd":"a|b||c","delayInAds":30}])",
      R"([{"sno":1,"packageName":"a","appStoreId":"1"},{"sno":2}])",
      R"([{"delayInAds":1e999}])",
      R"([{"delayInAds":-2147483649}])",
      R"([{"bigAd":"\ud800"}])",
      std::string("[{\"bigAd\":\"\0\"}]", 15),
      "[" + deep,
      "]]]]}}}}",
      "<html><body>502 Bad Gateway</body></html>",
      std::string(70000, '['),
  };
  for (const std::string& a : answers) {
    EXPECT_EQ(Feed(FuzzSettingsAnswer, a), 0);
    EXPECT_EQ(Feed(FuzzGamesAnswer, a), 0);
  }
  const std::string jpeg = standin::DrawPicture("icons/fuzz", 32, 32);
  // The 100000 by 100000 header exceeds the decoder's 512 limit, while 1 by 1 lies within it, so
  // that input gets past the size check.
  const std::vector<std::string> pictures = {
      jpeg,
      jpeg.substr(0, jpeg.size() / 2),
      jpeg.substr(0, 20),
      standin::PictureHeaderOnly(100000, 100000),
      standin::PictureHeaderOnly(1, 1),
      standin::PictureHeaderOnly(0, 0),
      std::string("\x89PNG\r\n\x1a\n", 8),
      "GIF89a",
      std::string(4096, '\xff'),
  };
  for (const std::string& p : pictures) EXPECT_EQ(Feed(FuzzPictureDecoder, p), 0);
}

}  // namespace
