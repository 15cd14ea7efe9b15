// Textures: pixel access, the version counter, decoding (rows bottom-up) and the texture-to-sprite conversion.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/Log.h"
#include "platform/ui/Texture.h"

using namespace eng;

namespace {

// Appends v lowest byte first whatever the host's byte order, as BMP fields require: 70 becomes 46
// 00 00 00 in hex.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

/// A 2x2 24-bit BMP; BMP stores the bottom row first: bottomLeft, bottomRight, topLeft, topRight (r, g, b).
std::vector<std::uint8_t> Bmp2x2(const std::uint8_t px[4][3]) {
  std::vector<std::uint8_t> b = {'B', 'M'};
  const std::uint32_t rowBytes = 8;  // 2 pixels x 3 bytes, padded to 4
  // The file size: 54 header bytes plus two rows of 8 make 70. Put32 and Put16 calls must keep the
  // BMP field order, since the fields are found by offset alone.
  Put32(b, 54 + rowBytes * 2);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, 2);
  // A positive height is what marks the rows as stored bottom first; a negative one would mean top
  // first.
  Put32(b, 2);
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);
  Put32(b, rowBytes * 2);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 2; ++col) {
      const std::uint8_t* p = px[row * 2 + col];
      // BMP stores each pixel as blue, green, red, so the r, g, b input goes out reversed.
      b.push_back(p[2]);
      b.push_back(p[1]);
      b.push_back(p[0]);
    }
    // Two zero bytes bring the 6 pixel bytes of a row up to rowBytes.
    b.push_back(0);
    b.push_back(0);
  }
  return b;
}

TEST(UiTextureTest, PixelsAndVersion) {
  Texture2D t(3, 2);
  EXPECT_EQ(t.rgba().size(), 3u * 2u * 4u);
  EXPECT_EQ(t.GetPixel(1, 1), Color::Clear());
  const auto v0 = t.version();
  t.SetPixel(2, 1, Color::FromBytes(10, 20, 30, 40));
  EXPECT_GT(t.version(), v0);
  EXPECT_EQ(t.GetPixel(2, 1), Color::FromBytes(10, 20, 30, 40));
  // Rows are 3 pixels wide with 4 bytes each, so the green of (2, 1) is byte (1 * 3 + 2) * 4 + 1 =
  // 21.
  EXPECT_EQ(t.rgba()[(1 * 3 + 2) * 4 + 1], 20);
  EXPECT_EQ(t.GetPixel(9, 9), Color::FromBytes(10, 20, 30, 40)) << "reads clamp to the edge";
  const auto v1 = t.version();
  // -1 and 3 lie just outside either end of the valid columns 0 to 2.
  t.SetPixel(-1, 0, Color::White());
  t.SetPixel(3, 0, Color::White());
  EXPECT_EQ(t.version(), v1) << "writes outside are ignored";
  // Channels clamp to 0..1 before becoming bytes, and 0.5 * 255 = 127.5 rounds up to 128.
  t.SetPixel(0, 0, Color{2.0f, -1.0f, 0.5f, 1.0f});
  EXPECT_EQ(t.GetPixel(0, 0), Color::FromBytes(255, 0, 128, 255));
  EXPECT_EQ(Texture2D(-4, 2).width(), 0);
  // With no pixels there is no edge to clamp to, so the read gives clear.
  EXPECT_EQ(Texture2D(0, 0).GetPixel(0, 0), Color::Clear());
}

TEST(UiTextureTest, LoadImageKeepsTheBottomRowFirst) {
  const std::uint8_t px[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  auto tex = Texture2D::LoadImage(Bmp2x2(px));
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 2);
  EXPECT_EQ(tex->height(), 2);
  EXPECT_EQ(tex->GetPixel(0, 0), Color::FromBytes(255, 0, 0));
  EXPECT_EQ(tex->GetPixel(1, 0), Color::FromBytes(0, 255, 0));
  EXPECT_EQ(tex->GetPixel(0, 1), Color::FromBytes(0, 0, 255));
  EXPECT_EQ(tex->GetPixel(1, 1), Color::FromBytes(255, 255, 255));
}

TEST(UiTextureTest, UnreadableBytesGiveNullAndAWarning) {
  LogCapture log;
  EXPECT_FALSE(Texture2D::LoadImage({}));
  EXPECT_FALSE(Texture2D::LoadImage({'<', 'h', 't', 'm', 'l', '>', 'N', 'o', 't', ' ', 'F', 'o', 'u', 'n', 'd'}));
  const std::uint8_t px[4][3] = {};
  auto truncated = Bmp2x2(px);
  // 30 bytes end right after the bit depth field, so the signature is valid but the rest of the
  // header and all pixels are gone.
  truncated.resize(30);
  EXPECT_FALSE(Texture2D::LoadImage(truncated));
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(UiTextureTest, SpriteCreate) {
  auto tex = std::make_shared<Texture2D>(64, 32);
  auto whole = Sprite::Create(tex);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->rect(), (Rect{0, 0, 64, 32}));
  EXPECT_EQ(whole->pivot, glm::vec2(0.5f));
  auto part = Sprite::Create(tex, Rect{16, 0, 16, 16}, {0, 1});
  ASSERT_TRUE(part);
  EXPECT_EQ(part->texture, tex);
  EXPECT_EQ(part->x, 16);
  EXPECT_EQ(part->pivot, glm::vec2(0, 1));

  // Capture starts after the successful calls, so the count below covers just the three refusals.
  LogCapture log;
  EXPECT_FALSE(Sprite::Create(nullptr, Rect{0, 0, 1, 1}));
  // The texture is 64 wide and this rect would reach column 76.
  EXPECT_FALSE(Sprite::Create(tex, Rect{60, 0, 16, 16})) << "outside the texture";
  EXPECT_FALSE(Sprite::Create(tex, Rect{0, 0, 0, 16})) << "empty";
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

}  // namespace
