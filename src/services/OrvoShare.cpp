/*
 * Pays coins when the player comes back from a share sheet or the channel page, judging by the
 * time away. The request methods leave the pending reward in static fields (its kind, leave time
 * and callback); OnApplicationFocus reads them at the next return, pays or refuses, and clears the
 * kind. One reward can be pending at a time, as a new one overwrites the last. Preference flags
 * keep a paid reward from being offered again.
 */
#include "services/OrvoShare.h"

#include "data/GameData.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/device/Application.h"
#include "platform/device/NativeShare.h"
#include "platform/prefs/PlayerPrefs.h"
#include "services/OrvoBridge.h"

namespace {
float Now() { return eng::Runtime::HasCurrent() ? static_cast<float>(eng::Time::time()) : 0.0f; }

void AddGold(int coins) { GameData::AddCoins(coins); }
}  // namespace

void OrvoShare::ResetForNewRun() {
  instance.reset();
  freeCreditType.clear();
  nativeOutTime = 0.0f;
  subscriptionCount = 0;
  callBack = {};
  youTubeSubUrl.clear();
}

void OrvoShare::Awake() {
  instance = this;
  if (youTubeSubUrl.empty()) youTubeSubUrl = eng::Settings::Get("channelPageUrl");
}

void OrvoShare::ShareNative() { StartCoroutine(RequestShare()); }

void OrvoShare::OnShareNative() {
  if (OrvoShare* s = instance.get()) s->ShareNative();
}

eng::Routine OrvoShare::RequestShare() {
  Link = OrvoBridge::UrlPlayStore() + eng::Application::identifier();
  subject = "Hey! I'm playing this This awesome Game! Try this out \n";
  co_await eng::WaitForEndOfFrame{};
  const std::string said = eng::NativeShare::Share(eng::Application::productName(), subject + Link);
  if (!said.empty()) OrvoBridge::ToastMessage(said);
}

void OrvoShare::WhatsAppShare(std::string_view shareType, const eng::Object& owner, std::function<void()> reward) {
  callBack = eng::Action(owner, std::move(reward));
  if (IsWhatAppShared(shareType)) {
    OrvoBridge::ToastMessage("Already Rewarded for sharing");
  } else {
    // The player leaves for the share sheet now; the return is timed from here, as a channel visit is.
    nativeOutTime = Now();
    // The type becomes part of the kind: "G" gives "WhatsAppShareG". OnApplicationFocus knows just
    // G and N, so another type would be cleared unpaid.
    freeCreditType = "WhatsAppShare" + std::string(shareType);
  }
  OnShareNative();
}

bool OrvoShare::IsWhatAppShared(std::string_view shareType) {
  return eng::PlayerPrefs::GetString("IsWhatAppShare" + std::string(shareType)) == "true";
}

void OrvoShare::SetIsWhatAppShare(std::string_view shareType, std::string_view value) {
  eng::PlayerPrefs::SetString("IsWhatAppShare" + std::string(shareType), value);
}

void OrvoShare::OnYoutubeSubscribeBy(const eng::Object& owner, std::function<void()> reward) {
  callBack = eng::Action(owner, std::move(reward));
  // The channel pays once for good: a later visit just opens the page.
  if (IsSubscribeChannel()) {
    OrvoBridge::ToastMessage(kAlreadySubscribed);
  } else {
    nativeOutTime = Now();
    freeCreditType = "YouTubeBy";
  }
  if (youTubeSubUrl.empty()) youTubeSubUrl = eng::Settings::Get("channelPageUrl");
  eng::Application::OpenURL(youTubeSubUrl);
}

bool OrvoShare::IsSubscribeChannel() { return eng::PlayerPrefs::GetString("IsSubscribeChannel") == "true"; }
void OrvoShare::SetIsSubscribeChannelTo(std::string_view value) { eng::PlayerPrefs::SetString("IsSubscribeChannel", value); }
void OrvoShare::SetSubscriptionOnOverCount() { SetIsSubscribeChannelTo("true"); }

// Pays on a slow return or after an earlier quick one. Example: leaving at 100 s and returning at
// 101 is refused and raises the count to 1; the player must share again, and a quick return then
// pays. Each share type has its own count, kept in the component rather than in the static fields,
// so ResetForNewRun leaves it.
void OrvoShare::GrantShare(std::string_view shareType, int coins, int& quickCount, bool slow, float now) {
  const std::string paid = "Successfully Rewarded " + std::to_string(coins) + " Coins";
  if (slow) {
    nativeOutTime = now;
  } else if (quickCount < 1) {
    OrvoBridge::ToastMessage("Must Share With Group, Try Again");
    ++quickCount;
    return;
  }
  SetIsWhatAppShare(shareType, "true");
  AddGold(coins);
  callBack();
  OrvoBridge::ToastMessage(paid);
  if (!slow) ++quickCount;
}

void OrvoShare::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) return;
  // A reward's coins and its granted flag are one event: a crash keeps both or neither.
  eng::PlayerPrefs::Batch reward;
  const float now = Now();
  // The bound is included: after leaving at 100 s, a return at 103 is slow and one at 102.9 is
  // quick.
  const bool slow = now >= nativeOutTime + 3.0f;
  if (freeCreditType == "WhatsAppShareG") {
    GrantShare("G", 1000, whatsAppGCount, slow, now);
  } else if (freeCreditType == "WhatsAppShareN") {
    GrantShare("N", 200, whatsAppNCount, slow, now);
  } else if (freeCreditType == "YouTube" || freeCreditType == "YouTubeBy") {
    const char* paid = "You just rewarded 1,000 coins for subscribing our channel";
    if (slow) {
      nativeOutTime = now;
      OrvoBridge::ToastMessage(paid);
      AddGold(1000);
      SetIsSubscribeChannelTo("true");
      callBack();
    } else if (subscriptionCount >= 1) {
      SetIsSubscribeChannelTo("true");
      // The count goes to 0 and is raised again after the callback, so it ends at 1.
      subscriptionCount = 0;
      OrvoBridge::ToastMessage(paid);
      AddGold(1000);
      callBack();
      ++subscriptionCount;
    } else {
      ++subscriptionCount;
      OrvoBridge::ToastMessage("Must subscribe to channel, Try Again");
    }
  }
  // Cleared after the reward callback has run, and on refusal too, so a request is judged once. A
  // callback that asks for a new reward would have its kind wiped here.
  freeCreditType.clear();
}
