// Rect placement (anchors, pivot, position, scale, stretching), draw order, and the fill geometry of images.
#include <cmath>
#include <functional>
#include <vector>

#include "platform/device/Screen.h"
#include "platform/ui/UiSystem.h"
#include "UiTestScene.h"

using namespace eng;

namespace {

class UiRectTest : public UiTest {};

// Compares with a tolerance because placements go through float scaling. Failures are reported at
// these lines, so callers that loop over cases add a SCOPED_TRACE to tell which one failed.
void ExpectRect(const Rect& r, Rect expected) {
  EXPECT_NEAR(r.x, expected.x, 1e-3f);
  EXPECT_NEAR(r.y, expected.y, 1e-3f);
  EXPECT_NEAR(r.width, expected.width, 1e-3f);
  EXPECT_NEAR(r.height, expected.height, 1e-3f);
}

TEST_F(UiRectTest, PlacementOnTheScreen) {
  Screen::SetSize(1000, 500);
  struct Case {
    const char* name;
    glm::vec2 anchor, pivot, position, size, scale;
    Rect expected;
  };
  // The lower-left corner is the anchor's point on the screen plus the position, less the pivot's
  // share of the scaled size. For the top-right case x is 1000 - 10 - 100 = 890 and y is 500 - 10
  // - 50 = 440. The centred case at scale 2 gives 500 - 100 = 400. A negative scale still has to
  // yield a positive width, so the mirrored rect runs from 0 to 100.
  const Case cases[] = {
      {"centre anchor and pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {1, 1}, {450, 225, 100, 50}},
      {"offset from the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -20}, {100, 50}, {1, 1}, {480, 205, 100, 50}},
      {"top-right anchor, top-right pivot", {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1, 1}, {890, 440, 100, 50}},
      {"lower-left pivot", {0, 0}, {0, 0}, {10, 20}, {100, 50}, {1, 1}, {10, 20, 100, 50}},
      {"scaled about the centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {2, 2}, {400, 200, 200, 100}},
      {"scaled about a lower-left pivot", {0, 0}, {0, 0}, {10, 20}, {100, 50}, {0.5f, 2}, {10, 20, 50, 100}},
      {"scale 0 (a caption before its tween)", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0, 0}, {500, 250, 0, 0}},
      {"mirrored", {0, 0}, {0, 0}, {100, 0}, {100, 50}, {-1, 1}, {0, 0, 100, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = runtime->CreateObject(c.name, &canvas->transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetAnchor(c.anchor);
    rt.SetPivot(c.pivot);
    rt.SetSize(c.size);
    rt.SetAnchoredPosition(c.position);
    o.transform().SetLocalScale({c.scale.x, c.scale.y, 1});
    ExpectRect(rt.ScreenRect(), c.expected);
  }
}

TEST_F(UiRectTest, ChildrenFollowTheirParentsRectAndScale) {
  Screen::SetSize(1000, 500);
  SceneObject& panel = Element("Panel", 100, 100, 400, 200);
  SceneObject& icon = runtime->CreateObject("Icon", &panel.transform());
  auto& rt = icon.AddComponent<RectTransform>();
  rt.SetAnchor({1, 1});  // the panel's top-right corner
  rt.SetPivot({1, 1});
  rt.SetSize(50, 40);
  rt.SetAnchoredPosition({-10, -10});
  // The panel's top-right corner is (500, 300). Going back by the margin and the size gives x =
  // 500 - 10 - 50 = 440 and y = 300 - 10 - 40 = 250.
  ExpectRect(rt.ScreenRect(), {440, 250, 50, 40});

  // Scaling the panel about its lower-left pivot scales the child's offsets and size too.
  panel.transform().SetLocalScale({0.5f, 0.5f, 1});
  // The panel's corner is now (300, 200), and margin and size are halved: x = 300 - 5 - 25 = 270
  // and y = 200 - 5 - 20 = 175.
  ExpectRect(rt.ScreenRect(), {270, 175, 25, 20});

  // Stretching anchors fill the parent less the size delta.
  SceneObject& frame = runtime->CreateObject("Frame", &panel.transform());
  auto& fill = frame.AddComponent<RectTransform>();
  // With the anchors at opposite corners the size is a difference from the parent's: 400 - 20 =
  // 380 by 200 - 20 = 180. The pivot, left at its default, splits the 20 evenly, hence the offset
  // of 10 on each side.
  fill.SetAnchors({0, 0}, {1, 1});
  fill.SetSize(-20, -20);
  // Back to full scale, so that the expected numbers here and below are plain pixels.
  panel.transform().SetLocalScale({1, 1, 1});
  ExpectRect(fill.ScreenRect(), {110, 110, 380, 180});

  // An object without a RectTransform in between is passed through.
  SceneObject& group = runtime->CreateObject("Group", &panel.transform());
  SceneObject& deep = Element("Deep", 5, 5, 10, 10, &group);
  // Group has no rect of its own, so Deep is measured from the panel's corner: 100 + 5.
  ExpectRect(deep.GetComponent<RectTransform>()->ScreenRect(), {105, 105, 10, 10});

  // The canvas is the whole screen, whatever its own transform says, and follows the screen size.
  canvas->transform().SetLocalPosition({300, 300, 0});
  Screen::SetSize(800, 600);
  SceneObject& centred = runtime->CreateObject("Centred", &canvas->transform());
  auto& c = centred.AddComponent<RectTransform>();
  c.SetSize(100, 100);
  // Anchor and pivot are left at their centred defaults: (800 - 100) / 2 = 350 and (600 - 100) / 2
  // = 250, with no trace of the canvas's own offset of 300.
  ExpectRect(c.ScreenRect(), {350, 250, 100, 100});
}

// ScreenRect remembers its answer: after each change that moves the element, what it gives must be what
// working the placement out afresh gives.
TEST_F(UiRectTest, TheRememberedRectFollowsEveryChangeAboveAndBelow) {
  Screen::SetSize(1000, 500);
  SceneObject& outer = Element("outer", 100, 50, 600, 300);
  SceneObject& plain = runtime->CreateObject("plain", &outer.transform());  // no rect: passed through
  SceneObject& inner = Element("inner", 20, 10, 200, 100, &plain);
  // The element under test sits at the end of the chain, so a change to any of the objects above
  // it has to reach its remembered rect.
  SceneObject& leaf = Element("leaf", 5, 5, 50, 40, &inner);
  SceneObject& other = Element("other", 300, 200, 400, 200);
  const auto rectOf = [](SceneObject& o) -> RectTransform& { return *o.GetComponent<RectTransform>(); };
  rectOf(outer).SetAnchor({0.5f, 0.5f});  // placed by the screen's size
  struct Case {
    const char* name;
    // A std::function and not a plain pointer, because the changes capture the objects made above.
    std::function<void()> change;
  };
  // The cases run in order on the same objects, each starting from what the one before left. The
  // grandparent's rect is destroyed only after the last change that uses it. In the final case the
  // parent is moved out first, since destroying the object between would otherwise take the leaf
  // with it.
  const Case cases[] = {
      {"nothing", [] {}},
      {"the screen", [] { Screen::SetSize(800, 600); }},
      {"its own size", [&] { rectOf(leaf).SetSize(70, 30); }},
      {"its own anchors", [&] { rectOf(leaf).SetAnchors({0, 0}, {1, 1}); }},
      {"its own pivot", [&] { rectOf(leaf).SetPivot({1, 1}); }},
      {"its own position", [&] { leaf.transform().SetLocalPosition({-5, 8, 0}); }},
      {"its own scale", [&] { leaf.transform().SetLocalScale({2, 0.5f, 1}); }},
      {"the parent's size", [&] { rectOf(inner).SetSize(300, 150); }},
      {"the parent's scale", [&] { inner.transform().SetLocalScale({0.5f, 0.5f, 1}); }},
      {"the grandparent's anchors", [&] { rectOf(outer).SetAnchors({0.1f, 0.1f}, {0.9f, 0.9f}); }},
      {"the grandparent's position", [&] { outer.transform().SetLocalPosition({40, 30, 0}); }},
      {"a parent moved under another", [&] { inner.transform().SetParent(&other.transform(), false); }},
      {"and back, under the object without a rect", [&] { inner.transform().SetParent(&plain.transform(), false); }},
      {"a rect given to the object between", [&] { plain.AddComponent<RectTransform>().SetSize(10, 10); }},
      {"a canvas given to the object between", [&] { plain.AddComponent<Canvas>(); }},
      {"the grandparent's rect destroyed", [&] { runtime->Destroy(*outer.GetComponent<RectTransform>()); }},
      {"the object between destroyed, after moving the parent out",
       [&] {
         inner.transform().SetParent(&outer.transform(), false);
         runtime->Destroy(plain);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The leaf's rect was read at the end of the previous round, so an answer is already
    // remembered when the change arrives.
    c.change();
    Frames(1);  // destruction takes effect at the end of the frame
    RectTransform& rt = rectOf(leaf);
    const Transform* parent = leaf.transform().parent();
    // Takes the parent's frame, or the screen's if there is no parent, and places the leaf in it
    // step by step without going through ScreenRect.
    const Rect afresh =
        RectTransform::RectOf(rt.FrameIn(parent ? RectTransform::ParentFrameOf(parent->gameObject()) : RectTransform::ScreenFrame()));
    ExpectRect(rt.ScreenRect(), afresh);
    ExpectRect(rt.ScreenRect(), afresh);  // and once remembered
  }
  // The screen size is set through static calls and not on the runtime, so it is put back to the
  // size that the draw list test expects.
  Screen::SetSize(1280, 720);
}

TEST_F(UiRectTest, ContainsIsHalfOpenAndEmptyRectsContainNothing) {
  SceneObject& o = Element("Box", 10, 10, 20, 20);
  auto* rt = o.GetComponent<RectTransform>();
  // The lower and left edges belong to the rect, the upper and right ones do not, so two boxes
  // that touch never both claim a point on their shared edge. Here 10 is inside and 10 + 20 = 30
  // is outside.
  EXPECT_TRUE(rt->Contains({10, 10}));
  EXPECT_TRUE(rt->Contains({29.9f, 29.9f}));
  EXPECT_FALSE(rt->Contains({30, 20}));
  EXPECT_FALSE(rt->Contains({9.9f, 20}));
  o.transform().SetLocalScale({0, 0, 1});
  // At scale 0 the rect shrinks to its pivot at (10, 10). Even that very point is outside, so an
  // element scaled away cannot be pressed.
  EXPECT_FALSE(rt->Contains({10, 10}));
}

TEST_F(UiRectTest, DrawListOrder) {
  SceneObject& top = runtime->CreateObject("TopCanvas");
  // Sort order 1 puts this whole tree after the fixture's canvas in the list.
  top.AddComponent<Canvas>().SetSortOrder(1);
  SceneObject& a = Element("A", 0, 0, 10, 10);
  a.AddComponent<Image>();
  SceneObject& onTop = Element("OnTop", 0, 0, 10, 10, &top);
  onTop.AddComponent<Image>();
  SceneObject& b = Element("B", 0, 0, 10, 10);
  b.AddComponent<Image>();
  SceneObject& aChild = Element("AChild", 0, 0, 10, 10, &a);  // created after B, drawn right after its parent
  aChild.AddComponent<Text>();
  SceneObject& hidden = Element("Hidden", 0, 0, 10, 10, &b);
  hidden.AddComponent<Image>();
  // This image, the disabled one and the one outside any canvas are each left out of the list for
  // a different reason.
  hidden.SetActive(false);
  SceneObject& disabled = Element("Disabled", 0, 0, 10, 10);
  disabled.AddComponent<Image>().SetEnabled(false);
  SceneObject& loose = runtime->CreateObject("NoCanvas");
  loose.AddComponent<RectTransform>();
  loose.AddComponent<Image>();

  // Doubles the child as well: its offset (3, 4) becomes (6, 8) and its size 10 becomes 20.
  a.transform().SetLocalScale({2, 2, 1});
  aChild.transform().SetLocalPosition({3, 4, 0});
  top.AddComponent<Image>();  // a backdrop on the canvas object itself covers the screen

  std::vector<std::string> names;
  for (const UiDrawItem& item : runtime->Get<UiSystem>().DrawList()) {
    names.push_back(item.graphic->name());
    // This may be null, so the comparison is made only for graphics that have a rect; the
    // backdrop's rect is checked on its own below.
    if (RectTransform* rt = item.graphic->rectTransform()) {
      SCOPED_TRACE(item.graphic->name());
      ExpectRect(item.rect, rt->ScreenRect());
    }
  }
  // Within a canvas a parent comes first, then its children, then the next sibling in order of
  // creation. Canvases follow each other by sort order.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "AChild", "B", "TopCanvas", "OnTop"}));
  ExpectRect(runtime->Get<UiSystem>().DrawList()[3].rect, {0, 0, 1280, 720});
  ExpectRect(runtime->Get<UiSystem>().DrawList()[1].rect, {6, 8, 20, 20});

  top.GetComponent<Canvas>()->SetEnabled(false);
  // Of the five items the backdrop and OnTop go, which leaves A, AChild and B.
  EXPECT_EQ(runtime->Get<UiSystem>().DrawList().size(), 3u) << "a disabled canvas hides its tree";
}

// The hit test walks the elements without making the draw list; what it finds must be the topmost target the
// draw list shows at that point.
TEST_F(UiRectTest, TheHitTestFindsTheTopmostTargetTheDrawListShows) {
  SceneObject& back = Element("Back", 0, 0, 400, 300);
  back.AddComponent<Image>();
  SceneObject& turned = Element("Turned", 50, 50, 200, 100, &back);
  turned.AddComponent<Image>();
  // Rotation and uneven scale below make the nested rects hard to place, so a hit test that worked
  // them out differently from the draw list would disagree at some grid point.
  turned.transform().SetLocalEulerAngles({0, 0, 30});
  SceneObject& glass = Element("Glass", 100, 0, 100, 300);
  // Drawn above Back and Turned but no target, so points under it must go through to whatever lies
  // below.
  glass.AddComponent<Image>().SetRaycastTarget(false);
  SceneObject& scaled = Element("Scaled", 150, 120, 50, 50, &turned);
  scaled.AddComponent<Image>();
  scaled.transform().SetLocalScale({2, 1, 1});
  SceneObject& off = Element("Off", 0, 0, 400, 300);
  off.AddComponent<Image>().SetEnabled(false);
  auto& ui = runtime->Get<UiSystem>();
  // Samples a grid of 21 by 16 points. Its last column, x = 405, lies beyond Back's right edge at
  // 400, so places with nothing to hit are tried as well.
  for (float x = 5; x < 420; x += 20)
    for (float y = 5; y < 320; y += 20) {
      const glm::vec2 point{x, y};
      const Component* shown = nullptr;
      // The list runs from back to front, so each later match replaces the earlier one and the
      // last to remain is the topmost. With no match it stays null, and Raycast must then report
      // null too.
      for (const UiDrawItem& item : ui.DrawList())
        if (item.graphic->raycastTarget() && item.rect.Contains(point)) shown = item.graphic;
      EXPECT_EQ(ui.Raycast(point).element, shown) << x << ", " << y;
    }
}

/// Area of a fill polygon (a fan), in units of the image's rect.
float Area(const FillShape& s) {
  // Sums the cross products along the outline, which gives twice the area. A strip 0.25 wide and 1
  // high sums to 0.5 and so returns 0.25. An empty shape returns 0.
  float twice = 0;
  for (int i = 0; i < s.count; ++i) {
    // The modulo joins the last point back to the first and closes the outline.
    const glm::vec2 p = s.points[static_cast<size_t>(i)], q = s.points[static_cast<size_t>((i + 1) % s.count)];
    twice += p.x * q.y - q.x * p.y;
  }
  // The sum is negative for a clockwise outline, so the sign is dropped.
  return std::abs(twice) * 0.5f;
}

TEST(UiImageFillTest, TheVisibleAreaIsTheFillAmount) {
  const FillMethod methods[] = {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360};
  const float amounts[] = {0.0f, 0.1f, 0.125f, 0.25f, 0.3f, 0.5f, 0.6f, 0.875f, 0.99f, 1.0f};
  // Every method is tried with all four origins and both directions, although the area should
  // depend on none of them.
  for (FillMethod m : methods)
    for (int origin = 0; origin < 4; ++origin)
      for (bool clockwise : {true, false})
        for (float a : amounts) {
          SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(m) << " origin " << origin << " cw "
                                          << clockwise << " amount " << a);
          const FillShape s = Image::ComputeFill(m, origin, clockwise, a);
          // A radial sweep is even in angle, so its area is the amount only when it ends on a diagonal or an edge
          // midpoint; elsewhere its last point lies at the swept angle.
          if (m != FillMethod::Radial360 || std::fmod(a * 8.0f, 1.0f) == 0.0f) {
            EXPECT_NEAR(Area(s), a, 1e-4f);
          } else {
            // Start angle for each origin as atan2 measures it, with y upwards: bottom, right,
            // top, left.
            static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
            // The polygon lives in a unit square, so taking off 0.5 gives the direction from its
            // centre.
            const glm::vec2 end = s.points[static_cast<size_t>(s.count - 1)] - glm::vec2(0.5f);
            // Clockwise lowers the angle: from the bottom, an amount of 0.1 ends at -90 - 36 =
            // -126 degrees.
            const float expected = kStart[origin] + (clockwise ? -360.0f : 360.0f) * a;
            // atan2 stays within half a turn while the expected angle may not, so whole turns are
            // folded away: -86.4 and -446.4 count as equal.
            const float diff = std::remainder(std::atan2(end.y, end.x) * 180.0f / 3.14159265f - expected, 360.0f);
            EXPECT_NEAR(diff, 0.0f, 1e-3f);
          }
          for (int i = 0; i < s.count; ++i) {
            // The small margin allows for rounding; beyond it no point may leave the image's rect.
            EXPECT_GE(s.points[static_cast<size_t>(i)].x, -1e-5f);
            EXPECT_LE(s.points[static_cast<size_t>(i)].x, 1 + 1e-5f);
            EXPECT_GE(s.points[static_cast<size_t>(i)].y, -1e-5f);
            EXPECT_LE(s.points[static_cast<size_t>(i)].y, 1 + 1e-5f);
          }
        }
}

TEST(UiImageFillTest, FillsStartAtTheirOrigin) {
  auto near = [](glm::vec2 a, glm::vec2 b) { return std::abs(a.x - b.x) < 1e-5f && std::abs(a.y - b.y) < 1e-5f; };
  // Horizontal from the left / right edge.
  FillShape s = Image::ComputeFill(FillMethod::Horizontal, 0, true, 0.25f);
  // The right end of the strip that grows from the left edge.
  EXPECT_TRUE(near(s.points[1], {0.25f, 0}));
  s = Image::ComputeFill(FillMethod::Horizontal, 1, true, 0.25f);
  // Origin 1 grows from the right, so the strip's left end stands at 1 - 0.25 = 0.75.
  EXPECT_TRUE(near(s.points[0], {0.75f, 0}));
  // Vertical from the top.
  s = Image::ComputeFill(FillMethod::Vertical, 1, true, 0.25f);
  // The strip hangs from the top edge and its lower end is at 1 - 0.25 = 0.75.
  EXPECT_TRUE(near(s.points[0], {0, 0.75f}));
  // A quarter clockwise from the bottom covers the lower-left quadrant: centre, bottom middle, corner, left middle.
  s = Image::ComputeFill(FillMethod::Radial360, 0, true, 0.25f);
  // An assertion that stops the test, as the points read next mean something only if there are
  // four of them.
  ASSERT_EQ(s.count, 4);
  EXPECT_TRUE(near(s.points[0], {0.5f, 0.5f}));
  EXPECT_TRUE(near(s.points[1], {0.5f, 0}));
  EXPECT_TRUE(near(s.points[2], {0, 0}));
  EXPECT_TRUE(near(s.points[3], {0, 0.5f}));
  // Counter-clockwise from the top: the upper-left quadrant.
  s = Image::ComputeFill(FillMethod::Radial360, 2, false, 0.25f);
  // The corner comes before the end of the sweep, so this polygon runs through the upper-left
  // corner and ends at the left middle.
  EXPECT_TRUE(near(s.points[2], {0, 1}));
  EXPECT_TRUE(near(s.points[3], {0, 0.5f}));
}

TEST(UiImageFillTest, FillAmountIsClamped) {
  // Belongs to no object or scene; clamping and the fill geometry work without one.
  Image img;
  img.SetFillAmount(1.5f);
  EXPECT_EQ(img.fillAmount(), 1.0f);
  img.SetFillAmount(-0.5f);
  EXPECT_EQ(img.fillAmount(), 0.0f);
  // NaN fails every comparison, so an ordinary clamp would let it through; it has to end up as 0.
  img.SetFillAmount(std::nanf(""));
  EXPECT_EQ(img.fillAmount(), 0.0f);
  // Without arguments the fill is worked out from the image's own settings, and an amount of 0
  // gives no points at all.
  EXPECT_EQ(img.ComputeFill().count, 0);
}

}  // namespace
