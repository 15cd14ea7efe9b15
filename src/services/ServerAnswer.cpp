/*
 * Builds size-capped form posts and clips each answer before it is logged.
 */
#include "services/ServerAnswer.h"

#include <algorithm>

namespace server_answer {

std::shared_ptr<eng::WebRequest> Post(const std::string& address,
                                      std::vector<std::pair<std::string, std::string>> form, std::size_t maxBytes) {
  // The caller can only lower the configured cap: with 1000 in the settings, passing 5000 still
  // gives 1000.
  eng::WebLimits limits = eng::WebLimits::FromSettings();
  limits.maxBytes = std::min(limits.maxBytes, maxBytes);
  return eng::WebRequest::Post(address, std::move(form), limits);
}

std::string Clip(const std::string& answer) { return eng::LogSafe(answer, 300); }

void LogResponse(const std::string& answer) { eng::Log("Response:" + Clip(answer)); }

}  // namespace server_answer
