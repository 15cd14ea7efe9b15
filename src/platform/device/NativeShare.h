// The share sheet: a subject and a text handed to the device. On the desktop the text goes to the clipboard.
// Every share is recorded for tests. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct ShareRequest {
  std::string subject;
  std::string text;
};

class NativeShare {
 public:
  /// Shares the text. Returns a line to tell the user what happened ("Link copied to the clipboard"), or empty
  /// when the device showed its own sheet or no backend is set.
  static std::string Share(std::string_view subject, std::string_view text);
  static const std::vector<ShareRequest>& Shared();
  static void ClearShared();
  /// The device's share call; it returns the line for the user (desktop: copies to the clipboard).
  static void SetBackend(std::function<std::string(const ShareRequest&)> share);
};

}  // namespace eng
