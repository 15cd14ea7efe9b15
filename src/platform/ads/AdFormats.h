// The ad formats of the SDK: banner view, interstitial, rewarded, rewarded interstitial and app-open.
// Banner, interstitial and rewarded events are raised on the main thread (the SDK hands them over itself);
// the rewarded-interstitial and app-open callbacks and events come on the SDK thread, and the caller hands
// them over with NextFrame::Post before it touches its own state. Make every ad with std::make_shared.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdTypes.h"

namespace ads {

class AdOverlay;

/// A banner strip: loads, and once loaded is displayed at its position until hidden or destroyed.
class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(std::string unitId, AdSize size, AdPosition position);

  // Main thread.
  AdEvent<> OnBannerAdLoaded;
  AdEvent<AdError> OnBannerAdLoadFailed;
  /// The user tapped the banner and its landing page covers the game.
  AdEvent<> OnAdFullScreenContentOpened;
  /// The landing page was closed.
  AdEvent<> OnAdFullScreenContentClosed;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  /// Removes the strip for good; a load still on its way is ignored.
  void Destroy();
  void SetPosition(AdPosition position);

  bool IsLoaded() const { return loaded_; }
  /// Loaded, not hidden, not destroyed: the strip is on the screen.
  bool IsShowing() const { return loaded_ && !hidden_ && !destroyed_; }
  bool IsDestroyed() const { return destroyed_; }
  AdPosition position() const { return position_; }
  AdSize size() const { return size_; }
  const std::string& unitId() const { return unitId_; }

 private:
  friend class AdOverlay;
  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  bool loaded_ = false;
  bool hidden_ = false;
  bool destroyed_ = false;
  int loadGeneration_ = 0;
};

/// A full-screen interstitial (an image ad, or a text-only one on a text-only unit).
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
 public:
  explicit InterstitialAd(std::string unitId);

  // Main thread.
  AdEvent<> OnAdLoaded;
  AdEvent<AdError> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<AdError> OnAdFailedToShow;
  AdEvent<> OnAdClosed;

  void LoadAd(const AdRequest& request);
  /// Loaded and not yet shown (an ad is shown once).
  bool IsLoaded() const { return loaded_ && !destroyed_; }
  /// Shows the loaded ad; otherwise raises OnAdFailedToShow.
  void Show();
  void Destroy();
  const std::string& unitId() const { return unitId_; }

 private:
  AdFormat format() const;
  std::string unitId_;
  bool loaded_ = false;
  bool destroyed_ = false;
  bool loading_ = false;
};

/// A rewarded video: the reward is earned by watching it to the end and then closing it.
class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
 public:
  explicit RewardedAd(std::string unitId);

  // Main thread.
  AdEvent<> OnAdLoaded;
  AdEvent<AdError> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<AdError> OnAdFailedToShow;
  AdEvent<> OnAdClosed;
  AdEvent<Reward> OnUserEarnedReward;

  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return loaded_; }
  /// Shows the loaded video; otherwise (still loading, failed, already shown) raises OnAdFailedToShow.
  void Show();
  const std::string& unitId() const { return unitId_; }

 private:
  std::string unitId_;
  bool loaded_ = false;
};

/// A rewarded interstitial: loaded through a completion callback; everything it raises comes on the SDK thread.
class RewardedInterstitialAd : public std::enable_shared_from_this<RewardedInterstitialAd> {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedInterstitialAd>, std::optional<AdError>)>;
  /// Starts a load; onDone runs on the SDK thread with the ad, or with null and the error.
  static void Load(const std::string& unitId, const AdRequest& request, LoadCallback onDone);

  explicit RewardedInterstitialAd(std::string unitId);

  // SDK thread.
  AdEvent<> OnAdFullScreenContentOpened;
  AdEvent<> OnAdFullScreenContentClosed;
  AdEvent<AdError> OnAdFullScreenContentFailed;

  /// Shows the ad (main thread); onReward runs on the SDK thread once the reward is earned.
  void Show(std::function<void(Reward)> onReward);
  bool CanShowAd() const { return !shown_ && !destroyed_; }
  void Destroy() { destroyed_ = true; }
  const std::string& unitId() const { return unitId_; }

 private:
  std::string unitId_;
  std::atomic<bool> shown_{false};
  std::atomic<bool> destroyed_{false};
};

/// An app-open ad: shown when the game comes back to the foreground; everything it raises comes on the SDK thread.
class AppOpenAd : public std::enable_shared_from_this<AppOpenAd> {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;
  /// Starts a load; onDone runs on the SDK thread with the ad, or with null and the error.
  static void Load(const std::string& unitId, ScreenOrientation orientation, const AdRequest& request,
                   LoadCallback onDone);

  AppOpenAd(std::string unitId, ScreenOrientation orientation);

  // SDK thread.
  AdEvent<> OnAdFullScreenContentOpened;
  AdEvent<> OnAdFullScreenContentClosed;
  AdEvent<AdError> OnAdFullScreenContentFailed;
  AdEvent<> OnAdImpressionRecorded;

  /// Shows the ad (main thread).
  void Show();
  bool CanShowAd() const { return !shown_ && !destroyed_; }
  void Destroy() { destroyed_ = true; }
  bool destroyed() const { return destroyed_; }
  const std::string& unitId() const { return unitId_; }
  ScreenOrientation orientation() const { return orientation_; }

 private:
  std::string unitId_;
  ScreenOrientation orientation_;
  std::atomic<bool> shown_{false};
  std::atomic<bool> destroyed_{false};
};

}  // namespace ads
