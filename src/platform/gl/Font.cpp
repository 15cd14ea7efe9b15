// stb_truetype baking and text layout. Latin-1 covers the catalogue's country and player names; anything
// else is drawn as '?', so no text ever disappears silently.
#include "platform/gl/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Assets.h"

namespace eng::gl {
namespace {

// Bakes two font faces into glyph atlases and lays text out as textured quads. FontLibrary::Load
// reads the files, and Get finds or bakes the atlas for a weight and size and reports the scale
// left over. The caller passes that scale to FontAtlas::Layout, which works in baked pixels and
// converts to screen pixels, y upward, when it places lines and quads. Measuring and drawing both
// decode with NextCodepoint and replace the same characters, so widths agree.
constexpr int kFirstChar = 32;
constexpr int kCharCount = 224;  // U+0020 .. U+00FF

// A font file is read through the game's bounded reader; a missing, odd or oversized file reads as no font.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& out) {
  try {
    const std::string bytes = Assets::ReadFile(path);
    out.assign(bytes.begin(), bytes.end());
  } catch (const AssetError&) {
    return false;
  }
  // An empty file counts as a failure too, so the baking code never gets a buffer without bytes.
  return !out.empty();
}

}  // namespace

struct FontAtlas::Impl {
  // stb keeps a pointer to the font file's bytes in here, so it is usable only while the library
  // holds them unchanged.
  stbtt_fontinfo info{};
  stbtt_packedchar chars[kCharCount]{};
  float scale = 1.0f;  // font units to pixels
  // In pixels at the baked size. Descent is negative below the baseline, which is why lineHeight
  // subtracts it.
  float ascent = 0, descent = 0, lineGap = 0;
};

// Reads one UTF-8 character and moves i past it; i must be below the size. At least one byte is
// consumed, so callers' loops end. The bytes C3 A9 give 3 << 6 | 0x29 = 0xE9. Malformed input
// gives 0xFFFD, which lies outside the baked range and is drawn as '?'.
std::uint32_t NextCodepoint(std::string_view s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // Drops the length marker from the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two or
  // three following bytes.
  std::uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so it is read again as the start of the next character.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

FontAtlas::FontAtlas() : impl_(std::make_unique<Impl>()) {}
FontAtlas::~FontAtlas() = default;

float FontAtlas::lineHeight() const { return impl_->ascent - impl_->descent + impl_->lineGap; }

// Measures up to the first newline, in baked pixels; the caller applies the scale.
float FontAtlas::MeasureLine(std::string_view text) const {
  float w = 0;
  for (size_t i = 0; i < text.size();) {
    std::uint32_t cp = NextCodepoint(text, i);
    if (cp == '\n') break;
    if (cp < kFirstChar || cp >= kFirstChar + kCharCount) cp = '?';
    w += impl_->chars[cp - kFirstChar].xadvance;
  }
  return w;
}

// Appends quads to out without clearing it and returns the widest line in screen pixels.
float FontAtlas::Layout(std::string_view text, const TextPlacement& where, std::vector<GlyphQuad>& out) const {
  const float s = where.scale;
  // Advances are in baked pixels, so the limit is converted to match: 200 screen pixels at scale
  // 0.5 allow 400.
  const float maxWidth = where.width / std::max(s, 1e-6f);
  // Break into lines: explicit newlines, then at spaces where a line would overflow the rect.
  struct Line {
    size_t begin, end;
    float width;
  };
  // Text beyond 64 lines is not drawn.
  Line lines[64];
  int lineCount = 0;
  size_t pos = 0;
  // Using <= gives a trailing newline its own empty last line.
  while (pos <= text.size() && lineCount < 64) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    size_t start = pos;
    while (true) {
      float w = 0;
      size_t i = start, lastSpace = std::string_view::npos;
      float widthAtSpace = 0;
      bool broke = false;
      while (i < end) {
        const size_t at = i;
        std::uint32_t cp = NextCodepoint(text, i);
        if (cp < kFirstChar || cp >= kFirstChar + kCharCount) cp = '?';
        const float adv = impl_->chars[cp - kFirstChar].xadvance;
        if (cp == ' ') {
          lastSpace = at;
          // Taken before the space is added, so a wrapped line is aligned by its visible text.
          widthAtSpace = w;
        }
        // Without an earlier space there is nowhere to break, so a single long word runs past the
        // rect. The half pixel absorbs rounding.
        if (where.wrap && maxWidth > 0 && w + adv > maxWidth + 0.5f && lastSpace != std::string_view::npos) {
          lines[lineCount++] = {start, lastSpace, widthAtSpace};
          start = lastSpace + 1;
          broke = true;
          break;
        }
        w += adv;
      }
      // Wrapping may have filled the array; this stops a write past its end.
      if (lineCount >= 64) break;
      if (!broke) {
        lines[lineCount++] = {start, end, w};
        break;
      }
    }
    pos = end + 1;
  }
  const float lineH = lineHeight() * s;
  const float total = lineH * static_cast<float>(lineCount);
  const float ascent = impl_->ascent * s;
  float top;
  if (where.vertical == 2) top = where.y + where.height;
  else if (where.vertical == 1) top = where.y + where.height * 0.5f + total * 0.5f;
  else top = where.y + total;
  // Centre the glyphs' visual body rather than the full line box for single lines: digits in a
  // score box then sit in the middle of their panel.
  if (where.vertical == 1 && lineCount > 0) top -= (lineH - (impl_->ascent - impl_->descent) * s) * 0.5f;

  float widest = 0;
  for (int li = 0; li < lineCount; ++li) {
    const Line& line = lines[li];
    const float lw = line.width * s;
    widest = std::max(widest, lw);
    float x = where.x;
    if (where.horizontal == 1) x += (where.width - lw) * 0.5f;
    else if (where.horizontal == 2) x += where.width - lw;
    // The first baseline sits one ascent below the top, and later lines a line height lower each:
    // with top 135, ascent 15 and height 20 they are at 120 and 100.
    const float baseline = top - ascent - lineH * static_cast<float>(li);
    float penX = 0, penY = 0;
    for (size_t i = line.begin; i < line.end;) {
      std::uint32_t cp = NextCodepoint(text, i);
      if (cp < kFirstChar || cp >= kFirstChar + kCharCount) cp = '?';
      stbtt_aligned_quad q;
      // Moves penX on by the advance; the final 0 keeps fractional positions, so the pen agrees
      // with the measured width.
      stbtt_GetPackedQuad(impl_->chars, width_, height_, static_cast<int>(cp) - kFirstChar, &penX, &penY, &q, 0);
      if (q.x1 > q.x0) {
        GlyphQuad g;
        // stb's y grows downward from the baseline, so y1 becomes the lower edge: y0 = -10 and y1
        // = 2 on baseline 120 span 118 to 130. The t coordinates swap likewise.
        g.min = {x + q.x0 * s, baseline - q.y1 * s};
        g.max = {x + q.x1 * s, baseline - q.y0 * s};
        g.uvMin = {q.s0, q.t1};
        g.uvMax = {q.s1, q.t0};
        out.push_back(g);
      }
    }
  }
  return widest;
}

FontLibrary::FontLibrary() = default;
FontLibrary::~FontLibrary() = default;

bool FontLibrary::Load(const std::string& regularPath, const std::string& boldPath) {
  // Both faces or neither: one failure clears both buffers.
  const bool ok = ReadFile(regularPath, regular_) && ReadFile(boldPath, bold_);
  if (!ok) {
    regular_.clear();
    bold_.clear();
  }
  return ok;
}

// Takes the first size that is at most half a pixel too small, so kBakedSizes must be in ascending
// order. Larger text uses kMaxBaked and is enlarged by the scale.
int FontLibrary::BakedSizeFor(float pixelSize) {
  for (const int size : kBakedSizes)
    if (pixelSize <= static_cast<float>(size) + 0.5f) return size;
  return kMaxBaked;
}

void FontLibrary::BakeAll() {
  float scale = 1.0f;
  for (const bool bold : {false, true})
    for (const int size : kBakedSizes) Get(bold, static_cast<float>(size), scale);
}

const FontAtlas* FontLibrary::Get(bool bold, float pixelSize, float& scale) {
  if (!loaded()) return nullptr;
  const int size = BakedSizeFor(pixelSize);
  scale = pixelSize / static_cast<float>(size);
  // keys_ and atlases_ run in parallel. The atlases are held by pointer, so a returned one stays
  // put when the vector grows.
  for (size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i].bold == bold && keys_[i].size == size) return atlases_[i].get();

  const std::vector<std::uint8_t>& ttf = bold ? bold_ : regular_;
  auto atlas = std::unique_ptr<FontAtlas>(new FontAtlas());
  FontAtlas::Impl& im = *atlas->impl_;
  if (!stbtt_InitFont(&im.info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) return nullptr;
  // Small glyphs get double horizontal resolution, where fractional positions show most; larger
  // ones save the space.
  const unsigned oversample = size <= 28 ? 2 : 1;
  // Doubles the square until the whole character range fits, starting each try from cleared
  // pixels.
  for (int side = 256; side <= 4096; side *= 2) {
    atlas->pixels_.assign(static_cast<size_t>(side) * side, 0);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, atlas->pixels_.data(), side, side, 0, 1, nullptr)) return nullptr;
    stbtt_PackSetOversampling(&pack, oversample, 1);
    const int ok = stbtt_PackFontRange(&pack, ttf.data(), 0, static_cast<float>(size), kFirstChar, kCharCount, im.chars);
    stbtt_PackEnd(&pack);
    if (ok) {
      atlas->width_ = atlas->height_ = side;
      break;
    }
  }
  // The width is set only by a try that fitted, so zero means even 4096 was too small.
  if (!atlas->width_) return nullptr;
  im.scale = stbtt_ScaleForPixelHeight(&im.info, static_cast<float>(size));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&im.info, &ascent, &descent, &gap);
  im.ascent = static_cast<float>(ascent) * im.scale;
  im.descent = static_cast<float>(descent) * im.scale;
  im.lineGap = static_cast<float>(gap) * im.scale;
  atlas->pixelHeight_ = static_cast<float>(size);
  // Added together and only after success, so a failed bake leaves the two lists in step.
  keys_.push_back({bold, size});
  atlases_.push_back(std::move(atlas));
  return atlases_.back().get();
}

}  // namespace eng::gl
