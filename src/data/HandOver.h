// What the menus hand to the match scene through class-level fields that outlive scene loads.
// The menu components Menu and ModeSelection derive from these, so Menu::playerCountry names the same field.
#pragma once

#include <string>

struct MenuHandOver {
  /// 1 quick match, 2 tournament.
  static inline int mode = 0;
  static inline std::string playerCountry;
  static inline std::string opponentCountry;
  /// "Quick" or "Tournament".
  static inline std::string matchType;
};

struct ModeSelectionHandOver {
  /// Match difficulty: empty (normal), "advance" or "pro".
  static inline std::string gameType;
};
