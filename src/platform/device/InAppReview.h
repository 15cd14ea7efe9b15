// The in-store review service: request the review information, then launch the review flow; both end later,
// and a routine waits for them. The flow is shown by a presenter (the game's own small dialog on the desktop);
// without one it ends at once. Requests and launches are counted for tests. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Routine.h"

namespace eng {

/// One asynchronous step of the review service.
struct ReviewOperation {
  bool isDone = false;
  /// Empty when the step succeeded.
  std::string error;
};

class ReviewManager {
 public:
  /// Asks for the review information (ends at once, with the configured error if any).
  std::shared_ptr<ReviewOperation> RequestReviewFlow();
  /// Shows the review flow; ends when the presenter says the user is done.
  std::shared_ptr<ReviewOperation> LaunchReviewFlow();

  /// The routine wait for an operation.
  static WaitUntil Wait(std::shared_ptr<ReviewOperation> operation);

  /// Makes every information request fail with this text (empty: succeed). For tests.
  static void SetRequestError(std::string error);
  /// Shows the flow and calls done once the user closed it.
  static void SetPresenter(std::function<void(std::function<void()> done)> present);
  static int requests();
  static int launches();
  static void ResetCounts();
};

}  // namespace eng
