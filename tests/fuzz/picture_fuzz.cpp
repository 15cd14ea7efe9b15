// A downloaded picture through the decoder and its limits: a texture within them, or a reason.
#include <cstdlib>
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
  auto texture = eng::DecodePicture(bytes, error, limits);
  // The same bytes kept at a slot's size: the scaled-down picture fits and is whole.
  limits.fitWidth = 7;
  limits.fitHeight = 5;
  auto fitted = eng::DecodePicture(bytes, error, limits);
  if (!texture != !fitted) std::abort();
  if (fitted && (fitted->width() > 7 || fitted->height() > 5 ||
                 fitted->rgba().size() != static_cast<size_t>(fitted->width()) * fitted->height() * 4))
    std::abort();
}
