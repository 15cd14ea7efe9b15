// Private to the window frontends (desktop and web): fonts baked with stb_truetype into coverage atlases, one per face and
// pixel size, and the layout of UI texts into glyph quads (alignment, line breaks, word wrap).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace eng::gl {

/// One glyph to draw: a screen rectangle (pixels, y up) and its texture coordinates in the atlas.
struct GlyphQuad {
  glm::vec2 min{0.0f}, max{0.0f};
  glm::vec2 uvMin{0.0f}, uvMax{0.0f};
};

/// Where a text block sits in its rect: 0 left/bottom, 1 centre, 2 right/top.
struct TextPlacement {
  float x = 0, y = 0, width = 0, height = 0;  // the rect, pixels, origin bottom-left
  int horizontal = 1;
  int vertical = 1;
  float scale = 1.0f;                         // quads are scaled by this (sizes above the baked one)
  bool wrap = true;                           // break lines at spaces to fit the width
};

/// A face baked at one pixel height: coverage pixels (rows from the top) and metrics.
class FontAtlas {
 public:
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  /// One byte of coverage per pixel, the first row at the top of the atlas (v = 0).
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  float pixelHeight() const { return pixelHeight_; }
  /// Distance from one baseline to the next, pixels at scale 1.
  float lineHeight() const;

  /// Appends the quads of text laid out in the rect; returns the width of the widest line (pixels).
  float Layout(std::string_view utf8, const TextPlacement& where, std::vector<GlyphQuad>& out) const;
  /// The advance width of a single line (no wrapping), pixels at scale 1.
  float MeasureLine(std::string_view utf8) const;

 private:
  friend class FontLibrary;
  struct Impl;
  FontAtlas();
  std::unique_ptr<Impl> impl_;
  std::vector<std::uint8_t> pixels_;
  int width_ = 0, height_ = 0;
  float pixelHeight_ = 0;
};

/// The regular and bold faces, baked on first use at a few fixed sizes; a text is drawn from the smallest baked
/// size at least as big as it and scaled down (sizes above the largest are scaled up), so a caption that grows
/// frame by frame reuses the same few atlases.
class FontLibrary {
 public:
  static constexpr int kBakedSizes[] = {14, 20, 28, 40, 56, 80, 112, 160};
  static constexpr int kMaxBaked = 160;

  /// The baked size a text of pixelSize is drawn from.
  static int BakedSizeFor(float pixelSize);

  FontLibrary();
  ~FontLibrary();
  /// Reads the two font files; false (and nothing drawn) when either is missing or unreadable.
  bool Load(const std::string& regularPath, const std::string& boldPath);
  bool loaded() const { return !regular_.empty() && !bold_.empty(); }

  /// Bakes every size of both faces now (so drawing never bakes, and memory stays flat while texts grow).
  void BakeAll();
  /// The atlas for the face nearest the pixel size, and the scale to apply to its quads.
  const FontAtlas* Get(bool bold, float pixelSize, float& scale);
  /// Atlases baked so far (each gets one GL texture).
  const std::vector<std::unique_ptr<FontAtlas>>& atlases() const { return atlases_; }

 private:
  struct Key {
    bool bold;
    int size;
  };
  std::vector<std::uint8_t> regular_, bold_;
  std::vector<Key> keys_;
  std::vector<std::unique_ptr<FontAtlas>> atlases_;
};

/// Decodes the next UTF-8 code point from text at i (advancing i); malformed bytes read as U+FFFD.
std::uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace eng::gl
