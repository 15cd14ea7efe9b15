// Picture decoding and its limits, on pictures drawn by the stand-in server's generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "app/server/StandInServer.h"
#include "platform/core/Runtime.h"
#include "platform/net/Picture.h"
#include "platform/net/PictureDecoder.h"

namespace {

// Checks decoding at two levels: DecodePicture and FitSize called directly, then PictureDecoder
// jobs run by a Runtime. Generated pictures become byte vectors, pass through the limits and end
// as a texture or an error text. A job is finished only by a runtime frame or by the runtime's
// teardown, so the decoder tests step frames before they read results.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(DecodePicture, AGoodPictureDecodesAndEveryFaultIsRefusedWithAReason) {
  std::string error;
  auto good = eng::DecodePicture(Bytes(standin::DrawPicture("icons/a", 64, 32)), error);
  ASSERT_TRUE(good) << error;
  EXPECT_EQ(good->width(), 64);
  EXPECT_EQ(good->height(), 32);

  // Both sides are below the 64 x 32 picture's width, while the byte limit is left roomy at 1 MiB,
  // so the refusal has to come from the pixel size.
  eng::PictureLimits small;
  small.maxWidth = 32;
  small.maxHeight = 32;
  small.maxBytes = 1 << 20;
  struct Case {
    std::vector<std::uint8_t> bytes;
    eng::PictureLimits limits;
    const char* reason;
  };
  // Empty braces for the limits mean the defaults, 4096 x 4096 pixels. The header-only pictures
  // are refused for the size they claim, and 5000 x 10 shows that one side too long is enough.
  const Case cases[] = {
      {{}, {}, "empty picture"},
      {Bytes("<html>not found</html>"), {}, "not a readable picture"},
      {Bytes(standin::PictureHeaderOnly(100000, 100000)), {}, "100000 x 100000 pixels exceeds 4096 x 4096"},
      {Bytes(standin::PictureHeaderOnly(5000, 10)), {}, "5000 x 10 pixels exceeds"},
      {Bytes(standin::DrawPicture("icons/a", 64, 32)), small, "64 x 32 pixels exceeds 32 x 32"},
      {Bytes(standin::DrawPicture("icons/a", 16, 16)), {4096, 4096, 100}, "bytes exceeds 100"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(eng::DecodePicture(c.bytes, error, c.limits)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(DecodePicture, ALargerPictureIsScaledDownToItsFitAndKeepsItsShapeAndItsTop) {
  // Each row gives the source size, the box and the expected result. 1920 x 1080 into 1152 x 2048
  // scales by 1152 / 1920 = 0.6, giving 1152 x 648. A smaller picture is not enlarged, a side
  // never drops below 1 (5000 x 1 gives 320 x 1), and a box of 0 x 0 means no scaling.
  const std::pair<std::array<int, 4>, std::pair<int, int>> sizes[] = {
      {{4096, 4096, 320, 320}, {320, 320}},   {{2048, 2048, 2048, 1152}, {1152, 1152}},
      {{1920, 1080, 1152, 2048}, {1152, 648}}, {{100, 50, 320, 320}, {100, 50}},
      {{5000, 1, 320, 320}, {320, 1}},         {{640, 480, 0, 0}, {640, 480}},
  };
  for (const auto& [in, out] : sizes)
    EXPECT_EQ(eng::FitSize(in[0], in[1], in[2], in[3]), out) << in[0] << " x " << in[1] << " into " << in[2];

  // 96 x 64 into 24 x 24 scales by a quarter to 24 x 16, so each small pixel stands for a 4 x 4
  // block.
  const auto bytes = Bytes(standin::DrawPicture("bigadlandscape/a", 96, 64));
  std::string error;
  auto full = eng::DecodePicture(bytes, error);
  eng::PictureLimits fit;
  fit.fitWidth = 24;
  fit.fitHeight = 24;
  auto small = eng::DecodePicture(bytes, error, fit);
  ASSERT_TRUE(full && small) << error;
  EXPECT_EQ(small->width(), 24);
  EXPECT_EQ(small->height(), 16);
  // The colour changes from the top of the picture to its bottom: the scaled one has them the same way up.
  for (const auto& [fullY, smallY] : {std::pair{63, 15}, std::pair{0, 0}}) {
    // Column 2 of the full picture lies in the block behind column 0 of the small one, as row 63
    // does for row 15. The tolerance allows for the colour varying within a block.
    const eng::Color a = full->GetPixel(2, fullY), b = small->GetPixel(0, smallY);
    EXPECT_NEAR(a.r, b.r, 0.12f) << fullY;
    EXPECT_NEAR(a.g, b.g, 0.12f) << fullY;
    EXPECT_NEAR(a.b, b.b, 0.12f) << fullY;
  }
  // Row 63 is the top. Without a clear difference between top and bottom, the comparison above
  // would pass for a flipped picture as well.
  const eng::Color top = full->GetPixel(2, 63), bottom = full->GetPixel(2, 0);
  EXPECT_GT(std::abs(top.r - bottom.r) + std::abs(top.g - bottom.g) + std::abs(top.b - bottom.b), 0.3f);
}

TEST(PictureDecoder, PicturesDecodeOffTheFrameAndAreHandedOverAtTheStartOfOne) {
  eng::LogCapture log;
  // Held by pointer so that the runtime can be destroyed partway through the test.
  auto runtime = std::make_unique<eng::Runtime>();
  eng::PictureLimits limits;
  limits.fitWidth = limits.fitHeight = 32;
  auto good = eng::PictureDecoder::Decode(Bytes(standin::DrawPicture("icons/a", 64, 64)), limits);
  // A fit box of 32 does not excuse a source beyond the maximum size.
  auto bad = eng::PictureDecoder::Decode(Bytes(standin::PictureHeaderOnly(5000, 5000)), limits);
  EXPECT_FALSE(good->isDone()) << "never decoded where it was asked for";
  auto& decoder = *runtime->Find<eng::PictureDecoder>();
  // Both jobs count as running until a frame hands them over, however early the decoding itself
  // ends.
  EXPECT_EQ(decoder.running(), 2);
  // Waiting alone finishes no job, so each round also runs a frame. The bound of 500 rounds makes
  // a stuck decoder fail the test instead of hanging it.
  for (int i = 0; i < 500 && !(good->isDone() && bad->isDone()); ++i) {
    decoder.WaitForActivity(20);
    runtime->Frame(1.0f / 60.0f);
  }
  ASSERT_TRUE(good->isDone() && bad->isDone());
  ASSERT_TRUE(good->texture()) << good->error();
  EXPECT_EQ(good->texture()->width(), 32);
  EXPECT_FALSE(bad->texture());
  EXPECT_NE(bad->error().find("5000 x 5000 pixels exceeds 4096 x 4096"), std::string::npos) << bad->error();
  EXPECT_EQ(decoder.running(), 0);

  // A job the runtime does not live to hand over ends as aborted; without a runtime nothing starts.
  auto pending = eng::PictureDecoder::Decode(Bytes(standin::DrawPicture("icons/b", 64, 64)), limits);
  // The decoder reference taken above must not be used from here on; the job handles remain
  // readable.
  runtime.reset();
  EXPECT_TRUE(pending->isDone());
  EXPECT_EQ(pending->error(), "Decoding aborted");
  auto orphan = eng::PictureDecoder::Decode({1, 2, 3}, limits);
  EXPECT_TRUE(orphan->isDone());
  EXPECT_FALSE(orphan->texture());
  // Refused and aborted jobs report through their own error text, not as errors in the log.
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST(PictureDecoder, WithoutAWorkerPicturesDecodeOnePerDisplayFrameUnderTheSameLimits) {
  eng::LogCapture log;
  eng::Runtime runtime;
  auto& decoder = runtime.Get<eng::PictureDecoder>();
  // Switched before any job is queued, so that all three follow the main-thread path.
  decoder.DecodeOnMainThread();
  eng::PictureLimits limits;
  limits.fitWidth = limits.fitHeight = 32;
  // The refused picture sits in the middle to show that a failure does not hold up the job behind
  // it.
  const std::vector<std::shared_ptr<eng::PictureJob>> jobs = {
      eng::PictureDecoder::Decode(Bytes(standin::DrawPicture("icons/a", 64, 64)), limits),
      eng::PictureDecoder::Decode(Bytes(standin::PictureHeaderOnly(5000, 5000)), limits),
      eng::PictureDecoder::Decode(Bytes(standin::DrawPicture("icons/c", 64, 64)), limits)};
  for (const auto& job : jobs) EXPECT_FALSE(job->isDone()) << "never decoded where it was asked for";
  // A long display frame runs several steps but still decodes a single picture.
  for (const float frame : {1.0f / 60.0f, 4.0f / 60.0f, 1.0f / 60.0f}) {
    const auto before = std::count_if(jobs.begin(), jobs.end(), [](const auto& j) { return j->isDone(); });
    runtime.Frame(frame);
    const auto after = std::count_if(jobs.begin(), jobs.end(), [](const auto& j) { return j->isDone(); });
    // Done jobs go 0, 1, 2, 3 over the three frames. The refused picture uses up a frame's turn
    // like the others, and the frame of 4/60 s gets no extra one.
    EXPECT_EQ(after, before + 1) << frame;
  }
  EXPECT_EQ(decoder.running(), 0);
  // The first and third jobs are the good ones, scaled from 64 x 64 to 32 x 32.
  for (int i : {0, 2}) {
    ASSERT_TRUE(jobs[i]->texture()) << jobs[i]->error();
    EXPECT_EQ(jobs[i]->texture()->width(), 32);
  }
  EXPECT_FALSE(jobs[1]->texture());
  EXPECT_NE(jobs[1]->error().find("5000 x 5000 pixels exceeds 4096 x 4096"), std::string::npos) << jobs[1]->error();
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

}  // namespace
