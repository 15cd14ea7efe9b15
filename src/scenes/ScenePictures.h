// Pictures the scene builders paint from their own code alone (the crowd, the HUD's shapes): the same pixels
// in every scene of the process, so each is painted at most once, and only when something reads its pixels.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace eng {
class Texture2D;
}

namespace ScenePictures {

/// The w x h texture `paint` makes, shared by every scene under `key`. The key names what the pixels come
/// from: one key, one painter and size. Painting waits for the first read of the pixels (a headless run
/// never reads them). A texture someone painted over since is theirs: the next caller gets a fresh one.
std::shared_ptr<eng::Texture2D> Shared(const std::string& key, int w, int h,
                                       const std::function<void(eng::Texture2D&)>& paint);

}  // namespace ScenePictures
