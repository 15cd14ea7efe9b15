/*
 * Keeps a canvas registered with the UiSystem while it is enabled.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Runtime.h"
#include "platform/ui/UiSystem.h"

namespace eng {

void Canvas::OnEnable() { runtime().Get<UiSystem>().Register(*this); }

void Canvas::OnDisable() {
  // Find may return null, and then there is nothing to unregister from.
  if (auto* ui = runtime().Find<UiSystem>()) ui->Unregister(*this);
}

}  // namespace eng
