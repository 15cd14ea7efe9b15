/*
 * Turns each settings notification into an on/off decision and, when ads are on, into a batch of
 * independent picture downloads. Slots are shared pointers: the component holds them for display
 * while each download coroutine holds its own reference and fills in the sprite on arrival.
 * Pictures may therefore arrive in any order, and a reader must expect a slot without a sprite.
 * Awake has to set the picture address before a notification can start downloads.
 */
#include "services/OrvoInHouseAds.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/device/Application.h"
#include "platform/net/Picture.h"
#include "platform/net/WebRequest.h"
#include "services/OrvoBridge.h"
#include "services/OrvoSettings.h"

void OrvoInHouseAds::Awake() {
  instance = this;
  imglink = eng::Settings::Get("imageFolderUrl");
}

void OrvoInHouseAds::OnEnable() {
  OrvoSettings::GameSettingsFetchNotifies.Add(*this, [this](std::string_view m) { ServerCallBack(m); });
}

void OrvoInHouseAds::OnDisable() { OrvoSettings::GameSettingsFetchNotifies.Remove(*this); }

void OrvoInHouseAds::ServerCallBack(std::string_view message) {
  eng::Log("Server Call Back " + std::string(message));
  const OrvoBasicGameSettingsData& s = OrvoSettings::Record();
  // Decided anew each time, so a later record can switch ads back on. Failed fetches notify too;
  // with the default record, visibility 0 then leaves ads disabled.
  disableAds = false;
  if (s.adsVisibility != 0 && eng::Application::version() != s.disableAdsVersions)
    StartAds();
  else
    disableAds = true;
}

void OrvoInHouseAds::StartAds() {
  eng::Log("Starting In House setup");
  const OrvoBasicGameSettingsData& s = OrvoSettings::Record();
  // Both orientations promote the same application and differ only in the picture folder.
  bigAdData->appId = s.bigAd;
  bigAdDataPortrait->appId = s.bigAd;
  smallAdData->appId = s.smallAd;
  exitAdData->appId = s.exitAd;
  featureAdData->appId = s.featureAd;
  LoadImage(bigAdData, "bigadlandscape", bigAdData->appId);
  LoadImage(bigAdDataPortrait, "bigadportrait", bigAdDataPortrait->appId);
  LoadImage(smallAdData, "icons", smallAdData->appId);
  LoadImage(featureAdData, "featuread", featureAdData->appId);
  LoadImage(exitAdData, "exitad", exitAdData->appId);

  // Downloads still running from an earlier notification keep their old slots alive and fill
  // those, not the new list.
  moregamesAdData.clear();
  std::string_view list = s.moregamesAd;
  size_t skipped = 0;
  // Splits at each bar and skips empty pieces: "a||b|" yields "a", an empty piece and "b", so two
  // slots; the final bar leaves an empty list, which ends the loop.
  while (!list.empty()) {
    const size_t bar = list.find('|');
    // With no bar left, the length is npos and the piece is the whole remainder.
    const std::string_view item = list.substr(0, bar);
    if (!item.empty()) {
      if (moregamesAdData.size() < kMaxMoreGames) {
        auto slot = std::make_shared<InHouseAdsData>();
        slot->appId = std::string(item);
        moregamesAdData.push_back(slot);
        LoadImage(slot, "icons", slot->appId);
      } else {
        // Pieces beyond the limit are still walked so that the warning can give their number.
        ++skipped;
      }
    }
    if (bar == std::string_view::npos) break;
    list.remove_prefix(bar + 1);
  }
  if (skipped > 0)
    eng::LogWarning("Remote settings: moregamesAd names " + std::to_string(skipped) + " games beyond the first " +
                    std::to_string(kMaxMoreGames) + "; they are left out");
}

std::string OrvoInHouseAds::PictureUrl(std::string_view folder, std::string_view id) const {
  return imglink + std::string(folder) + "/" + eng::EncodePathSegment(id) + ".jpg";
}

void OrvoInHouseAds::LoadImage(std::shared_ptr<InHouseAdsData> slot, std::string folder, std::string id,
                               std::function<void()> completion) {
  StartCoroutine(LoadPic(std::move(slot), std::move(folder), std::move(id), std::move(completion)));
}

// Parameters are taken by value because the coroutine outlives the call that started it;
// references could dangle after the first suspension.
eng::Routine OrvoInHouseAds::LoadPic(std::shared_ptr<InHouseAdsData> slot, std::string folder, std::string id,
                                     std::function<void()> completion) {
  const std::string address = PictureUrl(folder, id);
  eng::WebLimits limits = eng::WebLimits::FromSettings();
  // The configured limit may tighten the picture limit but never raise it.
  limits.maxBytes = std::min(limits.maxBytes, kMaxPictureBytes);
  auto request = eng::WebRequest::Get(address, limits);
  co_await eng::WaitForRequest(request);

  std::shared_ptr<eng::Texture2D> texture;
  // Starts as the request's error; after a successful download, decoding receives the same string
  // for its own fault, so one warning below serves both cases.
  std::string error = request->error();
  if (request->result() == eng::WebResult::Success) {
    eng::PictureLimits pictureLimits;
    pictureLimits.maxBytes = kMaxPictureBytes;
    texture = eng::DecodePicture(request->data(), error, pictureLimits);
  }
  if (texture) {
    eng::Log("TextureAdded");
    slot->sprite = OrvoBridge::ConvertTextureToSprite(*texture);
  } else {
    // A picture that cannot be had is a failed download, whatever the reason.
    eng::LogWarning("In-house ad picture " + address + ": " + error);
    // A completion marks a caller waiting for this picture: it gets a toast and a cleared slot.
    // Without one, failure is only logged and an earlier sprite stays.
    if (completion) {
      OrvoBridge::ToastMessage("Image not found for \n" + id);
      slot->sprite = nullptr;
    }
  }
  // Runs after success and failure alike, once the slot has its final state.
  if (completion) completion();
}
