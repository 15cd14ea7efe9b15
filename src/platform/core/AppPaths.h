// Where the game keeps the player's data and where it finds its shipped assets.
// One process-wide answer (main thread only), chosen by flags, then the environment, then the usual places.
#pragma once

#include <string>

namespace eng {

class AppPaths {
 public:
  /// Takes "--data-dir DIR" and "--assets DIR" (also "--data-dir=DIR", "--assets=DIR") out of argv, keeping
  /// the other arguments in order, and remembers the directories.
  static void ConsumeArgs(int& argc, char** argv);

  /// The player's data directory: --data-dir, else $SOCCER_DATA_DIR, else $XDG_DATA_HOME/soccer, else
  /// ~/.local/share/soccer. Not created here.
  static std::string DataDir();
  /// The shipped assets directory: --assets, else $SOCCER_ASSETS, else the nearest "assets" folder holding
  /// settings.json beside the executable or above it. Empty when there is none.
  static std::string AssetsDir();

  static void SetDataDir(std::string dir);
  static void SetAssetsDir(std::string dir);
  /// Forgets directories given by flags or setters, so the environment decides again.
  static void Reset();
};

}  // namespace eng
