// Picture decoding and its limits, on pictures drawn by the stand-in server's generator.
#include <gtest/gtest.h>

#include "app/server/StandInServer.h"
#include "platform/net/Picture.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(DecodePicture, AGoodPictureDecodesAndEveryFaultIsRefusedWithAReason) {
  std::string error;
  auto good = eng::DecodePicture(Bytes(standin::DrawPicture("icons/a", 64, 32)), error);
  ASSERT_TRUE(good) << error;
  EXPECT_EQ(good->width(), 64);
  EXPECT_EQ(good->height(), 32);

  eng::PictureLimits small;
  // A height of 32 is just within this limit, so the 64 x 32 picture is refused for its width
  // alone; the 1 MiB byte limit is there to stay out of the way.
  small.maxWidth = 32;
  small.maxHeight = 32;
  small.maxBytes = 1 << 20;
  struct Case {
    std::vector<std::uint8_t> bytes;
    eng::PictureLimits limits;
    const char* reason;
  };
  const Case cases[] = {
      {{}, {}, "empty picture"},
      {Bytes("<html>not found</html>"), {}, "not a readable picture"},
      {Bytes(standin::PictureHeaderOnly(100000, 100000)), {}, "100000 x 100000 pixels exceeds 4096 x 4096"},
      {Bytes(standin::PictureHeaderOnly(5000, 10)), {}, "5000 x 10 pixels exceeds"},
      {Bytes(standin::DrawPicture("icons/a", 64, 32)), small, "64 x 32 pixels exceeds 32 x 32"},
      {Bytes(standin::DrawPicture("icons/a", 16, 16)), {4096, 4096, 100}, "bytes exceeds 100"},
  };
  // Each reason is matched as a fragment, so the rest of the message may change freely.
  for (const Case& c : cases) {
    EXPECT_FALSE(eng::DecodePicture(c.bytes, error, c.limits)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
