// The services overlay over every screen: toasts, the more-games panel, the big ad and the exit ad, each promotion
// screen laid out for portrait and for landscape. While a promotion screen is open the banner is taken down.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

struct InHouseAdsData;

/// One displayed promotion: an icon cell, the feature ad, the big ad or the exit ad.
struct MoreGamesContent {
  /// The promotion's root object, shown or hidden as a whole.
  eng::Ref<eng::SceneObject> rect;
  /// Shows the slot's picture; its button opens the promoted game's store page.
  eng::Ref<eng::Image> img;
  std::string appid;
  eng::Ref<eng::Button> btnDownload;
  /// The slot bound last; a picture it gets while the promotion is on the screen is shown at once.
  std::weak_ptr<InHouseAdsData> slot;
};

class OrvoUI : public eng::Component {
 public:
  static inline eng::Ref<OrvoUI> instance;

  eng::Ref<eng::Text> textToastMsg;
  eng::Ref<eng::SceneObject> objToastMsg;
  eng::Ref<eng::SceneObject> rectMoreGamesP, rectMoreGamesL;
  std::vector<eng::Ref<eng::SceneObject>> listOfMoreGamesRectP, listOfMoreGamesRectL;
  /// The cell list chosen at first use (by the orientation then).
  std::vector<eng::Ref<eng::SceneObject>> currentListRect;
  std::vector<MoreGamesContent> listOfMoreGames;
  bool isInitializeMGContent = false;
  MoreGamesContent featureAdContentP, featureAdContentL;
  MoreGamesContent bigAdContentP, bigAdContentL;
  MoreGamesContent exitAdContentP, exitAdContentL;
  /// Whether the banner was visible when a promotion screen took it down.
  bool loadBannerOnClose = false;

  void Awake() override;
  /// Shows the pictures that arrived for the promotions on the screen (after the routines that store them).
  void LateUpdate() override;

  /// Shows message for 2 seconds, replacing any toast on screen.
  void ShowToastMsg(std::string_view message);
  void DisableToastMessage();
  /// The more-games panel when an icon has arrived; otherwise the maker's developer page in the store.
  void ShowMoreGames();
  void ButtonCloseMoreGames();
  /// The in-house full-screen ad (nothing when its picture has not arrived).
  void ShowBigAd();
  void ButtonCloseBigAd();
  void ShowExitAd();
  /// Closes the exit ad.
  void ButtonCloseExitPic();
  /// Closes the topmost open page (exit ad, big ad, more games) as its close button would; false when none is
  /// open.
  bool CloseTopPage();
  /// Closes the review prompt as its "not now" button would; false when it is not on the screen.
  bool CloseReviewPrompt();
  /// The back key for whatever lies over the pages of a scene, topmost first: a full-screen ad (closed once it
  /// offers its close button; until then the key is spent on it), the review prompt, then a promotion screen.
  /// True when one of them took the key, so the pages under it are left alone.
  static bool TakeBackKey();

 private:
  void SetMoreGames();
  void SetLinkAndImage(MoreGamesContent& content, const std::shared_ptr<InHouseAdsData>& slot, bool show);
  /// The record's image set to its slot's current picture.
  static void ShowSlotPicture(MoreGamesContent& content);
  void TakeBannerDown();
  void PutBannerBack();
};
