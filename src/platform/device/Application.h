// The application as the device sees it: its identity (package identifier, version, product name, from the
// settings "packageId", "version" and "productName"), opening web addresses in the system browser, and quitting.
// Opened addresses are recorded so tests can see them; the desktop frontend sets the backend. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Application {
 public:
  static std::string identifier();
  static std::string version();
  static std::string productName();
  /// True for a package name: dot-separated segments of letters, digits and underscores, each starting with a
  /// letter ("com.orvo.worldsoccer"), at most 255 characters.
  static bool IsPackageName(std::string_view name);

  /// Opens an http or https address (anything else is refused with a warning, never handed to the system).
  /// Returns whether it was handed on. Every address handed on is recorded.
  static bool OpenURL(std::string_view url);
  /// Addresses handed on since the start or the last ClearOpened, oldest first.
  static const std::vector<std::string>& OpenedUrls();
  static void ClearOpened();
  /// The system's open-address call (desktop: SDL's). Empty: addresses are only recorded.
  static void SetOpenUrlBackend(std::function<bool(const std::string&)> open);

  /// Asks the front end to end the game after this frame.
  static void Quit();
  static bool quitRequested();
  static void ClearQuit();
};

}  // namespace eng
