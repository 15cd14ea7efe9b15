// The rating prompt: asks the in-store review service for its review dialog when it starts. Errors end it quietly.
// Menus make it from the "InAppReview" template (MakeInAppReview).
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/device/InAppReview.h"

namespace eng {
class Runtime;
class SceneObject;
}  // namespace eng

class GooglePlayRate : public eng::Component {
 public:
  /// The review service's client, made when the prompt starts.
  std::unique_ptr<eng::ReviewManager> _reviewManager;

  void Start() override;

 private:
  eng::Routine RequestReview();
};

/// The "InAppReview" template: an object carrying the prompt (it is not removed afterwards).
eng::SceneObject& MakeInAppReview(eng::Runtime& runtime);
