/*
 * Runs the store review as one coroutine with two awaited steps, request and then launch, and
 * finishes without a dialog when the request reports an error.
 */
#include "services/GooglePlayRate.h"

#include "platform/core/Runtime.h"

void GooglePlayRate::Start() { StartCoroutine(RequestReview()); }

eng::Routine GooglePlayRate::RequestReview() {
  // Held in a member rather than a local, so the client stays reachable for as long as the
  // component lives.
  _reviewManager = std::make_unique<eng::ReviewManager>();
  auto request = _reviewManager->RequestReviewFlow();
  co_await eng::ReviewManager::Wait(request);
  if (!request->error.empty()) co_return;
  auto launch = _reviewManager->LaunchReviewFlow();
  co_await eng::ReviewManager::Wait(launch);
}

eng::SceneObject& MakeInAppReview(eng::Runtime& runtime) {
  eng::SceneObject* made = nullptr;
  runtime.Build([&] {
    made = &runtime.CreateObject("InAppReview");
    made->AddComponent<GooglePlayRate>();
  });
  return *made;
}
