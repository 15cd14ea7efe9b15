// Picture decoding with its limits; stb_image reads the header and the pixels.
#include "platform/net/Picture.h"

#include <stb_image.h>

#include <limits>

namespace eng {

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
