// Downloaded pictures (JPEG, PNG) decoded from memory into textures, within a size limit checked before decoding,
// and scaled down to the size they are shown at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Texture.h"

namespace eng {

struct PictureLimits {
  int maxWidth = 4096;               // pixels of the picture as sent; a larger one is refused
  int maxHeight = 4096;              // pixels
  std::size_t maxBytes = 8u << 20;   // encoded bytes
  int fitWidth = 0;                  // pixels kept: a larger picture is scaled down, its shape kept, to fit
  int fitHeight = 0;                 // fitWidth x fitHeight; 0 keeps every picture at its own size
};

/// The decoded picture (scaled down to the fit), or null with the reason in `error` (too many bytes, too large,
/// not a picture). The header is read first, so a picture claiming a huge size is refused without decoding a
/// pixel. Writes no log line and touches nothing shared, so any thread may call it.
std::shared_ptr<Texture2D> DecodePicture(const std::vector<std::uint8_t>& bytes, std::string& error,
                                         const PictureLimits& limits = {});

/// The size w x h takes within fitWidth x fitHeight, its shape kept (at least 1 pixel a side); w x h itself when
/// it fits already or the fit is 0.
std::pair<int, int> FitSize(int w, int h, int fitWidth, int fitHeight);

}  // namespace eng
