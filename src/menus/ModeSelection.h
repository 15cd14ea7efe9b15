// The secondary layout's difficulty buttons, and its coin display and quit page (MenuManager).
#pragma once

#include <string>

#include "data/HandOver.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class SceneObject;
class Text;
class UiBinder;
}  // namespace eng

class ModeSelection final : public eng::Component, public ModeSelectionHandOver {
 public:
  static inline eng::Ref<ModeSelection> instance;
  /// Shows the loading overlay, sets the difficulty text and loads the match.
  void OnModeSelect(const std::string& selectedGameType);
  /// The three difficulty buttons of the middle mode page.
  void Bind(eng::UiBinder& v);
  void Start() override { instance = this; }
};

class MenuManager final : public eng::Component {
 public:
  static inline eng::Ref<MenuManager> instance;
  eng::Ref<eng::SceneObject> Loading, quitPage;
  eng::Ref<eng::Text> totalCoinsTxt;

  void Bind(eng::UiBinder& v);
  void OnSuccessfullWatchVideo();
  /// The quit page's confirm button.
  void OnYesClick();
  void OnWatchVideoForCoins() {}
  void Start() override;
};
