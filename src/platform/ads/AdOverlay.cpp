/*
 * Draws ads as UI objects on a canvas that survives scene loads, with one layer for banner strips
 * and one for a single full-screen page. Strips hold their views weakly, and Update lays them out
 * again from the views' state. Present stores the content, builds the page and may stop game time;
 * Update then runs the page's clock, progress and close button; Close takes the page down and
 * reports back. The time scale is restored by Dismiss, or by OnDestroy if the overlay goes first.
 */
#include "platform/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/ads/AdFormats.h"
#include "platform/ads/AdSdk.h"
#include "platform/core/Runtime.h"
#include "platform/device/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ads {

namespace {

using Kind = FullScreenContent::Kind;

eng::RectTransform& Place(eng::SceneObject& o, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
  // An existing transform is reused, which lets LayOutStrip call this for the same object every
  // frame.
  auto* rect = o.GetComponent<eng::RectTransform>();
  if (!rect) rect = &o.AddComponent<eng::RectTransform>();
  rect->SetAnchor(anchor);
  rect->SetPivot(pivot);
  rect->SetSize(size);
  rect->SetAnchoredPosition(position);
  return *rect;
}

eng::SceneObject& Child(eng::SceneObject& parent, std::string name) {
  return parent.runtime().CreateObject(std::move(name), &parent.transform());
}

/// An element stretched over its whole parent.
eng::SceneObject& Fill(eng::SceneObject& parent, std::string name) {
  eng::SceneObject& o = Child(parent, std::move(name));
  auto& rect = o.AddComponent<eng::RectTransform>();
  // With the anchors on the parent's corners, the size counts as a difference from the parent's,
  // so zero means equal to it.
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetSize({0, 0});
  return o;
}

eng::Text& Label(eng::SceneObject& o, std::string text, int size, eng::Color color = eng::Color::White()) {
  auto& t = o.AddComponent<eng::Text>();
  t.SetText(text);
  t.SetFontSize(size);
  t.SetColor(color);
  // Labels let the pointer through, so a tap on the words reaches the button or backdrop behind
  // them.
  t.SetRaycastTarget(false);
  return t;
}

eng::Image& Block(eng::SceneObject& o, eng::Color color, bool catchesPointer) {
  auto& i = o.AddComponent<eng::Image>();
  i.SetColor(color);
  i.SetRaycastTarget(catchesPointer);
  return i;
}

struct Anchoring {
  glm::vec2 anchor, pivot;
};

Anchoring AnchoringOf(AdPosition p) {
  // Anchor and pivot are the same point in each case, so a strip placed at offset zero lies flush
  // with its edge or corner. Center leaves the switch and takes the final return.
  switch (p) {
    case AdPosition::Top: return {{0.5f, 1.0f}, {0.5f, 1.0f}};
    case AdPosition::Bottom: return {{0.5f, 0.0f}, {0.5f, 0.0f}};
    case AdPosition::TopLeft: return {{0.0f, 1.0f}, {0.0f, 1.0f}};
    case AdPosition::TopRight: return {{1.0f, 1.0f}, {1.0f, 1.0f}};
    case AdPosition::BottomLeft: return {{0.0f, 0.0f}, {0.0f, 0.0f}};
    case AdPosition::BottomRight: return {{1.0f, 0.0f}, {1.0f, 0.0f}};
    case AdPosition::Center: break;
  }
  return {{0.5f, 0.5f}, {0.5f, 0.5f}};
}

const char* TitleOf(Kind kind) {
  switch (kind) {
    case Kind::Interstitial: return "Test Ad: interstitial";
    case Kind::TextInterstitial: return "Test Ad";
    case Kind::RewardedVideo: return "Test Ad: rewarded video";
    case Kind::AppOpen: return "Test Ad: welcome back";
    case Kind::Landing: return "Advertiser page";
    case Kind::Inspector: return "Ad inspector";
  }
  return "";
}

}  // namespace

AdOverlay& AdOverlay::Ensure(eng::Runtime& runtime) {
  // An instance from another runtime, or one already waiting to be destroyed, is not reused.
  if (AdOverlay* found = instance.get(); found && &found->runtime() == &runtime && !found->destroyPending())
    return *found;
  AdOverlay* made = nullptr;
  // The lambda must have run by the time Build returns, because made is dereferenced right after
  // it.
  runtime.Build([&] {
    eng::SceneObject& o = runtime.CreateObject("AdSdkOverlay");
    made = &o.AddComponent<AdOverlay>();
  });
  return *made;
}

void AdOverlay::Awake() {
  instance = this;
  gameObject().DontDestroyOnLoad();
  eng::SceneObject& c = runtime().CreateObject("AdCanvas", &transform());
  c.AddComponent<eng::Canvas>().SetSortOrder(kSortOrder);
  canvas_ = &c;
  // Two layers, so a full-screen ad always covers the banners, whichever came first.
  banners_ = &Fill(c, "AdBanners");
  fullScreen_ = &Fill(c, "AdFullScreenLayer");
}

void AdOverlay::OnDestroy() {
  // The overlay can go while a page is still up; without this the time scale would stay at 0.
  if (pausedGame_ && eng::Runtime::HasCurrent()) eng::Time::SetTimeScale(savedTimeScale_);
  pausedGame_ = false;
}

float AdOverlay::Scale() const {
  // Density-independent pixels: the short side of a phone screen is about 360 of them.
  return static_cast<float>(std::min(eng::Screen::width(), eng::Screen::height())) / 360.0f;
}

void AdOverlay::AddBanner(const std::shared_ptr<BannerView>& banner) {
  // A view has at most one strip, so loading it again adds nothing here.
  for (Strip& s : strips_)
    if (s.banner.lock() == banner) return;
  if (!banners_) return;
  eng::SceneObject& o = Child(*banners_, "AdBanner");
  Block(o, eng::Color::FromBytes(245, 245, 240), true);
  auto& button = o.AddComponent<eng::Button>();
  // The strip and its listeners hold the view weakly. A strong reference would keep a dropped
  // banner alive, and Update would never see it expire.
  std::weak_ptr<BannerView> weak = banner;
  button.onClick.AddListener(
      [this, weak] {
        auto view = weak.lock();
        // The view's state changes at once but its strip follows in the next Update, so a tap can
        // still arrive for a banner that was just hidden.
        if (!view || !view->IsShowing() || presenting()) return;
        FullScreenContent landing;
        landing.kind = Kind::Landing;
        landing.unitId = view->unitId();
        landing.opened = [weak] {
          if (auto v = weak.lock()) v->OnAdFullScreenContentOpened.Raise();
        };
        landing.closed = [weak] {
          if (auto v = weak.lock()) v->OnAdFullScreenContentClosed.Raise();
        };
        Present(std::move(landing));
      },
      this);
  // The order of the two children matters: LayOutStrip finds the mark as child 0 and the text as
  // child 1. It also replaces the sizes given here.
  eng::SceneObject& mark = Child(o, "AdBannerMark");
  Place(mark, {0.0f, 0.5f}, {0.0f, 0.5f}, {0, 0}, {60, 36});
  Block(mark, eng::Color::FromBytes(250, 190, 40), false);
  Label(Fill(mark, "AdBannerMarkText"), "Ad", 22, eng::Color::Black());
  eng::SceneObject& text = Fill(o, "AdBannerText");
  Label(text, "Test Ad  |  Play the World Cup of the week", 24, eng::Color::FromBytes(30, 60, 140));
  strips_.push_back({banner, &o});
  // Laid out at once, so the strip has its size and visibility before the next Update.
  LayOutStrip(strips_.back(), *banner);
}

void AdOverlay::LayOutStrip(Strip& strip, const BannerView& banner) {
  // Worked out each time, so strips follow a change of screen size. On a 1080 by 1920 screen k is
  // 3, which makes a 320 by 50 banner 960 by 150 pixels and its text size 36.
  const float k = Scale();
  const Anchoring a = AnchoringOf(banner.position());
  Place(*strip.object, a.anchor, a.pivot, {0, 0},
        {static_cast<float>(banner.size().width) * k, static_cast<float>(banner.size().height) * k});
  const bool show = banner.IsShowing();
  // This runs every frame, so SetActive is called only when the visibility really changes.
  if (strip.object->activeSelf() != show) strip.object->SetActive(show);
  if (auto* mark = strip.object->transform().childCount() > 0 ? &strip.object->transform().GetChild(0)->gameObject()
                                                             : nullptr) {
    Place(*mark, {0.0f, 0.5f}, {0.0f, 0.5f}, {6.0f * k, 0}, {22.0f * k, 14.0f * k});
    if (auto* t = mark->transform().childCount() > 0
                      ? mark->transform().GetChild(0)->gameObject().GetComponent<eng::Text>()
                      : nullptr)
      t->SetFontSize(static_cast<int>(9.0f * k));
  }
  if (strip.object->transform().childCount() > 1)
    if (auto* t = strip.object->transform().GetChild(1)->gameObject().GetComponent<eng::Text>())
      t->SetFontSize(static_cast<int>(12.0f * k));
}

bool AdOverlay::Present(FullScreenContent content) {
  // Refused before any state is touched, so a page already up carries on and the caller can report
  // the failure.
  if (presenting() || !fullScreen_) return false;
  content_ = std::move(content);
  elapsed_ = 0.0f;
  completed_ = false;
  // A running countdown is at least 1 and a finished one is -1, so 0 matches neither and the first
  // Update writes the status text.
  secondsLeft_ = 0;
  BuildPage();
  // The game stops while a full-screen ad covers it, when the SDK was asked to pause it.
  if (auto* sdk = runtime().Find<AdSdk>(); sdk && sdk->pauseOnFullScreenAd() && !pausedGame_) {
    // Saved only when the game is not already paused by the overlay; otherwise the saved value
    // would be 0 and the game would stay stopped afterwards.
    savedTimeScale_ = eng::Time::timeScale();
    eng::Time::SetTimeScale(0.0f);
    pausedGame_ = true;
  }
  // Called last, when the page stands and the time scale is set, so the callbacks find the overlay
  // fully set up.
  if (content_.opened) content_.opened();
  if (content_.impression) content_.impression();
  return true;
}

void AdOverlay::BuildPage() {
  // Used once for the whole page: unlike the strips, a page is not laid out again while it is up.
  const float k = Scale();
  const Kind kind = content_.kind;
  eng::SceneObject& page = Fill(*fullScreen_, "AdFullScreen");
  page_ = &page;
  const bool textOnly = kind == Kind::TextInterstitial || kind == Kind::Inspector;
  // The backdrop catches every touch, so input goes to the ad and not to the game under it.
  Block(page, textOnly ? eng::Color::FromBytes(250, 250, 250) : eng::Color::FromBytes(18, 22, 40), true);
  const eng::Color ink = textOnly ? eng::Color::FromBytes(20, 20, 20) : eng::Color::White();

  eng::SceneObject& title = Child(page, "AdTitle");
  Place(title, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -12.0f * k}, {300.0f * k, 24.0f * k});
  Label(title, TitleOf(kind), static_cast<int>(16.0f * k), ink);

  if (kind == Kind::Inspector) {
    // Offsets from the top edge, going down. With k at 3 the first line sits at -132, the next at
    // -180, and so on in steps of 48.
    float y = -44.0f * k;
    for (size_t i = 0; i < content_.lines.size(); ++i, y -= 16.0f * k) {
      eng::SceneObject& line = Child(page, "AdInspectorLine" + std::to_string(i));
      Place(line, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, y}, {330.0f * k, 16.0f * k});
      Label(line, content_.lines[i], static_cast<int>(10.0f * k), ink).SetAlignment(eng::TextAnchor::MiddleLeft);
    }
  } else if (kind == Kind::TextInterstitial) {
    eng::SceneObject& headline = Child(page, "AdHeadline");
    Place(headline, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20.0f * k}, {330.0f * k, 30.0f * k});
    Label(headline, "Orvo Games: more football, free", static_cast<int>(18.0f * k), ink);
    eng::SceneObject& body = Child(page, "AdBody");
    Place(body, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -14.0f * k}, {330.0f * k, 24.0f * k});
    Label(body, "Penalty kicks, leagues and cups. Install now.", static_cast<int>(12.0f * k), ink);
  } else {
    // The creative: a picture block (or the video's frame) in the middle of the screen.
    eng::SceneObject& creative = Child(page, "AdCreative");
    Place(creative, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10.0f * k}, {260.0f * k, 150.0f * k});
    const eng::Color fill = kind == Kind::RewardedVideo ? eng::Color::FromBytes(40, 120, 200)
                            : kind == Kind::AppOpen     ? eng::Color::FromBytes(230, 120, 30)
                            : kind == Kind::Landing     ? eng::Color::FromBytes(90, 160, 90)
                                                        : eng::Color::FromBytes(200, 50, 90);
    Block(creative, fill, false);
    eng::SceneObject& caption = Fill(creative, "AdCreativeText");
    Label(caption, kind == Kind::RewardedVideo ? "Watch to the end for your reward" : "Orvo Games",
          static_cast<int>(14.0f * k));
  }

  if (kind == Kind::RewardedVideo) {
    eng::SceneObject& track = Child(page, "AdProgressTrack");
    Place(track, {0.5f, 0.0f}, {0.5f, 0.0f}, {0, 40.0f * k}, {260.0f * k, 8.0f * k});
    Block(track, eng::Color::FromBytes(70, 70, 80), false);
    eng::SceneObject& bar = Fill(track, "AdProgressBar");
    eng::Image& barImage = Block(bar, eng::Color::FromBytes(250, 200, 40), false);
    barImage.SetFillMethod(eng::FillMethod::Horizontal);
    barImage.SetFillAmount(0.0f);
    // Only a rewarded video sets progress_ and status_, so Update tests both before it uses them.
    progress_ = &barImage;
    eng::SceneObject& status = Child(page, "AdRewardText");
    Place(status, {0.5f, 0.0f}, {0.5f, 0.0f}, {0, 56.0f * k}, {300.0f * k, 18.0f * k});
    status_ = &Label(status, "", static_cast<int>(11.0f * k));
  }

  eng::SceneObject& close = Child(page, "AdCloseButton");
  Place(close, {1.0f, 1.0f}, {1.0f, 1.0f}, {-8.0f * k, -8.0f * k}, {30.0f * k, 30.0f * k});
  Block(close, eng::Color::FromBytes(60, 60, 60), true);
  close.AddComponent<eng::Button>().onClick.AddListener([this] { Close(); }, this);
  Label(Fill(close, "AdCloseText"), "X", static_cast<int>(16.0f * k));
  // The inspector and the landing page can be closed immediately. For the other kinds the button
  // starts inactive, and Update offers it once closeButtonDelay has passed.
  const bool closeAtOnce = kind == Kind::Inspector || kind == Kind::Landing;
  close.SetActive(closeAtOnce);
  closeButton_ = &close;
}

bool AdOverlay::closeOffered() const { return closeButton_ && closeButton_->activeSelf(); }

void AdOverlay::Update() {
  for (Strip& s : strips_) {
    auto banner = s.banner.lock();
    // The object is destroyed and its reference cleared here, while the entry itself is erased
    // after the loop so that the vector does not change during the iteration.
    if (!banner || banner->IsDestroyed()) {
      if (s.object) runtime().Destroy(*s.object);
      s.object.reset();
      continue;
    }
    if (s.object) LayOutStrip(s, *banner);
  }
  std::erase_if(strips_, [](const Strip& s) { return !s.object; });

  if (!presenting()) return;
  // Unscaled, because Present may have set the time scale to 0, and a scaled clock would then
  // never reach the close button or the reward.
  elapsed_ += eng::Time::unscaledDeltaTime();
  const Simulation& sim = runtime().Get<AdSdk>().simulation();
  if (content_.kind == Kind::RewardedVideo) {
    // The lower bound keeps the division below away from zero; a length set to 0 completes almost
    // at once.
    const float length = std::max(sim.rewardedVideoSeconds, 0.01f);
    if (progress_) progress_->SetFillAmount(elapsed_ / length);
    completed_ = elapsed_ >= length;
    // The text changes once a second, so it is written only then.
    const int left = completed_ ? -1 : static_cast<int>(std::ceil(std::max(0.0f, length - elapsed_)));
    // With a length of 5 and 1.2 seconds elapsed, 3.8 rounds up to 4 and the text stays "Reward in
    // 4 s" until elapsed_ reaches 2.
    if (status_ && left != secondsLeft_) {
      secondsLeft_ = left;
      status_->SetText(completed_ ? "Reward earned: close the ad" : "Reward in " + std::to_string(left) + " s");
    }
  }
  if (closeButton_ && !closeButton_->activeSelf() && elapsed_ >= sim.closeButtonDelay) closeButton_->SetActive(true);
}

void AdOverlay::Close() {
  if (!presenting()) return;
  // The close button may appear before the video ends. With a length of 10 and a delay of 5,
  // closing at 6 reports only closed, while closing at 10 or later reports earned and then closed.
  const bool earned = content_.kind == Kind::RewardedVideo && completed_;
  // Moved to a local first, so the callbacks run after the page is down and the time scale is
  // back, and a callback that fills content_ again does not replace the functions being called.
  FullScreenContent done = std::move(content_);
  content_ = {};
  Dismiss();
  if (earned && done.earned) done.earned();
  if (done.closed) done.closed();
}

void AdOverlay::Dismiss() {
  // Destruction can be pending for a while, so the references are cleared here rather than left
  // pointing at the old page. No callbacks are called from here; that is left to Close.
  if (page_) runtime().Destroy(*page_);
  page_.reset();
  closeButton_.reset();
  progress_.reset();
  status_.reset();
  if (pausedGame_) eng::Time::SetTimeScale(savedTimeScale_);
  pausedGame_ = false;
}

}  // namespace ads
