// Application identity, opened addresses and the quit request.
#include "platform/device/Application.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/WebRequest.h"

namespace eng {
namespace {
std::vector<std::string>& Opened() {
  static std::vector<std::string> opened;
  return opened;
}
std::function<bool(const std::string&)>& Backend() {
  static std::function<bool(const std::string&)> backend;
  return backend;
}
bool quit = false;
}  // namespace

std::string Application::identifier() { return Settings::Get("packageId"); }
std::string Application::version() { return Settings::Get("version"); }
std::string Application::productName() { return Settings::Get("productName"); }

bool Application::IsPackageName(std::string_view name) {
  if (name.empty() || name.size() > 255) return false;
  bool segmentStart = true;
  for (const char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (segmentStart) {
      if (!letter) return false;
      segmentStart = false;
    } else if (c == '.') {
      segmentStart = true;
    } else if (!letter && !(c >= '0' && c <= '9') && c != '_') {
      return false;
    }
  }
  return !segmentStart;
}

bool Application::OpenURL(std::string_view url) {
  std::string fault = WebAddressFault(url);
  // The system's opener reads anything beyond plain characters its own way (a reversed address shows one thing and
  // opens another), so an address to open is plain ASCII, as a percent-encoded one is.
  if (fault.empty() && std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    fault = "a character beyond ASCII in the address";
  if (!fault.empty()) {
    LogWarning("OpenURL: refused (" + fault + "): " + LogSafe(url));
    return false;
  }
  std::string u(url);
  Opened().push_back(u);
  Log("OpenURL " + u);
  if (Backend() && !Backend()(u)) LogWarning("OpenURL: the system could not open " + LogSafe(u));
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
