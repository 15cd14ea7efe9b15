// Animator controller assets.
#include "fuzz/FuzzTarget.h"
#include "platform/anim/AnimatorController.h"

// Parses the input, then asks for the clip info of each state by index; only
// AnimatorControllerError is caught.
SOCCER_FUZZ_TARGET(animator) {
  try {
    const auto controller = eng::AnimatorController::Parse(input, "fuzz/controller.json");
    for (std::size_t i = 0; i < controller->states().size(); ++i) controller->ClipInfo(static_cast<int>(i));
  } catch (const eng::AnimatorControllerError&) {
  }
}
