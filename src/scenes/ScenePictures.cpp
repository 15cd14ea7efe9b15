// The cache of painted scene pictures.
#include "scenes/ScenePictures.h"

#include <cstdint>
#include <map>

#include "platform/ui/Texture.h"

namespace ScenePictures {
namespace {

struct Entry {
  std::shared_ptr<eng::Texture2D> texture;
  std::uint64_t version = 0;  // as handed out; another means the pixels were changed since
};

/// Process-wide rather than the runtime's: the simulator and the tests make a runtime per match, and every
/// one of them would paint the same pixels again. What it keeps is never written after painting (a changed
/// texture is replaced, not handed out), and like the runtime it is used from the main thread only.
std::map<std::string, Entry>& Cache() {
  static std::map<std::string, Entry> cache;
  return cache;
}

}  // namespace

std::shared_ptr<eng::Texture2D> Shared(const std::string& key, int w, int h,
                                       const std::function<void(eng::Texture2D&)>& paint) {
  const std::string at = key + "@" + std::to_string(w) + "x" + std::to_string(h);
  Entry& e = Cache()[at];
  if (!e.texture || e.texture->version() != e.version) {
    e.texture = std::make_shared<eng::Texture2D>(w, h, paint);
    e.texture->name = key;
    e.version = e.texture->version();
  }
  return e.texture;
}

}  // namespace ScenePictures
