// The in-store review service.
#include "platform/device/InAppReview.h"

namespace eng {
namespace {
// Hands out shared operations whose isDone flag is polled through Wait. A request is already done
// when returned, and so is a launch without a presenter; otherwise the presenter's callback ends
// it. The error text, presenter and counters are shared by all ReviewManager objects.
std::string& RequestError() {
  static std::string error;
  return error;
}
std::function<void(std::function<void()>)>& Presenter() {
  static std::function<void(std::function<void()>)> present;
  return present;
}
int requestCount = 0;
int launchCount = 0;
}  // namespace

std::shared_ptr<ReviewOperation> ReviewManager::RequestReviewFlow() {
  ++requestCount;
  auto op = std::make_shared<ReviewOperation>();
  op->error = RequestError();
  op->isDone = true;
  return op;
}

std::shared_ptr<ReviewOperation> ReviewManager::LaunchReviewFlow() {
  ++launchCount;
  auto op = std::make_shared<ReviewOperation>();
  if (!Presenter()) {
    op->isDone = true;
    return op;
  }
  // The callback holds the operation weakly, so a presenter that keeps it does not keep the
  // operation alive, and a late call does nothing.
  std::weak_ptr<ReviewOperation> weak = op;
  Presenter()([weak] {
    if (auto o = weak.lock()) o->isDone = true;
  });
  return op;
}

WaitUntil ReviewManager::Wait(std::shared_ptr<ReviewOperation> operation) {
  // The captured pointer keeps the operation alive during the wait; a null one counts as done.
  return WaitUntil{[operation] { return !operation || operation->isDone; }, true};
}

void ReviewManager::SetRequestError(std::string error) { RequestError() = std::move(error); }
void ReviewManager::SetPresenter(std::function<void(std::function<void()>)> present) {
  Presenter() = std::move(present);
}
int ReviewManager::requests() { return requestCount; }
int ReviewManager::launches() { return launchCount; }
void ReviewManager::ResetCounts() { requestCount = launchCount = 0; }

}  // namespace eng
