// Application identity, opened addresses and the quit request.
#include "platform/device/Application.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/WebRequest.h"

namespace eng {
namespace {
// Reads the application's identity from the settings on each call, and keeps the opened addresses,
// the browser callback and the quit flag for the whole process. An address passes the check in
// OpenURL, is recorded and logged, and then goes to the backend if one is set. Quit just raises a
// flag, which stays up until ClearQuit.
std::vector<std::string>& Opened() {
  static std::vector<std::string> opened;
  return opened;
}
std::function<bool(const std::string&)>& Backend() {
  static std::function<bool(const std::string&)> backend;
  return backend;
}
bool quit = false;
constexpr size_t kMaxUrl = 2048;
}  // namespace

std::string Application::identifier() { return Settings::Get("packageId"); }
std::string Application::version() { return Settings::Get("version"); }
std::string Application::productName() { return Settings::Get("productName"); }

bool Application::OpenURL(std::string_view url) {
  if (url.size() > kMaxUrl || !IsWebAddress(url)) {
    LogWarning("OpenURL: refused (only http and https addresses are opened): " +
               std::string(url.substr(0, 200)));
    return false;
  }
  std::string u(url);
  // Recorded before the backend runs. A backend that reports failure causes a warning, but the
  // result is still true, since the address was handed on.
  Opened().push_back(u);
  Log("OpenURL " + u);
  if (Backend() && !Backend()(u)) LogWarning("OpenURL: the system could not open " + u);
  return true;
}

const std::vector<std::string>& Application::OpenedUrls() { return Opened(); }
void Application::ClearOpened() { Opened().clear(); }
void Application::SetOpenUrlBackend(std::function<bool(const std::string&)> open) { Backend() = std::move(open); }

void Application::Quit() {
  Log("Application quit requested");
  quit = true;
}
bool Application::quitRequested() { return quit; }
void Application::ClearQuit() { quit = false; }

}  // namespace eng
