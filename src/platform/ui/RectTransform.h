// The screen area of a UI element: size, anchors and pivot, placed by the object's Transform within its parent's area.
// Pixels, origin bottom-left, y up; the parent area is the nearest ancestor RectTransform, or the screen under a Canvas.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Rect.h"

namespace eng {

/// Where an element lies on the screen: the lower-left corner of its rect, its size before scaling, and the
/// product of the scales down to it (its rect on the screen is size x scale).
struct UiFrame {
  glm::vec2 origin{0.0f};
  glm::vec2 size{0.0f};
  glm::vec2 scale{1.0f};
};

/// Placement: the pivot sits at the object's Transform localPosition (x, y pixels) from the anchor point in the
/// parent rect; the element's own scale (localScale x, y) scales the rect about the pivot, and a parent's scale
/// scales its children's offsets and sizes too. With anchorMin != anchorMax the rect stretches with its parent:
/// size = (anchorMax - anchorMin) x parent size + sizeDelta, as in the usual UI engines.
class RectTransform final : public Component {
 public:
  /// Size in pixels before scaling (the extra size over the anchor span when the anchors stretch).
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  glm::vec2 size() const { return sizeDelta_; }
  void SetSizeDelta(glm::vec2 size) { Edit(sizeDelta_, size); }
  void SetSize(glm::vec2 size) { Edit(sizeDelta_, size); }
  void SetSize(float width, float height) { Edit(sizeDelta_, {width, height}); }

  /// The anchor point, 0..1 of the parent rect (default the centre); sets both anchorMin and anchorMax.
  glm::vec2 anchor() const { return anchorMin_; }
  void SetAnchor(glm::vec2 anchor) { SetAnchors(anchor, anchor); }
  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  /// Stretching anchors (e.g. (0,0) and (1,1) with a zero sizeDelta fills the parent).
  void SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    ++version_;
  }

  /// The point of the rect that the position places, 0..1 of the rect (default the centre).
  glm::vec2 pivot() const { return pivot_; }
  void SetPivot(glm::vec2 pivot) { Edit(pivot_, pivot); }

  /// Offset of the pivot from the anchor point in pixels (the Transform's localPosition x, y).
  glm::vec2 anchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 position);

  /// The rect on the screen in pixels, after every scale down to this element.
  Rect ScreenRect() const;
  bool Contains(glm::vec2 screenPoint) const { return ScreenRect().Contains(screenPoint); }
  /// Origin, unscaled size and accumulated scale of this element on the screen. Remembered: it is worked out
  /// again only after a change to the screen, to the placement of this element or of one above it, or to the
  /// components of any object.
  UiFrame Frame() const;
  /// The same, given the frame of the parent area (saves walking up the hierarchy).
  UiFrame FrameIn(const UiFrame& parent) const;
  /// The screen rect of a frame (size x scale, made positive for mirrored elements).
  static Rect RectOf(const UiFrame& frame);

  /// The frame children of the object are placed in: the screen for a Canvas object, else the element's own.
  static UiFrame ParentFrameOf(const SceneObject& object);
  /// The whole screen as a frame.
  static UiFrame ScreenFrame();

  /// Counts the writes of the size, anchors and pivot: while it stays the same, so do they (the position and
  /// scale are the Transform's, counted by its version).
  std::uint32_t version() const { return version_; }

 private:
  void Edit(glm::vec2& field, glm::vec2 value) {
    field = value;
    ++version_;
  }
  /// Frame() worked out afresh.
  UiFrame FrameNow() const;
  /// Remembers frame with what it was worked out from.
  void Remember(const UiFrame& frame) const;
  bool Remembered() const;

  // The last Frame() and what it depends on: the screen, the components of every object (which of them carry
  // a Canvas or a RectTransform), and each transform from this element's up to the one whose parent frame is
  // the screen, with its version and its RectTransform's. A longer chain is not remembered.
  static constexpr int kRememberedDepth = 8;
  struct Link {
    const Transform* transform;
    std::uint32_t transformVersion;
    const RectTransform* rect;
    std::uint32_t rectVersion;
  };
  struct RememberedFrame {
    UiFrame frame;
    std::uint64_t componentSetVersion = 0;
    int screenWidth = 0, screenHeight = 0;
    int depth = 0;  // 0: nothing remembered
    Link links[kRememberedDepth];
  };
  mutable RememberedFrame remembered_;
  /// Frame() of an element known to carry no Canvas.
  UiFrame PlacedFrame() const;
  /// The element's frame within the parent frame p (FrameIn without the Canvas check).
  UiFrame Place(const UiFrame& p) const;

  glm::vec2 sizeDelta_{100.0f, 100.0f};
  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  std::uint32_t version_ = 0;
};

}  // namespace eng
