// The HUD root's scaling with the screen, and the controls it lifts clear of the banner strip.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Runtime.h"
#include "platform/device/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "scenes/MatchHud.h"
#include "support/EngineTest.h"

namespace {

using eng::RectTransform;

class MatchHudTest : public EngineTest {
 public:  // the cases below reach the HUD's parts
  void SetUp() override {
    EngineTest::SetUp();
    eng::SceneObject& canvas = runtime->CreateObject("Canvas");
    canvas.AddComponent<eng::Canvas>();
    root = &runtime->CreateObject("Hud", &canvas.transform());
    rootRect = &root->AddComponent<RectTransform>();
    hud = &root->AddComponent<HudScale>();
    hud->bannerLift = 90.0f;
    pass = Control("Pass", {0.0f, 0.0f}, {100.0f, 30.0f}, true);  // beside the banner's column but in portrait
    kick = Control("Kick", {1.0f, 0.0f}, {-80.0f, 30.0f}, true);
    stick = Control("Stick", {0.0f, 0.0f}, {150.0f, 150.0f}, false);
  }
  void TearDown() override {
    eng::Screen::SetSize(1280, 720);
    EngineTest::TearDown();
  }
  RectTransform* Control(const char* name, glm::vec2 anchor, glm::vec2 base, bool move) {
    eng::SceneObject& o = runtime->CreateObject(name, &root->transform());
    auto& r = o.AddComponent<RectTransform>();
    r.SetAnchor(anchor);
    r.SetSize(120.0f, 120.0f);
    hud->lifted.push_back({eng::Ref<RectTransform>(r), base, move});
    return &r;
  }
  /// Everything Apply sets: the root's rect and scale and each control's position.
  std::vector<float> Layout() const {
    std::vector<float> out;
    const auto add = [&](glm::vec2 v) { out.insert(out.end(), {v.x, v.y}); };
    add(rootRect->sizeDelta());
    add(rootRect->anchorMin());
    add(rootRect->anchorMax());
    add(rootRect->pivot());
    add(rootRect->anchoredPosition());
    add({root->transform().localScale().x, root->transform().localScale().y});
    for (const HudScale::Lifted& l : hud->lifted)
      if (const RectTransform* r = l.rect.get()) add(r->anchoredPosition());
    return out;
  }

  eng::SceneObject* root = nullptr;
  RectTransform* rootRect = nullptr;
  HudScale* hud = nullptr;
  RectTransform *pass = nullptr, *kick = nullptr, *stick = nullptr;
};

// Update skips the rewrite while nothing it depends on changed: after each kind of change, what a frame left
// must be what applying afresh gives.
TEST_F(MatchHudTest, EveryFrameLeavesTheLayoutThatApplyingAfreshGives) {
  struct Case {
    const char* name;
    std::function<void(MatchHudTest&)> change;
  };
  // In sequence: each change turns the lift on or off or moves something Apply sets.
  const Case cases[] = {
      {"nothing", [](MatchHudTest&) {}},
      {"a control widened into the banner's column", [](MatchHudTest& t) { t.kick->SetSize(600.0f, 120.0f); }},
      {"and narrowed again", [](MatchHudTest& t) { t.kick->SetSize(120.0f, 120.0f); }},
      {"the stick anchored under the banner", [](MatchHudTest& t) { t.stick->SetAnchor({0.5f, 0.0f}); }},
      {"the stick's pivot at its foot", [](MatchHudTest& t) { t.stick->SetPivot({0.5f, 0.0f}); }},
      {"a portrait screen", [](MatchHudTest&) { eng::Screen::SetSize(720, 1280); }},
      {"another lift", [](MatchHudTest& t) { t.hud->bannerLift = 40.0f; }},
      {"another resting place", [](MatchHudTest& t) { t.hud->lifted[0].base = {0.0f, 400.0f}; }},
      {"a control no longer moved", [](MatchHudTest& t) { t.hud->lifted[1].move = false; }},
      {"a wider screen", [](MatchHudTest&) { eng::Screen::SetSize(2400, 1080); }},
      {"the control moved again", [](MatchHudTest& t) { t.hud->lifted[1].move = true; }},
      {"a taller screen", [](MatchHudTest&) { eng::Screen::SetSize(2400, 1200); }},
      {"a control moved elsewhere", [](MatchHudTest& t) { t.pass->SetAnchoredPosition({5.0f, 600.0f}); }},
      {"the root's rect edited", [](MatchHudTest& t) { t.rootRect->SetSize(10.0f, 10.0f); }},
      {"the root's scale edited", [](MatchHudTest& t) { t.root->transform().SetLocalScale(glm::vec3(2.0f)); }},
      {"a control added",
       [](MatchHudTest& t) { t.Control("Extra", {0.5f, 0.0f}, {-200.0f, 10.0f}, true); }},
      {"a control destroyed", [](MatchHudTest& t) { eng::Destroy(t.kick->gameObject()); }},
  };
  eng::Screen::SetSize(1280, 720);
  Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(*this);
    Frames(1);
    const std::vector<float> framed = Layout();
    hud->Apply();
    EXPECT_EQ(framed, Layout());
    Frames(1);  // and the next frame, with nothing changed, keeps it
    EXPECT_EQ(framed, Layout());
  }
}

}  // namespace
