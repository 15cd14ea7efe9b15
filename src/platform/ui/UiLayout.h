// Page layouts as content: a JSON file under assets/ui/ describes a tree of named UI objects (rect with anchors,
// image, text, button, slider), and one builder makes the objects. Components then find their children by path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {

class RectTransform;
class Runtime;
class SceneObject;
class Transform;

/// Where a rect sits: anchors, pivot, offset of the pivot and size (reference pixels).
struct UiRectDef {
  glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, pos{0.0f}, size{100.0f};
  void ApplyTo(RectTransform& rect) const;
};

/// Keeps a layout's root sized for the screen: sizes are written for a screen whose short side is `reference`
/// pixels, and the root scales them to the real short side. On a change of orientation it puts every element
/// that carries a portrait rect into the rect of the new orientation.
class UiScaler final : public Component {
 public:
  struct Variant {
    Ref<RectTransform> rect;
    UiRectDef landscape, portrait;
  };
  /// Short side in reference pixels (default 720); 0 for a layout built inside a scaled one (orientation only).
  float reference = 720.0f;
  std::vector<Variant> variants;

  /// Scale of one reference pixel on the current screen.
  float scale() const { return scale_; }
  /// Applies the screen's size and orientation at once (called every frame; cheap when nothing changed).
  void Refresh();

  void Awake() override { Refresh(); }
  void LateUpdate() override { Refresh(); }

 private:
  int width_ = 0, height_ = 0;
  float scale_ = 1.0f;
  int orientation_ = -1;
};

/// Limits on what a layout file may hold; beyond them it is refused with one line naming the file and place.
struct UiLayoutLimits {
  std::size_t maxBytes = 512 * 1024;
  int maxDepth = 24;
  int maxNodes = 4000;
  int maxRepeat = 64;
  std::size_t maxText = 512;
  float maxCoordinate = 100000.0f;
};

class UiLayout {
 public:
  /// Builds assets/<relativePath> (e.g. "ui/menu.json") under parent (null: at the top of the scene) and returns
  /// the root object. Throws AssetError "<file>: line L, column C: <path>: <problem>" on a missing or bad file.
  static SceneObject& Build(Runtime& rt, std::string_view relativePath, Transform* parent,
                            const UiLayoutLimits& limits = {});
  /// The same from a text; file names it in errors.
  static SceneObject& BuildFromText(Runtime& rt, std::string_view text, const std::string& file, Transform* parent,
                                    const UiLayoutLimits& limits = {});

  /// The descendant at a path of names ("Pages/Store/buttonClose"), active or not; null when absent.
  static SceneObject* Find(const SceneObject& root, std::string_view path);
  /// Component T on the descendant at path, or null.
  template <class T>
  static T* Get(const SceneObject& root, std::string_view path) {
    SceneObject* o = Find(root, path);
    return o ? o->template GetComponent<T>() : nullptr;
  }
};

}  // namespace eng
