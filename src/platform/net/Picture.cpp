// Picture decoding with its limits; stb_image reads the header and the pixels.
#include "platform/net/Picture.h"

#include <stb_image.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace eng {
namespace {

/// The size in a PNG's header chunk, when the bytes start like a PNG.
bool PngHeaderSize(const std::vector<std::uint8_t>& b, int& w, int& h) {
  static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), b.begin())) return false;
  if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return false;
  auto be32 = [&](size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
  };
  const std::uint32_t pw = be32(16), ph = be32(20);
  if (pw == 0 || ph == 0 || pw > 0x7fffffffu || ph > 0x7fffffffu) return false;
  w = static_cast<int>(pw);
  h = static_cast<int>(ph);
  return true;
}

/// Walks a JPEG's segments: false (with the reason) when one is cut short or a scan uses a Huffman table that
/// no segment before it defined. The decoder would read such a table from uninitialised memory.
bool JpegTablesDefined(const std::vector<std::uint8_t>& b, std::string& error) {
  const size_t n = b.size();
  if (n < 2 || b[0] != 0xFF || b[1] != 0xD8) return true;  // not a JPEG
  bool dc[4] = {}, ac[4] = {};
  size_t i = 2;
  while (i + 1 < n) {
    if (b[i] != 0xFF) {
      error = "damaged JPEG (no segment at byte " + std::to_string(i) + ")";
      return false;
    }
    const std::uint8_t m = b[i + 1];
    if (m == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
      i += 2;
      continue;
    }
    if (m == 0xD9) return true;
    if (i + 4 > n) break;
    const size_t length = (size_t{b[i + 2]} << 8) | b[i + 3];
    const size_t end = i + 2 + length;
    if (length < 2 || end > n) break;
    if (m == 0xC4) {
      for (size_t p = i + 4; p < end;) {
        const int tableClass = b[p] >> 4, id = b[p] & 15;
        if (tableClass > 1 || id > 3 || p + 17 > end) {
          error = "damaged JPEG (Huffman table at byte " + std::to_string(p) + ")";
          return false;
        }
        size_t symbols = 0;
        for (int k = 1; k <= 16; ++k) symbols += b[p + k];
        (tableClass == 0 ? dc : ac)[id] = true;
        p += 17 + symbols;
      }
    } else if (m == 0xDA) {
      const size_t components = i + 4 < n ? b[i + 4] : 0;
      if (length < 6 + 2 * components) break;
      const size_t tail = i + 5 + 2 * components;  // Ss, Se, Ah/Al
      const int ss = b[tail], se = b[tail + 1], ah = b[tail + 2] >> 4;
      for (size_t c = 0; c < components; ++c) {
        const int td = b[i + 6 + 2 * c] >> 4, ta = b[i + 6 + 2 * c] & 15;
        const bool usesDc = ss == 0 && ah == 0, usesAc = se > 0;
        if ((usesDc && (td > 3 || !dc[td])) || (usesAc && (ta > 3 || !ac[ta]))) {
          error = "damaged JPEG (a scan uses a Huffman table it never defined)";
          return false;
        }
      }
      // Skip the coded data: it ends at the first marker that is neither a stuffed zero nor a restart.
      size_t p = end;
      while (p + 1 < n && !(b[p] == 0xFF && b[p + 1] != 0 && !(b[p + 1] >= 0xD0 && b[p + 1] <= 0xD7))) ++p;
      i = p;
      continue;
    }
    i = end;
  }
  if (i + 1 >= n) return true;  // the decoder reports a picture that simply ends early
  error = "damaged JPEG (segment at byte " + std::to_string(i) + " is cut short)";
  return false;
}

}  // namespace

std::shared_ptr<Texture2D> DecodePicture(const std::vector<std::uint8_t>& bytes, std::string& error,
                                         const PictureLimits& limits) {
  error.clear();
  if (bytes.empty()) {
    error = "empty picture";
    return nullptr;
  }
  if (bytes.size() > limits.maxBytes || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    error = "picture of " + std::to_string(bytes.size()) + " bytes exceeds " + std::to_string(limits.maxBytes);
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels)) {
    const char* why = stbi_failure_reason();
    // The reader refuses a PNG whose header claims more pixels than it could ever hold without saying so.
    if (PngHeaderSize(bytes, w, h))
      error = "picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels exceeds " +
              std::to_string(limits.maxWidth) + " x " + std::to_string(limits.maxHeight);
    else
      error = std::string("not a readable picture (") + (why ? why : "unknown") + ")";
    return nullptr;
  }
  if (w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight) {
    error = "picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels exceeds " +
            std::to_string(limits.maxWidth) + " x " + std::to_string(limits.maxHeight);
    return nullptr;
  }
  if (!JpegTablesDefined(bytes, error)) return nullptr;
  int dw = 0, dh = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &dw, &dh, &channels, 4);
  if (!pixels || dw != w || dh != h) {
    const char* why = stbi_failure_reason();
    error = std::string("not a readable picture (") + (pixels ? "its size changed" : why ? why : "unknown") + ")";
    stbi_image_free(pixels);
    return nullptr;
  }
  const auto [ow, oh] = FitSize(w, h, limits.fitWidth, limits.fitHeight);
  const size_t row = static_cast<size_t>(ow) * 4;
  std::vector<std::uint8_t> rgba(row * static_cast<size_t>(oh));
  if (ow != w || oh != h) {
    if (!stbir_resize_uint8(pixels, w, h, 0, rgba.data(), ow, oh, 0, 4)) {
      stbi_image_free(pixels);
      error = "cannot scale the picture down to " + std::to_string(ow) + " x " + std::to_string(oh);
      return nullptr;
    }
    // Encoded images store the top row first; textures keep the bottom row first.
    std::vector<std::uint8_t> swap(row);
    for (int y = 0; y < oh / 2; ++y) {
      std::uint8_t* a = &rgba[static_cast<size_t>(y) * row];
      std::uint8_t* b = &rgba[static_cast<size_t>(oh - 1 - y) * row];
      std::memcpy(swap.data(), a, row);
      std::memcpy(a, b, row);
      std::memcpy(b, swap.data(), row);
    }
  } else {
    for (int y = 0; y < h; ++y)
      std::memcpy(&rgba[static_cast<size_t>(h - 1 - y) * row], pixels + static_cast<size_t>(y) * row, row);
  }
  stbi_image_free(pixels);
  return std::make_shared<Texture2D>(ow, oh, std::move(rgba));
}

std::pair<int, int> FitSize(int w, int h, int fitWidth, int fitHeight) {
  if (fitWidth <= 0 || fitHeight <= 0 || (w <= fitWidth && h <= fitHeight)) return {w, h};
  const double scale = std::min(static_cast<double>(fitWidth) / w, static_cast<double>(fitHeight) / h);
  return {std::clamp(static_cast<int>(std::lround(w * scale)), 1, fitWidth),
          std::clamp(static_cast<int>(std::lround(h * scale)), 1, fitHeight)};
}

}  // namespace eng
