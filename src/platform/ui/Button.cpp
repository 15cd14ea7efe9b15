/*
 * Pairs a pointer's press with its release through pressedBy_, then runs the listeners.
 */
#include "platform/ui/Button.h"

namespace eng {

void Button::Click() {
  if (!interactable_ || !isActiveAndEnabled()) return;
  onClick.Invoke();
}

void Button::OnPointerDown(const PointerEvent& e) {
  if (!interactable_) return;
  // A later press by another pointer takes over, so the first one's release is ignored.
  pressedBy_ = e.pointerId;
  onPointerDown.Invoke();
}

void Button::OnPointerUp(const PointerEvent& e, bool over) {
  if (pressedBy_ != e.pointerId) return;  // pressed while not interactable
  pressedBy_ = -1;
  if (isActiveAndEnabled()) onPointerUp.Invoke();
  // Click() checks the state again, since a release listener may have changed it.
  if (over) Click();
}

}  // namespace eng
