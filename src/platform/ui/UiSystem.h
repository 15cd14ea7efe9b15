// The UI service: the canvases, the draw order of visible elements, and pointer hit testing for buttons and sliders.
// The input system hands it every pointer event as it applies it; the renderer reads DrawList() each frame.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/core/System.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"

namespace eng {

class Canvas;
class Component;
class Graphic;
class SceneObject;

/// One visible UI element, in draw order.
struct UiDrawItem {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  Rect rect;                // on the screen, pixels
  glm::vec2 scale{1.0f};    // accumulated scale (texts scale their font by it)
  float rotation = 0.0f;    // degrees about the pivot, counter-clockwise (sum of the local z rotations)
  glm::vec2 pivot{0.5f};
};

/// What lies topmost under a screen point.
struct UiHit {
  Component* element = nullptr;    // the graphic (or handler without a graphic) that was hit; null: nothing
  PointerHandler* handler = nullptr;  // its nearest live handler on the object or an ancestor; null: none
  Component* handlerComponent = nullptr;
};

class UiSystem : public System {
 public:
  explicit UiSystem(Runtime& runtime);
  ~UiSystem() override;

  /// Visible graphics in draw order: canvases by sort order then creation; in a canvas, parents before children,
  /// siblings in the order they were attached (creation order). Rebuilt on each call; valid until the next.
  const std::vector<UiDrawItem>& DrawList();
  /// The topmost pointer target under a screen point (graphics with raycastTarget, and handlers that have no
  /// graphic of their own, which catch the pointer with their rect). Leaves DrawList's list to its next call.
  UiHit Raycast(glm::vec2 screenPoint);

  /// Called by the input system for each pointer event it applies.
  void PointerDown(int pointerId, glm::vec2 position);
  void PointerMove(int pointerId, glm::vec2 position);
  void PointerUp(int pointerId, glm::vec2 position);
  /// The component holding a pointer (pressed on it), or null.
  Component* PointerOwner(int pointerId) const;

  // Used by Canvas.
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);

 private:
  struct Press {
    int pointerId = -1;
    Ref<Component> handler;
    PointerHandler* handlerInterface = nullptr;  // the handler's PointerHandler side; valid while handler lives
    glm::vec2 pressPosition{0.0f};
  };
  struct HitItem {
    Component* element = nullptr;
    Rect rect;
  };
  /// Collects the hit rects, and with draw the draw list too (a hit test needs no draw list).
  void Rebuild(bool draw);
  void Visit(SceneObject& object, Canvas& canvas, const UiFrame& parentFrame, int depth, float rotation, bool draw);
  Press* FindPress(int pointerId);

  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> sorted_;
  std::vector<UiDrawItem> draw_;
  std::vector<HitItem> hits_;
  std::vector<Press> presses_;
};

}  // namespace eng
