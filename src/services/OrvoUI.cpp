/*
 * Runs the overlay's promotion pages, toast and back key. Opening a page first goes through
 * SetMoreGames, which binds the in-house slots to images and buttons; the page then appears only
 * if a picture has arrived, and the ad banner is taken down until the page closes. LateUpdate
 * copies pictures that arrive later into open pages. The cells refer to slots without owning them,
 * so a slot has to be locked before use and may be gone. TakeBackKey closes at most one thing a
 * press, in a fixed order.
 */
#include "services/OrvoUI.h"

#include "platform/ads/AdOverlay.h"
#include "platform/core/Log.h"
#include "platform/device/Application.h"
#include "platform/device/Screen.h"
#include "services/GoogleAdMobController.h"
#include "services/OrvoGames.h"
#include "services/OrvoInHouseAds.h"

namespace {
bool Portrait() { return eng::Screen::orientation() == eng::Screen::Orientation::Portrait; }

void SetShown(const eng::Ref<eng::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}

bool OnScreen(const eng::Ref<eng::SceneObject>& o) { return o && o->activeInHierarchy(); }

bool HasPicture(const std::shared_ptr<InHouseAdsData>& slot) { return slot && slot->sprite; }

OrvoInHouseAds* InHouse() { return OrvoInHouseAds::instance.get(); }
}  // namespace

void OrvoUI::Awake() {
  instance = this;
  gameObject().DontDestroyOnLoad();
}

void OrvoUI::LateUpdate() {
  // A page opens with the pictures that have arrived; those still on their way appear as they come, and a feature
  // ad without one (still coming, or refused) leaves its place empty rather than a blank box.
  if (OnScreen(rectMoreGamesP) || OnScreen(rectMoreGamesL)) {
    for (MoreGamesContent& cell : listOfMoreGames) ShowSlotPicture(cell);
    for (MoreGamesContent* feature : {&featureAdContentP, &featureAdContentL}) {
      ShowSlotPicture(*feature);
      SetShown(feature->rect, HasPicture(feature->slot.lock()));
    }
  }
  for (MoreGamesContent* ad : {&bigAdContentP, &bigAdContentL, &exitAdContentP, &exitAdContentL})
    if (OnScreen(ad->rect)) ShowSlotPicture(*ad);
}

void OrvoUI::ShowSlotPicture(MoreGamesContent& content) {
  const std::shared_ptr<InHouseAdsData> slot = content.slot.lock();
  // The sprite is set only when it differs, since this runs every frame for open pages. If the
  // slot is gone, the image keeps its last picture.
  if (slot && content.img && content.img->sprite() != slot->sprite) content.img->SetSprite(slot->sprite);
}

void OrvoUI::ShowToastMsg(std::string_view message) {
  if (textToastMsg) textToastMsg->SetText(message);
  SetShown(objToastMsg, true);
  // A new toast restarts the two seconds: shown at 0 s and again at 1.5 s, it goes at 3.5; without
  // the cancel the first timer would hide it at 2.
  CancelInvoke("DisableToastMessage");
  Invoke("DisableToastMessage", 2.0f, [this] { DisableToastMessage(); });
}

void OrvoUI::DisableToastMessage() { SetShown(objToastMsg, false); }

void OrvoUI::TakeBannerDown() {
  // A banner still loading counts: it would have appeared by itself, so closing the page brings it back.
  GoogleAdMobController* ads = GoogleAdMobController::instance.get();
  loadBannerOnClose = ads && (ads->isBannerVisible || ads->IsBannerWanted());
  if (ads) ads->DestroyBannerAd();
}

void OrvoUI::PutBannerBack() {
  if (!loadBannerOnClose) return;
  loadBannerOnClose = false;
  if (GoogleAdMobController* ads = GoogleAdMobController::instance.get()) ads->ShowBanner();
}

void OrvoUI::SetLinkAndImage(MoreGamesContent& content, const std::shared_ptr<InHouseAdsData>& slot, bool show) {
  SetShown(content.rect, show);
  content.slot = slot;
  if (content.img) content.img->SetSprite(slot ? slot->sprite : nullptr);
  content.appid = slot ? slot->appId : std::string();
  // Only a package name becomes a store link; anything else the server named opens nothing.
  const std::string address = OrvoInHouseAds::StoreLink(content.appid);
  // The address is captured by value: the button keeps the link of this call until SetLinkAndImage
  // runs again, even if the slot's appId changes.
  auto open = [address] {
    if (!address.empty()) eng::Application::OpenURL(address);
  };
  if (content.img)
    if (auto* button = content.img->gameObject().GetComponent<eng::Button>()) {
      // SetMoreGames rebinds at each page opening; without removing the old listeners, one tap
      // would open the store once per earlier binding.
      button->onClick.RemoveAllListeners();
      button->onClick.AddListener(open, this);
    }
  if (content.btnDownload) {
    content.btnDownload->onClick.RemoveAllListeners();
    content.btnDownload->onClick.AddListener(open, this);
  }
}

void OrvoUI::SetMoreGames() {
  // The cells are looked up by child name once and kept; a cell without an icon or download child
  // has null there, which SetLinkAndImage checks for.
  if (!isInitializeMGContent) {
    isInitializeMGContent = true;
    currentListRect = Portrait() ? listOfMoreGamesRectP : listOfMoreGamesRectL;
    listOfMoreGames.clear();
    for (const auto& cell : currentListRect) {
      MoreGamesContent c;
      c.rect = cell;
      if (cell) {
        if (eng::Transform* icon = cell->transform().Find("IconMask/Icon"))
          c.img = icon->gameObject().GetComponent<eng::Image>();
        if (eng::Transform* download = cell->transform().Find("Download"))
          c.btnDownload = download->gameObject().GetComponent<eng::Button>();
      }
      listOfMoreGames.push_back(std::move(c));
    }
  }
  OrvoInHouseAds* ads = InHouse();
  // Cells and slots pair up by index: with 8 cells and 3 slots, five cells are hidden. A hidden
  // cell also drops its slot, so LateUpdate finds no picture for it.
  for (size_t i = 0; i < listOfMoreGames.size(); ++i) {
    if (ads && i < ads->moregamesAdData.size()) {
      SetLinkAndImage(listOfMoreGames[i], ads->moregamesAdData[i], true);
    } else {
      SetShown(listOfMoreGames[i].rect, false);
      listOfMoreGames[i].slot.reset();
    }
  }
  // A named empty pointer, so that the reference below has something to bind to when there is no
  // in-house ads component.
  const std::shared_ptr<InHouseAdsData> none;
  const std::shared_ptr<InHouseAdsData>& feature = ads ? ads->featureAdData : none;
  SetLinkAndImage(featureAdContentP, feature, HasPicture(feature));
  SetLinkAndImage(featureAdContentL, feature, HasPicture(feature));
  // Bound but hidden: the Show methods switch a page on afterwards. Opening any page therefore
  // first hides a big or exit ad still open.
  SetLinkAndImage(bigAdContentL, ads ? ads->bigAdData : none, false);
  SetLinkAndImage(bigAdContentP, ads ? ads->bigAdDataPortrait : none, false);
  SetLinkAndImage(exitAdContentP, ads ? ads->exitAdData : none, false);
  SetLinkAndImage(exitAdContentL, ads ? ads->exitAdData : none, false);
}

void OrvoUI::ShowMoreGames() {
  eng::Log(std::string("Screen Orientation ") + (Portrait() ? "Portrait" : "Landscape"));
  SetMoreGames();
  bool anyPicture = false;
  if (OrvoInHouseAds* ads = InHouse())
    for (const auto& slot : ads->moregamesAdData) anyPicture = anyPicture || HasPicture(slot);
  // One arrived icon is enough to open the page; with none, the publisher's store page opens
  // instead and the banner is left alone.
  if (!anyPicture) {
    eng::Application::OpenURL(OrvoGames::urlPlayStoreAccount);
    return;
  }
  SetShown(rectMoreGamesP, Portrait());
  SetShown(rectMoreGamesL, !Portrait());
  TakeBannerDown();
}

void OrvoUI::ButtonCloseMoreGames() {
  PutBannerBack();
  SetShown(rectMoreGamesP, false);
  SetShown(rectMoreGamesL, false);
}

void OrvoUI::ShowBigAd() {
  SetMoreGames();
  OrvoInHouseAds* ads = InHouse();
  if (!Portrait() && !(ads && HasPicture(ads->bigAdData))) {
    eng::Log("Big Add Not loaded at Landscape");
    return;
  }
  if (Portrait() && !(ads && HasPicture(ads->bigAdDataPortrait))) {
    eng::Log("Big Add Not loaded at Portrait");
    return;
  }
  SetShown(bigAdContentP.rect, Portrait());
  SetShown(bigAdContentL.rect, !Portrait());
  TakeBannerDown();
}

void OrvoUI::ButtonCloseBigAd() {
  PutBannerBack();
  SetShown(bigAdContentP.rect, false);
  SetShown(bigAdContentL.rect, false);
}

void OrvoUI::ShowExitAd() {
  SetMoreGames();
  OrvoInHouseAds* ads = InHouse();
  if (!(ads && HasPicture(ads->exitAdData))) {
    eng::Log("Exit pic not loaded");
    return;
  }
  SetShown(exitAdContentP.rect, Portrait());
  SetShown(exitAdContentL.rect, !Portrait());
  TakeBannerDown();
}

void OrvoUI::ButtonCloseExitPic() {
  PutBannerBack();
  SetShown(exitAdContentP.rect, false);
  SetShown(exitAdContentL.rect, false);
}

// Both orientations' objects are tested, so a page opened before the screen turned is still found.
// One page closes per call; false means none was open.
bool OrvoUI::CloseTopPage() {
  const auto open = [](const eng::Ref<eng::SceneObject>& a, const eng::Ref<eng::SceneObject>& b) {
    return OnScreen(a) || OnScreen(b);
  };
  if (open(exitAdContentP.rect, exitAdContentL.rect)) {
    ButtonCloseExitPic();
  } else if (open(bigAdContentP.rect, bigAdContentL.rect)) {
    ButtonCloseBigAd();
  } else if (open(rectMoreGamesP, rectMoreGamesL)) {
    ButtonCloseMoreGames();
  } else {
    return false;
  }
  return true;
}

bool OrvoUI::CloseReviewPrompt() {
  // The review dialog is drawn over the promotion screens, on this overlay's canvas.
  eng::Transform* later = transform().Find("reviewDialog/reviewDialogPanel/buttonReviewLater");
  eng::Button* button = later ? later->gameObject().GetComponent<eng::Button>() : nullptr;
  if (!button || !later->gameObject().activeInHierarchy()) return false;
  // Pressing the dialog's own button runs its listeners, so the back key acts like a tap on it.
  button->Click();
  return true;
}

// True means the key was used. A presenting ad takes the key even before it may be closed, so
// nothing behind it reacts. Otherwise the review prompt goes first, and the pages are tried only
// if it was not open.
bool OrvoUI::TakeBackKey() {
  if (ads::AdOverlay* ad = ads::AdOverlay::instance.get(); ad && ad->presenting()) {
    if (ad->closeOffered()) ad->Close();
    return true;
  }
  OrvoUI* ui = instance.get();
  return ui && (ui->CloseReviewPrompt() || ui->CloseTopPage());
}
