// Every shipped page layout, built by the real layout builder at phone and desktop sizes in both orientations:
// no button, text, slider or panel lies off the screen or under the ad banner's strip, where a tap would open
// the advertiser's page instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ads/AdFormats.h"
#include "platform/ads/AdOverlay.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/device/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "support/TempDir.h"

namespace {

struct ScreenSize {
  int width, height;
};
constexpr ScreenSize kSizes[] = {{1280, 720}, {720, 1280}, {2340, 1080}, {1080, 2340}};

/// Layouts the game builds inside a full-screen page of a scaled layout rather than straight on a canvas.
bool Nested(const std::string& file) { return file == "settings.json" || file == "bracket.json" || file == "loading.json"; }

/// Parts shown while no banner can be on the screen: the consent screen comes before the first banner, and the
/// promotion screens take the banner down while they are open (the toast over them does not).
bool BannerDown(const std::string& file, const std::string& path) {
  if (file == "boot.json") return true;
  return file == "overlay.json" && path.find("objToastMsg") == std::string::npos;
}

/// Parts whose rect is authored relative to another object that their page moves them under when it shows them
/// (the chooser's marker goes under the chosen flag).
bool PlacedByPage(const std::string& file, const std::string& path) {
  return file == "menu_main.json" && path == "countryPage/iconSelected";
}

/// Parts laid out for one orientation only (the overlay shows the portrait or the landscape one).
bool ShownIn(const std::string& file, const std::string& path, bool portrait) {
  if (file != "overlay.json") return true;
  const std::string top = path.substr(0, path.find('/'));
  if (top.empty()) return true;
  if (top.back() == 'P') return portrait;
  if (top.back() == 'L') return !portrait;
  return true;
}

std::string PathOf(const eng::SceneObject& o, const eng::SceneObject& root) {
  std::string path;
  for (const eng::Transform* t = &o.transform(); t && &t->gameObject() != &root; t = t->parent())
    path = t->gameObject().name() + (path.empty() ? "" : "/" + path);
  return path;
}

std::string Describe(const eng::Rect& r) {
  std::ostringstream s;
  s << "(" << r.x << ", " << r.y << ") " << r.width << " x " << r.height;
  return s.str();
}

bool Overlap(const eng::Rect& a, const eng::Rect& b) {
  constexpr float slack = 0.5f;
  return a.x + a.width > b.x + slack && b.x + b.width > a.x + slack && a.y + a.height > b.y + slack &&
         b.y + b.height > a.y + slack;
}

class LayoutFitTest : public testing::Test {
 protected:
  void TearDown() override {
    runtime.reset();
    eng::Settings::Clear();
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0) << log.Text(eng::LogLevel::Error);
  }

  /// The strip of a loaded standard banner at the shipped position, as the ad SDK draws it.
  eng::Rect BannerStrip() {
    const bool top = eng::Settings::Get("adsBannerPosition", "Bottom") == "Top";
    ads::AdOverlay::Ensure(*runtime);
    auto banner = std::make_shared<ads::BannerView>("layout/banner", ads::AdSize::Banner(),
                                                    top ? ads::AdPosition::Top : ads::AdPosition::Bottom);
    bool loaded = false;
    banner->OnBannerAdLoaded += [&] { loaded = true; };
    banner->LoadAd({});
    for (int i = 0; i < 600 && !loaded; ++i) runtime->RunFrames(1, 1.0f / 60.0f);
    runtime->RunFrames(1, 1.0f / 60.0f);
    eng::SceneObject* strip = runtime->Find("AdBanner");
    if (!strip) {
      ADD_FAILURE() << "the banner never showed";
      return {};
    }
    return strip->GetComponent<eng::RectTransform>()->ScreenRect();
  }

  eng::LogCapture log;
  std::unique_ptr<eng::Runtime> runtime;
};

TEST_F(LayoutFitTest, NoControlOfAnyLayoutLiesOffTheScreenOrUnderTheBanner) {
  // The shipped settings say where the banner goes (no user file: a fresh folder).
  const test::TempDir data;
  eng::Settings::Load(eng::Assets::PathOf(""), data.path());
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(eng::Assets::PathOf("ui")))
    if (entry.path().extension() == ".json") files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 5u);

  std::vector<std::string> faults;
  for (const ScreenSize size : kSizes) {
    runtime.reset();
    runtime = std::make_unique<eng::Runtime>(eng::RuntimeConfig{});
    eng::Screen::SetSize(size.width, size.height);
    const eng::Rect banner = BannerStrip();
    const bool portrait = size.height > size.width;
    const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height);
    const eng::Rect screen{0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height)};

    for (const std::string& file : files) {
      // Built as a scene builds its pages: every object first, then they wake.
      eng::SceneObject* built = nullptr;
      runtime->Build([&] {
        eng::SceneObject& canvas = runtime->CreateObject("Canvas " + file);
        canvas.AddComponent<eng::Canvas>();
        eng::Transform* parent = &canvas.transform();
        if (Nested(file)) {
          eng::SceneObject& host = eng::UiLayout::BuildFromText(
              *runtime, R"({"reference": 720, "root": {"name": "Host", "children": [{"name": "Page", "fill": true}]}})",
              "host", parent);
          parent = &eng::UiLayout::Find(host, "Page")->transform();
        }
        built = &eng::UiLayout::Build(*runtime, "ui/" + file, parent);
      });
      runtime->RunFrames(1, 1.0f / 60.0f);
      eng::SceneObject& root = *built;

      std::vector<const eng::Transform*> open{&root.transform()};
      while (!open.empty()) {
        const eng::Transform* t = open.back();
        open.pop_back();
        for (int i = 0; i < t->childCount(); ++i) open.push_back(t->GetChild(i));
        const eng::SceneObject& o = t->gameObject();
        const auto* rect = o.GetComponent<eng::RectTransform>();
        const auto* image = o.GetComponent<eng::Image>();
        const bool control = o.GetComponent<eng::Button>() || o.GetComponent<eng::Text>() ||
                             o.GetComponent<eng::Slider>() || image;
        if (!rect || !control) continue;
        const std::string path = PathOf(o, root);
        if (!ShownIn(file, path, portrait) || PlacedByPage(file, path)) continue;
        const eng::Rect r = rect->ScreenRect();
        // A backdrop over the whole screen is the page itself; the banner is drawn above it.
        if (image && !o.GetComponent<eng::Button>() && r.width >= screen.width - 1 && r.height >= screen.height - 1)
          continue;
        const std::string where = file + " " + (path.empty() ? o.name() : path) + " at " + at + ": " + Describe(r);
        constexpr float slack = 0.5f;
        if (r.x < -slack || r.y < -slack || r.x + r.width > screen.width + slack ||
            r.y + r.height > screen.height + slack)
          faults.push_back(where + " lies off the screen");
        else if (!BannerDown(file, path) && Overlap(r, banner))
          faults.push_back(where + " lies under the banner " + Describe(banner));
      }
    }
  }
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " misplaced:" << all;
}

}  // namespace
