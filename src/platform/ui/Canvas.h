// The root of a UI tree: its area is the whole screen in pixels, drawn over the 3D view.
// Canvases draw in sort order (then creation order); the last drawn element is the topmost for the pointer.
#pragma once

#include "platform/core/Component.h"

namespace eng {

class Canvas final : public Component {
 public:
  /// Higher sort orders draw later (on top); equal orders keep creation order.
  int sortOrder() const { return sortOrder_; }
  void SetSortOrder(int order) { sortOrder_ = order; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  int sortOrder_ = 0;
};

}  // namespace eng
