// The services overlay over every screen: toasts, the more-games panel, the big ad and the exit ad.
// (Its pages are being built; until then the operations do nothing.)
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class OrvoUI : public eng::Component {
 public:
  static inline eng::Ref<OrvoUI> instance;

  void Awake() override;

  /// Shows message for 2 seconds, replacing any toast on screen.
  void ShowToastMsg(std::string_view message);
  void ShowMoreGames();
  /// The in-house full-screen ad (nothing when its picture has not arrived).
  void ShowBigAd();
  void ShowExitAd();
  /// Closes the exit ad.
  void ButtonCloseExitPic();
};
