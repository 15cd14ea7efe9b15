// Pieces of the match HUD: a root that scales everything under it with the screen's short side, the floating
// joystick that appears where the thumb goes down, and the round button and icon pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/PointerHandler.h"

class Camera_Script;

namespace eng {
class Camera;
class Joystick;
class RectTransform;
class Image;
struct Sprite;
}  // namespace eng

/// Keeps its RectTransform covering the screen in reference pixels: one reference pixel is the screen's short
/// side / kReferenceShortSide, so the HUD keeps its proportions in landscape, portrait and at any resolution.
class HudScale final : public eng::Component {
 public:
  static constexpr float kReferenceShortSide = 720.0f;
  /// Controls along the bottom edge. The ad banner strip (kBannerSize reference pixels, bottom centre) covers
  /// them wherever the screen is too narrow to leave them beside it (portrait, narrow landscape): then they
  /// all rise by bannerLift. Controls with move == false (the floating stick) only count for the overlap and
  /// read Lift() themselves.
  static constexpr glm::vec2 kBannerSize{640.0f, 100.0f};
  static constexpr float kBannerMargin = 12.0f;
  struct Lifted {
    eng::Ref<eng::RectTransform> rect;
    glm::vec2 base{0.0f};
    bool move = true;
  };
  std::vector<Lifted> lifted;
  float bannerLift = 0.0f;
  /// The lift for the current screen.
  float Lift() const;
  /// Screen pixels per reference pixel for the current screen.
  static float Factor();
  void Awake() override { Apply(); }
  /// Applies again unless nothing Apply reads or writes changed since it last ran.
  void Update() override;
  /// Sets the root's rect and scale and the lifted controls' positions for the current screen.
  void Apply();

 private:
  /// Lift() for a screen screenWidth pixels wide with the given Factor().
  float LiftFor(int screenWidth, float factor) const;
  /// True while the screen, the settings and every rect Apply reads or writes are as it last left them.
  bool StillApplied(int screenWidth, int screenHeight, const eng::RectTransform& rect) const;

  /// What the last Apply read and left: the screen, the settings, and the versions of the rects and transforms.
  struct AppliedLift {
    eng::Ref<eng::RectTransform> rect;
    glm::vec2 base{0.0f};
    bool move = true;
    std::uint32_t rectVersion = 0, transformVersion = 0;
  };
  struct Applied {
    int width = 0, height = 0;  // 0: not applied yet
    eng::Ref<eng::RectTransform> rect;
    std::uint32_t rectVersion = 0, transformVersion = 0;
    float bannerLift = 0.0f;
    std::vector<AppliedLift> lifted;
  };
  Applied applied_;
};

/// An invisible area (its own rect) that shows the joystick where a pointer goes down in it and hands that
/// pointer's drag to the joystick; on release the stick fades back to its resting place.
class FloatingStick final : public eng::Component, public eng::PointerHandler {
 public:
  eng::Ref<eng::Joystick> stick;
  eng::Ref<eng::Image> base;   ///< the stick's ring, bright while held
  eng::Ref<eng::Image> knob;
  glm::vec2 restPosition{0.0f};  ///< the stick's anchored position when nobody holds it (reference pixels)
  eng::Ref<HudScale> hud;         ///< lifts the resting place in portrait

  void Update() override;

  void OnPointerDown(const eng::PointerEvent& e) override;
  void OnPointerDrag(const eng::PointerEvent& e) override;
  void OnPointerUp(const eng::PointerEvent& e, bool over) override;

 private:
  void Show(bool held);
};

/// Frames the match camera for the screen's shape: in portrait a wider field of view and higher, farther
/// trailing offsets, so team-mates stay in sight on a narrow screen. Runs before the camera's follow step.
class PortraitView final : public eng::Component {
 public:
  eng::Ref<eng::Camera> camera;
  eng::Ref<Camera_Script> follow;
  float landscapeFieldOfView = 56.0f;
  float portraitFieldOfView = 80.0f;
  glm::vec3 landscapeBallOffset{0.0f}, landscapePlayerOffset{0.0f};
  glm::vec3 portraitBallOffset{0.0f, 13.0f, -19.0f}, portraitPlayerOffset{0.0f, 11.0f, -15.0f};

  void Start() override;
  void Update() override;
};

namespace HudPictures {

/// A white disc with a soft rim (tinted by the image colour).
std::shared_ptr<eng::Sprite> Disc();
/// A white ring.
std::shared_ptr<eng::Sprite> Ring();
/// A white rounded rectangle for panels.
std::shared_ptr<eng::Sprite> Panel();
/// White icons: an arrow to a team-mate, a ball struck hard, the pause bars.
std::shared_ptr<eng::Sprite> PassIcon();
std::shared_ptr<eng::Sprite> ShootIcon();
std::shared_ptr<eng::Sprite> PauseIcon();

}  // namespace HudPictures
