// Textures: pixel access, the version counter, decoding (rows bottom-up) and the texture-to-sprite conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/ui/Texture.h"

using namespace eng;

namespace {

// Appends the lowest byte first, the byte order BMP uses, whatever the host's own order: 70
// becomes 70, 0, 0, 0.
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
  // Total file size: 14 bytes of file header, 40 of info header and two rows of 8 make 70. The
  // pixel data therefore starts at offset 54, written below.
  Put32(b, 54 + rowBytes * 2);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, 2);
  // The height is positive, which in a BMP means that the rows run from bottom to top.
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
      // BMP stores blue, green, red, so the r, g, b input is written backwards.
      b.push_back(p[2]);
      b.push_back(p[1]);
      b.push_back(p[0]);
    }
    // Two zero bytes pad the 6 bytes of pixels to the 8 of rowBytes; without them the second row
    // would be read from the wrong place.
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
  // Row 1 of width 3, column 2 is pixel 5; its green byte is at 5 * 4 + 1 = 21. This fixes the
  // layout as row-major RGBA with row 0 first.
  EXPECT_EQ(t.rgba()[(1 * 3 + 2) * 4 + 1], 20);
  EXPECT_EQ(t.GetPixel(9, 9), Color::FromBytes(10, 20, 30, 40)) << "reads clamp to the edge";
  const auto v1 = t.version();
  t.SetPixel(-1, 0, Color::White());
  t.SetPixel(3, 0, Color::White());
  EXPECT_EQ(t.version(), v1) << "writes outside are ignored";
  // Channels out of range are clamped before conversion, and 0.5 * 255 = 127.5 rounds up to 128.
  t.SetPixel(0, 0, Color{2.0f, -1.0f, 0.5f, 1.0f});
  EXPECT_EQ(t.GetPixel(0, 0), Color::FromBytes(255, 0, 128, 255));
  EXPECT_EQ(Texture2D(-4, 2).width(), 0);
  // An empty texture has no edge pixel to clamp to, so the read must return the clear colour.
  EXPECT_EQ(Texture2D(0, 0).GetPixel(0, 0), Color::Clear());
}

// Pictures convert every channel through ToByte: it must round exactly as lround of the clamped value times
// 255 does, on both sides of every half step, where a float `x + 0.5f` goes wrong.
TEST(UiTextureTest, ChannelsRoundToTheNearestByteOnBothSidesOfEveryHalf) {
  const auto reference = [](float v) {
    // NaN passes through std::clamp unchanged and lround has no defined result for it, so the
    // expected byte is set to 0 here.
    if (std::isnan(v)) return 0L;
    return std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f);
  };
  // 0.49999997f is the float just below one half: adding 0.5f to it rounds to 1, so truncating
  // would give byte 1 where 0 is nearest. Dividing it by 255 places a channel value at about that
  // point.
  std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.0f, 2.0f, 0.49999997f / 255.0f, 0.49999997f,
                               std::nanf(""), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), 1e-30f};
  for (int k = 0; k <= 255; ++k) {
    // The boundary between bytes k and k + 1; for k = 127 it is 0.5. The loop below tries it and
    // the next seven floats on either side. For k = 255 it lies above 1, where clamping must give
    // 255.
    const float half = (static_cast<float>(k) + 0.5f) / 255.0f;
    float below = half, above = half;
    for (int step = 0; step < 8; ++step) {
      values.insert(values.end(), {below, above, static_cast<float>(k) / 255.0f});
      below = std::nextafter(below, 0.0f);
      above = std::nextafter(above, 1.0f);
    }
  }
  for (int i = 0; i <= 100000; ++i) values.push_back(static_cast<float>(i) / 100000.0f);
  for (const float v : values) EXPECT_EQ(Texture2D::ToByte(v), reference(v)) << v;
}

// A texture with a painter: its size is there at once, its pixels only once something reads or writes them,
// painted a single time, and that first painting is no change of the version a renderer watches.
TEST(UiTextureTest, APaintedTextureWaitsForItsFirstRead) {
  int paints = 0;
  const auto painter = [&paints](Texture2D& t) {
    ++paints;
    // The painter uses the public size and SetPixel calls, so these must neither start the
    // painting again nor raise the version while it runs. Red holds the column, which lets a
    // single pixel show that it was painted in place.
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x) t.SetPixel(x, y, Color::FromBytes(static_cast<std::uint8_t>(x), 7, 9));
  };
  struct Case {
    const char* name;
    std::function<void(Texture2D&)> read;
  };
  // Any of these four can be the first access. The first two only read, the last two also write,
  // and the version check below treats them differently.
  const Case firstReads[] = {
      {"rgba", [](Texture2D& t) { EXPECT_EQ(t.rgba()[4 * 2], 2); }},
      {"GetPixel", [](Texture2D& t) { EXPECT_EQ(t.GetPixel(3, 1), Color::FromBytes(3, 7, 9)); }},
      {"SetPixel", [](Texture2D& t) { t.SetPixel(0, 0, Color::White()); }},
      {"Fill", [](Texture2D& t) { t.Fill(Color::Black()); }},
  };
  for (const Case& c : firstReads) {
    SCOPED_TRACE(c.name);
    paints = 0;
    Texture2D t(4, 2, painter);
    // Taken before the first access, so a version raised by the painting itself would be noticed
    // after a plain read.
    const std::uint64_t version = t.version();
    EXPECT_EQ(t.width(), 4);
    EXPECT_EQ(t.height(), 2);
    EXPECT_FALSE(t.painted());
    EXPECT_EQ(paints, 0);
    c.read(t);
    EXPECT_TRUE(t.painted());
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(t.rgba().size(), 4u * 2u * 4u);
    EXPECT_EQ(paints, 1) << "painted once";
    if (std::string(c.name) == "rgba" || std::string(c.name) == "GetPixel") EXPECT_EQ(t.version(), version);
    else EXPECT_GT(t.version(), version) << "a write after the painting is a change";
  }
  // Writes land over the painted pixels, not under them.
  Texture2D t(4, 2, painter);
  // The texture is still unpainted, so this write has to run the painter first; painting later
  // would wipe the white pixel.
  t.SetPixel(1, 1, Color::White());
  EXPECT_EQ(t.GetPixel(1, 1), Color::White());
  EXPECT_EQ(t.GetPixel(2, 1), Color::FromBytes(2, 7, 9));
}

TEST(UiTextureTest, LoadImageKeepsTheBottomRowFirst) {
  // Four different colours, bottom row first, so that swapped rows, columns or red and blue
  // channels each fail a check.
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
  // 30 of the 70 bytes remain, so the data ends inside the headers, before any pixel.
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
  // The same pointer is expected: a sprite shares its texture and does not copy the pixels.
  EXPECT_EQ(part->texture, tex);
  EXPECT_EQ(part->x, 16);
  EXPECT_EQ(part->pivot, glm::vec2(0, 1));

  LogCapture log;
  EXPECT_FALSE(Sprite::Create(nullptr, Rect{0, 0, 1, 1}));
  // The right edge would be at 60 + 16 = 76, beyond the width of 64; the rect is refused, not
  // trimmed.
  EXPECT_FALSE(Sprite::Create(tex, Rect{60, 0, 16, 16})) << "outside the texture";
  EXPECT_FALSE(Sprite::Create(tex, Rect{0, 0, 0, 16})) << "empty";
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

}  // namespace
