/*
 * Turns the published settings record into named ad slots and fills them with downloaded,
 * size-limited pictures. A settings notification leads to the on/off decision; each accepted slot
 * then goes through LoadImage, which groups requests by picture address, and LoadPic, which
 * downloads, decodes and hands one sprite to all waiting slots. The map of fetches is the state
 * these two share: an entry lasts from the first request until LoadPic takes its waiters. Slots
 * are shared pointers, so one dropped from the more-games list stays valid while a fetch still
 * holds it.
 */
#include "services/OrvoInHouseAds.h"

#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/device/Application.h"
#include "platform/net/PictureDecoder.h"
#include "platform/net/WebRequest.h"
#include "services/OrvoBridge.h"
#include "services/OrvoSettings.h"

namespace {

constexpr std::size_t kMiB = 1u << 20;

/// The size each folder's pictures are shown at on the largest screens (twice the overlay's reference layout):
/// a larger picture is scaled down to it, its shape kept.
struct FolderRule {
  const char* folder;
  int fitWidth, fitHeight;
};
constexpr FolderRule kFolders[] = {
    {"bigadlandscape", 2048, 1152}, {"bigadportrait", 1152, 2048}, {"icons", 320, 320},
    {"featuread", 1400, 560},       {"exitad", 1152, 1152},
};
constexpr FolderRule kOtherFolder = {"", 2048, 2048};
/// Pictures sent larger are refused: decoding one takes 16 MiB at this size, and four times that at twice it.
constexpr int kMaxSentSide = 2048;

const FolderRule& RuleFor(std::string_view folder) {
  for (const FolderRule& rule : kFolders)
    if (folder == rule.folder) return rule;
  return kOtherFolder;
}

std::size_t BytesOf(const eng::Texture2D& t) { return t.rgba().size(); }

}  // namespace

void OrvoInHouseAds::Awake() {
  instance = this;
  imglink = eng::Settings::Get("imageFolderUrl");
}

void OrvoInHouseAds::OnEnable() {
  OrvoSettings::GameSettingsFetchNotifies.Add(*this, [this](std::string_view m) { ServerCallBack(m); });
}

void OrvoInHouseAds::OnDisable() { OrvoSettings::GameSettingsFetchNotifies.Remove(*this); }

// The message is only logged; the decision rests on the published record. After a failed first
// fetch that is the default record with adsVisibility 0, so ads end up disabled.
void OrvoInHouseAds::ServerCallBack(std::string_view message) {
  eng::Log("Server Call Back " + eng::LogSafe(message));
  const OrvoBasicGameSettingsData& s = OrvoSettings::Record();
  disableAds = false;
  // Versions compare as whole strings: a setting of "1.2" stops version 1.2 but not 1.2.1.
  if (s.adsVisibility != 0 && eng::Application::version() != s.disableAdsVersions)
    StartAds();
  else
    disableAds = true;
}

bool OrvoInHouseAds::Acceptable(std::string_view id, std::string_view field) {
  // An empty name is no ad; it is fetched all the same and fails like any missing picture.
  if (id.empty() || eng::Application::IsPackageName(id)) return true;
  eng::LogWarning("Remote settings: " + std::string(field) + " \"" + eng::LogSafe(id) +
                  "\" is not a package name; that ad is left out");
  return false;
}

void OrvoInHouseAds::StartAds() {
  eng::Log("Starting In House setup");
  const OrvoBasicGameSettingsData& s = OrvoSettings::Record();
  const bool bigOk = Acceptable(s.bigAd, "bigAd"), smallOk = Acceptable(s.smallAd, "smallAd"),
             exitOk = Acceptable(s.exitAd, "exitAd"), featureOk = Acceptable(s.featureAd, "featureAd");
  bigAdData->appId = bigOk ? s.bigAd : std::string();
  bigAdDataPortrait->appId = bigAdData->appId;
  smallAdData->appId = smallOk ? s.smallAd : std::string();
  exitAdData->appId = exitOk ? s.exitAd : std::string();
  featureAdData->appId = featureOk ? s.featureAd : std::string();
  if (bigOk) LoadImage(bigAdData, "bigadlandscape", bigAdData->appId);
  if (bigOk) LoadImage(bigAdDataPortrait, "bigadportrait", bigAdDataPortrait->appId);
  if (smallOk) LoadImage(smallAdData, "icons", smallAdData->appId);
  if (featureOk) LoadImage(featureAdData, "featuread", featureAdData->appId);
  if (exitOk) LoadImage(exitAdData, "exitad", exitAdData->appId);

  moregamesAdData.clear();
  std::string_view list = s.moregamesAd;
  size_t skipped = 0;
  // Walks the list without copying it: "a.b||c.d" yields "a.b", an empty item that is passed over,
  // then "c.d". With no bar left, substr takes the rest and the loop breaks.
  while (!list.empty()) {
    const size_t bar = list.find('|');
    const std::string_view item = list.substr(0, bar);
    if (!item.empty() && Acceptable(item, "moregamesAd")) {
      if (moregamesAdData.size() < kMaxMoreGames) {
        auto slot = std::make_shared<InHouseAdsData>();
        slot->appId = std::string(item);
        moregamesAdData.push_back(slot);
        LoadImage(slot, "icons", slot->appId);
      } else {
        // Only acceptable names count here: 35 of them fill 32 slots and the warning reports 3.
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

std::string OrvoInHouseAds::StoreLink(std::string_view appId) {
  if (!eng::Application::IsPackageName(appId)) return {};
  return OrvoBridge::UrlPlayStore() + eng::PercentEncode(appId);
}

void OrvoInHouseAds::LoadImage(std::shared_ptr<InHouseAdsData> slot, std::string folder, std::string id,
                               std::function<void()> completion) {
  // A picture named by two slots at once (the small ad among the more-games icons, a name listed twice) is
  // fetched and decoded once, and both slots share it.
  const std::string address = PictureUrl(folder, id);
  Fetch& fetch = fetches_[address];
  fetch.waiters.push_back({std::move(slot), std::move(id), std::move(completion)});
  // A routine that was stopped midway leaves its entry behind; the running check then starts a new
  // one, which also serves the waiters left from before.
  if (fetch.routine == 0 || !IsRunning(fetch.routine)) fetch.routine = StartCoroutine(LoadPic(address, folder));
}

std::size_t OrvoInHouseAds::HeldPictureBytes(const std::vector<Waiter>& replaced) const {
  std::unordered_set<const InHouseAdsData*> leaving;
  for (const Waiter& w : replaced) leaving.insert(w.slot.get());
  std::unordered_set<const eng::Texture2D*> counted;
  std::size_t bytes = 0;
  auto add = [&](const std::shared_ptr<InHouseAdsData>& slot) {
    // Slots about to be replaced are skipped before their texture is marked as counted, so a
    // texture also shown by a staying slot still counts, once.
    if (!slot || leaving.count(slot.get()) || !slot->sprite || !slot->sprite->texture) return;
    if (counted.insert(slot->sprite->texture.get()).second) bytes += BytesOf(*slot->sprite->texture);
  };
  for (const auto* slot : {&bigAdData, &bigAdDataPortrait, &smallAdData, &featureAdData, &exitAdData}) add(*slot);
  for (const auto& slot : moregamesAdData) add(slot);
  return bytes;
}

eng::Routine OrvoInHouseAds::LoadPic(std::string address, std::string folder) {
  const FolderRule& rule = RuleFor(folder);
  eng::WebLimits limits = eng::WebLimits::FromSettings();
  // The stricter of the two limits wins, so the settings can lower the 4 MiB cap but not raise it.
  limits.maxBytes = std::min(limits.maxBytes, kMaxPictureBytes);
  auto request = eng::WebRequest::Get(address, limits);
  co_await eng::WaitForRequest(request);

  std::shared_ptr<eng::Texture2D> texture;
  std::string error = request->error();
  if (request->result() == eng::WebResult::Success) {
    eng::PictureLimits pictureLimits;
    pictureLimits.maxBytes = limits.maxBytes;
    pictureLimits.maxWidth = pictureLimits.maxHeight = kMaxSentSide;
    // The sent size is a refusal limit, while the fit size scales down: a 2048 x 1152 picture for
    // "icons" is accepted and shrunk to 320 x 180.
    pictureLimits.fitWidth = rule.fitWidth;
    pictureLimits.fitHeight = rule.fitHeight;
    auto job = eng::PictureDecoder::Decode(request->TakeData(), pictureLimits);
    request.reset();
    co_await eng::WaitForPicture(job);
    texture = job->texture();
    error = job->error();
  }

  std::vector<Waiter> waiters;
  // Waiters are collected only after the last wait, so slots that joined during download or
  // decoding are served too. The entry goes before the completions run, so a completion that asks
  // for the same address starts a new fetch.
  if (auto it = fetches_.find(address); it != fetches_.end()) {
    waiters = std::move(it->second.waiters);
    fetches_.erase(it);
  }
  if (texture) {
    const std::size_t held = HeldPictureBytes(waiters), bytes = BytesOf(*texture);
    // A 2048 x 1152 picture at four bytes a pixel is 9 MiB; with 40 MiB held by other slots that
    // makes 49, refused under the default 48. The message rounds up, so one byte over reads as 49
    // MiB, not 48.
    if (held + bytes > maxHeldPictureBytes) {
      error = "the in-house pictures would hold " + std::to_string((held + bytes + kMiB - 1) / kMiB) + " MiB, more than " +
              std::to_string(maxHeldPictureBytes / kMiB);
      texture.reset();
    }
  }
  std::shared_ptr<eng::Sprite> sprite;
  if (texture) {
    eng::Log("TextureAdded");
    sprite = OrvoBridge::ConvertTextureToSprite(std::move(texture));
  } else {
    // A picture that cannot be had is a failed download, whatever the reason.
    eng::LogWarning("In-house ad picture " + eng::LogSafe(address) + ": " + eng::LogSafe(error));
  }
  // On failure only a waiter with a completion gets the toast and loses its sprite; one without,
  // like those from StartAds, keeps what it had.
  for (Waiter& w : waiters) {
    if (sprite) {
      w.slot->sprite = sprite;
    } else if (w.completion) {
      OrvoBridge::ToastMessage("Image not found for \n" + w.id);
      w.slot->sprite = nullptr;
    }
  }
  // A second pass, so that every waiting slot already has its final sprite when the first
  // completion runs.
  for (Waiter& w : waiters)
    if (w.completion) w.completion();
}
