/*
 * Turns a flag described as data into pixels, in two stages. Problem checks layout, stripes and
 * disc and returns an empty string for a usable design; Paint then wraps a copy of the design in a
 * texture whose callback runs PaintFlag. PaintFlag relies on what Problem has checked: at least
 * one stripe and weights above 0. ParseHexColor serves both stages, so a colour accepted by the
 * check also parses while painting.
 */
#include "data/FlagDesign.h"

#include <cmath>

#include "platform/ui/Texture.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Black stays in place when the text does not parse, because ParseHexColor leaves its output
// untouched on failure.
eng::Color ColorOf(std::string_view text) {
  eng::Color c = eng::Color::Black();
  ParseHexColor(text, c);
  return c;
}

}  // namespace

// Digits are collected in bytes and c is assigned only after every pair has parsed, so a bad digit
// near the end cannot leave half a colour. "#FF8000" gives 255, 128, 0 and keeps the preset alpha
// 255.
bool ParseHexColor(std::string_view text, eng::Color& c) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  int bytes[4] = {0, 0, 0, 255};
  for (size_t i = 1, b = 0; i < text.size(); i += 2, ++b) {
    const int hi = HexDigit(text[i]);
    const int lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes[b] = hi * 16 + lo;
  }
  c = eng::Color::FromBytes(static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
                            static_cast<std::uint8_t>(bytes[2]), static_cast<std::uint8_t>(bytes[3]));
  return true;
}

std::string FlagDesign::Problem() const {
  if (layout != "horizontal" && layout != "vertical") {
    return "layout: expected \"horizontal\" or \"vertical\", got \"" + layout + "\"";
  }
  if (stripes.empty()) return "stripes: a flag needs at least one stripe";
  // Painting walks the stripes for every pixel.
  if (stripes.size() > 16) return "stripes: " + std::to_string(stripes.size()) + " stripes, more than 16";
  eng::Color ignored;
  for (size_t i = 0; i < stripes.size(); ++i) {
    const std::string at = "stripes[" + std::to_string(i) + "]";
    if (!ParseHexColor(stripes[i].color, ignored)) {
      return at + ".color: expected \"#RRGGBB\", got \"" + stripes[i].color + "\"";
    }
    // The negated test also rejects NaN, which a plain <= 0 comparison would let through.
    if (!(stripes[i].weight > 0.0f)) return at + ".weight: must be above 0";
  }
  if (!disc.color.empty()) {
    if (!ParseHexColor(disc.color, ignored)) return "disc.color: expected \"#RRGGBB\", got \"" + disc.color + "\"";
    if (!(disc.radius > 0.0f)) return "disc.radius: must be above 0";
  }
  return {};
}

namespace {

void PaintFlag(const FlagDesign& design, eng::Texture2D& texture) {
  const std::vector<FlagStripe>& stripes = design.stripes;
  const FlagDisc& disc = design.disc;
  const int w = texture.width(), h = texture.height();
  float total = 0.0f;
  for (const FlagStripe& s : stripes) total += s.weight;
  const bool horizontal = design.layout == "horizontal";
  std::vector<eng::Color> colors;
  std::vector<float> ends;  // cumulative share where each stripe ends, from the top or the left
  float sum = 0.0f;
  for (const FlagStripe& s : stripes) {
    sum += s.weight;
    colors.push_back(ColorOf(s.color));
    // Weights 1, 2, 1 give ends 0.25, 0.75 and 1.
    ends.push_back(sum / total);
  }
  const bool hasDisc = !disc.color.empty();
  const eng::Color discColor = hasDisc ? ColorOf(disc.color) : eng::Color::Clear();
  const float cx = disc.x * static_cast<float>(w);
  const float cy = disc.y * static_cast<float>(h);
  // Scaling by the height on both axes keeps the disc round: at 96 x 64 a radius of 0.25 is 16
  // pixels.
  const float r = disc.radius * static_cast<float>(h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Stripes run from the top (rows count from the bottom) or from the left.
      const float share = horizontal ? (static_cast<float>(h - 1 - y) + 0.5f) / static_cast<float>(h)
                                     : (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
      // The search stops at the last stripe whatever its end is, so rounding in the sums cannot
      // index past colors.
      size_t stripe = 0;
      while (stripe + 1 < ends.size() && share > ends[stripe]) ++stripe;
      eng::Color c = colors[stripe];
      if (hasDisc) {
        const float dx = static_cast<float>(x) + 0.5f - cx;
        const float dy = static_cast<float>(y) + 0.5f - cy;
        if (dx * dx + dy * dy <= r * r) c = discColor;
      }
      texture.SetPixel(x, y, c);
    }
  }
}

}  // namespace

std::shared_ptr<eng::Texture2D> FlagDesign::Paint(int w, int h) const {
  return std::make_shared<eng::Texture2D>(w, h, [design = *this](eng::Texture2D& t) { PaintFlag(design, t); });
}
