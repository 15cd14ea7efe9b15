// The share sheet and its record.
#include "platform/device/NativeShare.h"

#include "platform/core/Log.h"

namespace eng {
namespace {
// Records and logs each share, then returns the backend's line for the user, or an empty string
// when no backend is set.
std::vector<ShareRequest>& Record() {
  static std::vector<ShareRequest> shared;
  return shared;
}
std::function<std::string(const ShareRequest&)>& Backend() {
  static std::function<std::string(const ShareRequest&)> backend;
  return backend;
}
}  // namespace

std::string NativeShare::Share(std::string_view subject, std::string_view text) {
  ShareRequest r{std::string(subject), std::string(text)};
  // Stored before the backend is called, so the record does not depend on how the share turns out.
  Record().push_back(r);
  Log("Share: " + r.subject);
  return Backend() ? Backend()(r) : std::string();
}

const std::vector<ShareRequest>& NativeShare::Shared() { return Record(); }
void NativeShare::ClearShared() { Record().clear(); }
void NativeShare::SetBackend(std::function<std::string(const ShareRequest&)> share) { Backend() = std::move(share); }

}  // namespace eng
