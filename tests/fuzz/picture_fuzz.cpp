// A downloaded picture through the decoder and its limits: a texture within them, or a reason.
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "platform/core/Log.h"
#include "platform/net/Picture.h"

SOCCER_FUZZ_TARGET(picture) {
  eng::LogCapture quiet;
  const std::vector<std::uint8_t> bytes(input.begin(), input.end());
  eng::PictureLimits limits;
  limits.maxWidth = 512;  // small pictures keep each run quick; the limit check is what is under test
  limits.maxHeight = 512;
  std::string error;
  eng::DecodePicture(bytes, error, limits);
}
