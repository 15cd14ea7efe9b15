/*
 * Fits the match HUD and camera to the screen and paints the HUD's white pictures. HudScale scales
 * its root by the screen's short side and raises the bottom controls when one would meet the
 * banner; it records what it read and wrote, so Update can skip frames where nothing changed.
 * FloatingStick relies on the same scale: it divides press positions by Factor() and adds Lift()
 * to its resting place. PortraitView swaps camera settings by orientation, using the landscape
 * offsets saved in Start. The pictures are signed distance functions that Paint turns into alpha.
 */
#include "scenes/MatchHud.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "match/Camera_Script.h"
#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/input/Joystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Texture.h"
#include "scenes/ScenePictures.h"

namespace {

/// HudScale::Factor for a screen of w x h pixels.
float FactorFor(int w, int h) {
  const int shortSide = std::min(w, h);
  // At least 1, so a screen reported as zero-sized cannot give a zero factor that callers then
  // divide by. A 1080 x 1920 screen gives 1080 / 720 = 1.5.
  return std::max(static_cast<float>(shortSide), 1.0f) / HudScale::kReferenceShortSide;
}

}  // namespace

float HudScale::Factor() { return FactorFor(eng::Screen::width(), eng::Screen::height()); }

void HudScale::Apply() {
  eng::RectTransform* rect = GetComponent<eng::RectTransform>();
  if (!rect) return;
  const int w = eng::Screen::width();
  const int h = eng::Screen::height();
  const float s = FactorFor(w, h);
  rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
  rect->SetPivot({0.0f, 0.0f});
  rect->SetAnchoredPosition({0.0f, 0.0f});
  // Size times scale gives back the screen: at 1080 x 1920 the rect is 720 x 1280 reference
  // pixels, scaled by 1.5.
  rect->SetSizeDelta({static_cast<float>(w) / s, static_cast<float>(h) / s});
  transform().SetLocalScale({s, s, 1.0f});
  const float lift = LiftFor(w, s);
  for (const Lifted& l : lifted)
    if (eng::RectTransform* r = l.rect.get(); r && l.move) r->SetAnchoredPosition(l.base + glm::vec2(0.0f, lift));
  // Remembered after the writes, so that only a change made elsewhere tells Update to apply again.
  applied_.width = w;
  applied_.height = h;
  applied_.rect = eng::Ref<eng::RectTransform>(rect);
  applied_.rectVersion = rect->version();
  applied_.transformVersion = transform().version();
  applied_.bannerLift = bannerLift;
  applied_.lifted.resize(lifted.size());
  for (std::size_t i = 0; i < lifted.size(); ++i) {
    const eng::RectTransform* r = lifted[i].rect.get();
    // A rect that is gone is stored with version 0; StillApplied compares versions only while the
    // rect exists.
    applied_.lifted[i] = {lifted[i].rect, lifted[i].base, lifted[i].move, r ? r->version() : 0u,
                          r ? r->transform().version() : 0u};
  }
}

void HudScale::Update() {
  const eng::RectTransform* rect = GetComponent<eng::RectTransform>();
  // Without a RectTransform Apply returns before recording anything, so it is tried again each
  // frame until there is one.
  if (rect && StillApplied(eng::Screen::width(), eng::Screen::height(), *rect)) return;
  Apply();
}

bool HudScale::StillApplied(int screenWidth, int screenHeight, const eng::RectTransform& rect) const {
  // Apply reads the screen, the settings and the lifted rects' size, anchors and pivot (their versions), and
  // writes the root's rect and transform and the moved controls' positions (their transforms' versions).
  const Applied& a = applied_;
  if (a.width != screenWidth || a.height != screenHeight || a.rect.get() != &rect ||
      a.rectVersion != rect.version() || a.transformVersion != transform().version() ||
      !(a.bannerLift == bannerLift) || a.lifted.size() != lifted.size())
    return false;
  for (std::size_t i = 0; i < lifted.size(); ++i) {
    const Lifted& l = lifted[i];
    const AppliedLift& k = a.lifted[i];
    const eng::RectTransform* r = l.rect.get();
    if (r != k.rect.get() || l.move != k.move || !(l.base == k.base)) return false;
    // The transform's version counts only for controls Apply moves. The floating stick moves
    // itself, and its changes must not cause a new Apply.
    if (r && (r->version() != k.rectVersion || (l.move && r->transform().version() != k.transformVersion)))
      return false;
  }
  return true;
}

float HudScale::Lift() const {
  const int w = eng::Screen::width();
  return LiftFor(w, FactorFor(w, eng::Screen::height()));
}

float HudScale::LiftFor(int screenWidth, float factor) const {
  // The banner's column in reference pixels, widened by the margin; a control resting low in it must rise.
  const float width = static_cast<float>(screenWidth) / factor;
  // At 1080 x 1920 the width is 720 and the column runs from 28 to 692; at 1920 x 1080 it is 1280
  // wide and the column runs from 308 to 972.
  const float left = (width - kBannerSize.x) / 2.0f - kBannerMargin;
  const float right = (width + kBannerSize.x) / 2.0f + kBannerMargin;
  for (const Lifted& l : lifted) {
    const eng::RectTransform* r = l.rect.get();
    // Only controls anchored to the bottom edge are tested, because base.y is a height above that
    // edge only for them.
    if (!r || r->anchorMin().y != 0.0f) continue;
    const glm::vec2 size = r->sizeDelta();
    // Worked out from base, not from the current position, so a control already lifted still
    // counts as overlapping and the lift does not flip on and off between frames.
    const float x = r->anchorMin().x * width + l.base.x - r->pivot().x * size.x;
    const float bottom = l.base.y - r->pivot().y * size.y;
    // One overlapping control is enough to lift the whole group, which keeps the controls aligned
    // with each other.
    if (x < right && x + size.x > left && bottom < kBannerSize.y + kBannerMargin) return bannerLift;
  }
  return 0.0f;
}

void FloatingStick::Update() {
  eng::Joystick* j = stick.get();
  // While held, the stick must stay where the thumb went down, so the resting place is written
  // only between drags.
  if (!j || j->dragging()) return;
  if (auto* rect = j->GetComponent<eng::RectTransform>()) {
    const HudScale* h = hud.get();
    rect->SetAnchoredPosition(restPosition + glm::vec2(0.0f, h ? h->Lift() : 0.0f));
  }
}

void FloatingStick::Show(bool held) {
  if (eng::Image* b = base.get()) {
    eng::Color c = b->color();
    c.a = held ? 0.55f : 0.22f;
    b->SetColor(c);
  }
  if (eng::Image* k = knob.get()) {
    eng::Color c = k->color();
    c.a = held ? 0.9f : 0.35f;
    k->SetColor(c);
  }
}

void FloatingStick::OnPointerDown(const eng::PointerEvent& e) {
  eng::Joystick* j = stick.get();
  if (!j) return;
  if (auto* rect = j->GetComponent<eng::RectTransform>()) {
    // The stick's anchor is the lower-left corner of the HUD root, so its position is the press point in
    // reference pixels.
    rect->SetAnchor({0.0f, 0.0f});
    // With a factor of 1.5, a press at (300, 450) puts the stick at (200, 300). The move comes
    // before the press is handed on, so the joystick receives it with its rect already in place.
    rect->SetAnchoredPosition(e.position / HudScale::Factor());
  }
  Show(true);
  j->OnPointerDown(e);
}

void FloatingStick::OnPointerDrag(const eng::PointerEvent& e) {
  if (eng::Joystick* j = stick.get()) j->OnPointerDrag(e);
}

void FloatingStick::OnPointerUp(const eng::PointerEvent& e, bool over) {
  eng::Joystick* j = stick.get();
  if (!j) return;
  j->OnPointerUp(e, over);
  // Asked after the release is forwarded, so the joystick decides whether the drag is over; if it
  // still drags, the stick stays bright and in place.
  if (j->dragging()) return;
  Show(false);
  Update();  // back to its resting place
}

void PortraitView::Start() {
  if (Camera_Script* f = follow.get()) {
    // Must be read before the first Update, which in portrait overwrites these same fields; follow
    // therefore has to be set before Start.
    landscapeBallOffset = f->ballTargetOffsetPos;
    landscapePlayerOffset = f->playerTargetOffsetPos;
  }
  Update();
}

void PortraitView::Update() {
  const bool portrait = eng::Screen::orientation() == eng::Screen::Orientation::Portrait;
  if (eng::Camera* c = camera.get()) c->fieldOfView = portrait ? portraitFieldOfView : landscapeFieldOfView;
  if (Camera_Script* f = follow.get()) {
    // Written on every Update, so an offset changed elsewhere lasts only until the next one;
    // change the fields of this component instead.
    f->ballTargetOffsetPos = portrait ? portraitBallOffset : landscapeBallOffset;
    f->playerTargetOffsetPos = portrait ? portraitPlayerOffset : landscapePlayerOffset;
  }
}

namespace HudPictures {
namespace {

/// A white picture from a signed distance (negative inside) over -1..1 on both axes, anti-aliased; `key`
/// names the shape, which is painted once for the whole process.
std::shared_ptr<eng::Sprite> Paint(const char* key, int w, int h, float (*distance)(float, float)) {
  return eng::Sprite::Create(ScenePictures::Shared(key, w, h, [distance](eng::Texture2D& tex) {
    const int tw = tex.width(), th = tex.height();
    // One texel in distance units, 2 / 128 = 0.015625 for the icons. Coverage is 0.5 on the
    // outline and reaches 0 or 1 half a texel away.
    const float pixel = 2.0f / static_cast<float>(std::min(tw, th));
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(tw) * 2.0f - 1.0f;
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(th) * 2.0f - 1.0f;
        const float cover = std::clamp(0.5f - distance(u, v) / pixel, 0.0f, 1.0f);
        tex.SetPixel(x, y, eng::Color{1.0f, 1.0f, 1.0f, cover});
      }
  }));
}

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float Box(float x, float y, float cx, float cy, float hx, float hy) {
  const float dx = std::abs(x - cx) - hx, dy = std::abs(y - cy) - hy;
  // Outside, the first term is the distance to the nearest side or corner: dx 0.3 and dy 0.4 give
  // 0.5. Inside it is 0, and the second term gives the negative distance to the nearest side.
  return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f);
}

/// A triangle pointing right with its tip at (tipX, cy).
float Head(float x, float y, float tipX, float cy, float length, float half) {
  const float along = tipX - x;  // 0 at the tip
  // The gap to the slanted side is measured vertically, then multiplied by the cosine of its slope
  // to make it a perpendicular distance, so the edge is as smooth as the others.
  const float edge = (std::abs(y - cy) - half * along / length) * length / std::hypot(length, half);
  return std::max({edge, -along, along - length});
}

}  // namespace

std::shared_ptr<eng::Sprite> Disc() {
  return Paint("hud.disc", 128, 128, [](float x, float y) { return Circle(x, y, 0, 0, 0.97f); });
}

std::shared_ptr<eng::Sprite> Ring() {
  // The absolute value turns the circle into a band 0.07 to each side of radius 0.9, so the outer
  // rim at 0.97 matches Disc.
  return Paint("hud.ring", 128, 128, [](float x, float y) { return std::abs(Circle(x, y, 0, 0, 0.9f)) - 0.07f; });
}

std::shared_ptr<eng::Sprite> Panel() {
  // 8:1, the score panel's shape: round ends over a wide middle.
  return Paint("hud.panel", 512, 64, [](float x, float y) {
    // Stretching x to -8..8 gives both axes 32 texels per unit, so the corners stay round and
    // Paint's texel size holds in both directions.
    const float px = x * 8.0f;  // in units of the height
    return Box(px, y, 0, 0, 8.0f - 0.6f, 0.4f) - 0.55f;
  });
}

std::shared_ptr<eng::Sprite> PassIcon() {
  return Paint("hud.passIcon", 128, 128, [](float x, float y) {
    // The minimum of two distances joins the shapes: the shaft ends at -0.22 + 0.42 = 0.2, where
    // the head's base lies (0.7 - 0.5).
    return std::min(Box(x, y, -0.22f, 0, 0.42f, 0.12f), Head(x, y, 0.7f, 0, 0.5f, 0.42f));
  });
}

std::shared_ptr<eng::Sprite> ShootIcon() {
  return Paint("hud.shootIcon", 128, 128, [](float x, float y) {
    // The maximum with a negated circle cuts a hole, leaving a ring from 0.28 to 0.42 around the
    // patch.
    const float ball = std::max(Circle(x, y, 0.25f, 0, 0.42f), -Circle(x, y, 0.25f, 0, 0.28f));
    const float patch = Circle(x, y, 0.25f, 0, 0.13f);
    float lines = 1e9f;
    // The outer lines are shorter and start further right: the middle one spans -0.77 to -0.33,
    // the others -0.605 to -0.315.
    for (const float dy : {-0.3f, 0.0f, 0.3f})
      lines = std::min(lines, Box(x, y, -0.55f + std::abs(dy) * 0.3f, dy, 0.22f - std::abs(dy) * 0.25f, 0.06f));
    return std::min({ball, patch, lines});
  });
}

std::shared_ptr<eng::Sprite> PauseIcon() {
  return Paint("hud.pauseIcon", 128, 128, [](float x, float y) {
    return std::min(Box(x, y, -0.28f, 0, 0.13f, 0.5f), Box(x, y, 0.28f, 0, 0.13f, 0.5f));
  });
}

}  // namespace HudPictures
