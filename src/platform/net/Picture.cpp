// Picture decoding with its limits; stb_image reads the header and the pixels.
#include "platform/net/Picture.h"

#include <stb_image.h>

#include <algorithm>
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
  auto texture = Texture2D::LoadImage(bytes);
  if (!texture || texture->width() != w || texture->height() != h) {
    error = "not a readable picture";
    return nullptr;
  }
  return texture;
}

}  // namespace eng
