// Sharing the game through the device's share sheet, and one-time coin rewards for sharing ("G" 1000 coins,
// "N" 200) and for visiting the maker's video channel (1000). The game cannot see whether the user shared: a
// return to the game at least 3 seconds after the leave time counts as done; a quicker one is refused once.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Action.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class OrvoShare : public eng::Component {
 public:
  static inline eng::Ref<OrvoShare> instance;
  /// The pending reward: "WhatsAppShareG", "WhatsAppShareN", "YouTubeBy" (or "YouTube"), or empty.
  static inline std::string freeCreditType;
  /// Game time (seconds) taken as the leave time.
  static inline float nativeOutTime = 0.0f;
  /// Quick returns counted on the channel path.
  static inline int subscriptionCount = 0;
  /// Runs when a reward is granted; dropped if its owner is gone.
  static inline eng::Action callBack;
  /// The maker's video channel (the "channelPageUrl" setting, read when empty).
  static inline std::string youTubeSubUrl;
  /// The toast of a channel visit once its reward has been paid.
  static constexpr const char* kAlreadySubscribed = "Already Rewarded for subscribing";

  /// Starts every static field afresh (a new run; tests).
  static void ResetForNewRun();

  int whatsAppGCount = 0;
  int whatsAppNCount = 0;
  std::string subject;
  std::string Link;

  void Awake() override;
  void OnApplicationFocus(bool hasFocus) override;

  /// For a share button: opens the share sheet.
  void ShareNative();
  static void OnShareNative();
  /// A share that pays once per share type ("G" or "N") when the user comes back; the leave time is taken
  /// when the share is asked for.
  static void WhatsAppShare(std::string_view shareType, const eng::Object& owner, std::function<void()> reward);
  static bool IsWhatAppShared(std::string_view shareType);
  static void SetIsWhatAppShare(std::string_view shareType, std::string_view value);
  /// Opens the video channel; pays 1000 coins when the user comes back, once for good ("IsSubscribeChannel").
  static void OnYoutubeSubscribeBy(const eng::Object& owner, std::function<void()> reward);
  static bool IsSubscribeChannel();
  static void SetIsSubscribeChannelTo(std::string_view value);
  static void SetSubscriptionOnOverCount();

 private:
  eng::Routine RequestShare();
  void GrantShare(std::string_view shareType, int coins, int& quickCount, bool slow, float now);
};
