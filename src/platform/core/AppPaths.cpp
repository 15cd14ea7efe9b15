// Data and assets directories.
#include "platform/core/AppPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/core/Log.h"

namespace eng {
namespace {

// Resolves the data and assets directories afresh on each call: these two process-wide strings
// come first, then the environment, then the usual places. ConsumeArgs and the setters fill the
// strings, Reset empties them, and an empty string means no override. ConsumeArgs therefore has to
// run before the first lookup that should honour the flags.
std::string dataDirOverride;
std::string assetsDirOverride;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  // A std::string must not be built from null, so an unset variable reads as empty, and the
  // callers treat the two alike.
  return value ? value : "";
}

std::string HomeDir() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return ".";
}

std::filesystem::path ExecutableDir() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path(error) : exe.parent_path();
}

}  // namespace

void AppPaths::ConsumeArgs(int& argc, char** argv) {
  struct Flag {
    std::string_view name;
    std::string* target;
  };
  const Flag flags[] = {{"--data-dir", &dataDirOverride}, {"--assets", &assetsDirOverride}};
  int kept = argc > 0 ? 1 : 0;
  for (int i = kept; i < argc; ++i) {
    const std::string_view arg = argv[i];
    bool consumed = false;
    for (const Flag& flag : flags) {
      if (arg == flag.name) {
        consumed = true;
        if (i + 1 < argc) {
          *flag.target = argv[++i];
        } else {
          LogError(std::string(flag.name) + " needs a directory after it");
        }
      } else if (arg.size() > flag.name.size() && arg.starts_with(flag.name) && arg[flag.name.size()] == '=') {
        // "--data-dir=" is taken out too, but its empty value counts as no override.
        consumed = true;
        *flag.target = std::string(arg.substr(flag.name.size() + 1));
      }
    }
    // Kept arguments slide down in place, as kept never passes i: "game --assets x level" becomes
    // "game level" with argc 2.
    if (!consumed) argv[kept++] = argv[i];
  }
  // Keeps argv[argc] null, as C promises for main's arguments.
  if (kept < argc) argv[kept] = nullptr;
  argc = kept;
}

std::string AppPaths::DataDir() {
  if (!dataDirOverride.empty()) return dataDirOverride;
  if (std::string dir = Env("SOCCER_DATA_DIR"); !dir.empty()) return dir;
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') return xdg + "/soccer";
  return HomeDir() + "/.local/share/soccer";
}

std::string AppPaths::AssetsDir() {
  if (!assetsDirOverride.empty()) return assetsDirOverride;
  if (std::string dir = Env("SOCCER_ASSETS"); !dir.empty()) return dir;
  std::error_code error;
  // From /opt/game/bin this tries /opt/game/bin/assets, then /opt/game/assets, /opt/assets and
  // /assets.
  for (std::filesystem::path dir = ExecutableDir(); !dir.empty(); dir = dir.parent_path()) {
    if (std::filesystem::is_regular_file(dir / "assets" / "settings.json", error)) return (dir / "assets").string();
    // The root is its own parent, so without this the walk would never end.
    if (dir == dir.parent_path()) break;
  }
  return "";
}

void AppPaths::SetDataDir(std::string dir) { dataDirOverride = std::move(dir); }
void AppPaths::SetAssetsDir(std::string dir) { assetsDirOverride = std::move(dir); }

void AppPaths::Reset() {
  dataDirOverride.clear();
  assetsDirOverride.clear();
}

}  // namespace eng
