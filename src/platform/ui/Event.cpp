// Reporting of listener failures: the owner's object name leads the line, as for engine hooks.
#include "platform/ui/Event.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace eng::detail {

void ReportListenerError(Component* owner, const char* what) {
  std::string text = owner ? owner->gameObject().name() : std::string("UI event");
  text += " (listener): ";
  text += what;
  LogError(text);
}

}  // namespace eng::detail
