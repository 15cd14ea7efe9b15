// Downloaded pictures (JPEG, PNG) decoded from memory into textures, within a size limit checked before decoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Texture.h"

namespace eng {

struct PictureLimits {
  int maxWidth = 4096;               // pixels
  int maxHeight = 4096;              // pixels
  std::size_t maxBytes = 8u << 20;   // encoded bytes
};

/// The decoded picture, or null with the reason in `error` (too many bytes, too large, not a picture).
/// The header is read first, so a picture claiming a huge size is refused without decoding a pixel.
std::shared_ptr<Texture2D> DecodePicture(const std::vector<std::uint8_t>& bytes, std::string& error,
                                         const PictureLimits& limits = {});

}  // namespace eng
