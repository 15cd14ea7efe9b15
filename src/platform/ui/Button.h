// A UI button: click listeners, press and release listeners, and an interactable flag.
// A click fires when a pointer goes down and up over the button while it is the topmost element there.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Event.h"
#include "platform/ui/PointerHandler.h"

namespace eng {

class Button final : public Component, public PointerHandler {
 public:
  /// Runs on a click (pointer down and up over the button, or Click()).
  Event0 onClick;
  /// Runs when a pointer goes down over the interactable button.
  Event0 onPointerDown;
  /// Runs when the pointer that pressed the button goes up, wherever it is.
  Event0 onPointerUp;

  bool interactable() const { return interactable_; }
  /// A non-interactable button still catches the pointer but never clicks.
  void SetInteractable(bool on) { interactable_ = on; }
  /// True while a pointer holds the button down.
  bool pressed() const { return pressedBy_ >= 0; }

  /// Runs the click listeners if the button is interactable, enabled and on an active object.
  void Click();

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e, bool over) override;
  void OnDisable() override { pressedBy_ = -1; }

 private:
  bool interactable_ = true;
  int pressedBy_ = -1;
};

}  // namespace eng
