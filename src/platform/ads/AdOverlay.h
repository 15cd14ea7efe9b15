// What the ad SDK draws over the game: banner strips at their positions, and one full-screen ad at a time
// (interstitial, text-only interstitial, rewarded video, app-open, a banner's landing page, the inspector),
// on its own canvas above every other one, on an object that survives scene loads. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Image;
class Runtime;
class SceneObject;
class Text;
}  // namespace eng

namespace ads {

class BannerView;

/// One full-screen ad to display and the SDK's hooks into its life (all run on the main thread).
struct FullScreenContent {
  enum class Kind { Interstitial, TextInterstitial, RewardedVideo, AppOpen, Landing, Inspector };
  Kind kind = Kind::Interstitial;
  std::string unitId;
  /// The inspector's lines.
  std::vector<std::string> lines;
  std::function<void()> opened;
  std::function<void()> impression;
  /// A rewarded video closed after it played to the end (runs just before closed).
  std::function<void()> earned;
  std::function<void()> closed;
};

class AdOverlay final : public eng::Component {
 public:
  static inline eng::Ref<AdOverlay> instance;
  /// Sort order of the ad canvas: above every page of the game.
  static constexpr int kSortOrder = 10000;

  /// The overlay of the current runtime; made on a persistent object of its own when there is none.
  static AdOverlay& Ensure(eng::Runtime& runtime);

  void Awake() override;
  void OnDestroy() override;
  /// Advances the full-screen ad on unscaled time and keeps the banner strips in step with their views.
  void Update() override;

  /// Puts a banner view's strip on the screen (it follows the view: shown, hidden, moved, destroyed).
  void AddBanner(const std::shared_ptr<BannerView>& banner);
  /// Displays a full-screen ad; false when one is already on the screen.
  bool Present(FullScreenContent content);
  bool presenting() const { return static_cast<bool>(page_); }
  FullScreenContent::Kind presentingKind() const { return content_.kind; }
  /// Unscaled seconds the full-screen ad has been on the screen.
  float elapsed() const { return elapsed_; }
  /// The close button is offered.
  bool closeOffered() const;
  /// Closes the full-screen ad as its close button does.
  void Close();

 private:
  struct Strip {
    std::weak_ptr<BannerView> banner;
    eng::Ref<eng::SceneObject> object;
  };
  void BuildPage();
  void LayOutStrip(Strip& strip, const BannerView& banner);
  void Dismiss();
  float Scale() const;

  eng::Ref<eng::SceneObject> canvas_;
  eng::Ref<eng::SceneObject> banners_;
  eng::Ref<eng::SceneObject> fullScreen_;
  std::vector<Strip> strips_;
  eng::Ref<eng::SceneObject> page_;
  eng::Ref<eng::SceneObject> closeButton_;
  eng::Ref<eng::Image> progress_;
  eng::Ref<eng::Text> status_;
  FullScreenContent content_;
  float elapsed_ = 0.0f;
  bool completed_ = false;
  int secondsLeft_ = 0;  // shown on the rewarded video; -1 once it has ended
  bool pausedGame_ = false;
  float savedTimeScale_ = 1.0f;
};

}  // namespace ads
