// Reporting of listener failures: the owner's object name leads the line, as for engine hooks.
#include "platform/ui/Event.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"

namespace eng::detail {

void ReportListenerError(Component* owner, const char* what) {
  std::string text = owner ? owner->gameObject().name() : std::string("UI event");
  text += " (listener): ";
  text += what;
  LogError(text);
}

DispatchScope::DispatchScope() : runtime_(Runtime::HasCurrent() ? &Runtime::Current() : nullptr) {
  if (runtime_) runtime_->BeginDispatch();
}

DispatchScope::~DispatchScope() {
  if (!runtime_) return;
  try {
    runtime_->EndDispatch();
  } catch (const std::exception& e) {  // a scene builder that failed; a destructor must not throw
    LogError(std::string("scene load after a UI event: ") + e.what());
  }
}

}  // namespace eng::detail
