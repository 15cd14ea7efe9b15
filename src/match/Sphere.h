// The match ball and possession: reads the user's controls, carries the ball in front of its owner, chooses the
// user's controlled player and the computer's chaser, drives the floating name tag, and falls off anyone it lands on.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Camera;
struct Collision;
class Image;
class InputSystem;
class Joystick;
class RigidBody;
class SceneObject;
class Text;
}  // namespace eng

class InGameState_Script;
class Player_Script;

/// The floating name-and-stamina tag over the ball carrier (held by the director in its field `bar`).
struct PlayerBar {
  eng::Ref<eng::SceneObject> obj;             ///< root of the tag (a UI element under the canvas)
  eng::Ref<eng::Text> textName;               ///< shows the carrier's playerName
  float offset = 3.0f;                        ///< height above the head point for the user's players
  float offsetForOpponent = 3.0f;             ///< the same for computer players
  eng::Ref<eng::Image> fillAmountStrength;    ///< fill amount shows the carrier's stamina
};

class Sphere final : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> lastOwner;       ///< last field player that took the ball
  eng::Ref<eng::SceneObject> owner;           ///< the carrier, or empty for a free ball
  eng::Ref<eng::SceneObject> inputPlayer;     ///< the user's player under joystick control
  std::vector<eng::Ref<eng::SceneObject>> players;   ///< tagged "PlayerTeam1", found at start
  std::vector<eng::Ref<eng::SceneObject>> oponents;  ///< tagged "OponentTeam", found at start
  eng::Ref<eng::SceneObject> shadowBall;
  eng::Ref<eng::SceneObject> blobPlayerSelected;     ///< the marker disc, tagged "PlayerSelected"
  float timeToSelectAgain = 0.0f;             ///< seconds since the last change of selection
  eng::Ref<eng::SceneObject> lastCandidatePlayer;
  float fHorizontal = 0.0f;                   ///< joystick axes of this frame, -1..1
  float fVertical = 0.0f;
  bool bPassButton = false;                   ///< a pass is requested this frame
  bool bShootButtonFinished = false;          ///< a shot is requested until made or the kick button is released
  bool pressingPassButton = false;            ///< latched by the pass button; cleared when a pass is made
  bool pressingShootButton = false;
  eng::Ref<InGameState_Script> inGame;        ///< the director on the object tagged "MainCamera"
  eng::Ref<Player_Script> playerScripts;      ///< the current owner's field-player component, for the tag

  /// The ball's rigid body (taken when the component wakes).
  eng::RigidBody* body() const;

  void KickPressed();
  void KickReleased();
  void OkPassPressed();
  /// Does nothing: the pass request stays latched until a pass is made.
  void OkPassReleased();

  void ActivateNearestPlayer();
  void ActivateNearestOponent();
  void ShowPlayerFlyer(bool isAvailable);

  /// Outward speed (units per second, relative to the body it lies on) that a free ball on top of a player or
  /// keeper is given at the least, so that it falls off instead of resting there.
  static constexpr float kFallOffSpeed = 2.0f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnCollisionEnter(const eng::Collision& collision) override;
  void OnCollisionStay(const eng::Collision& collision) override;

 private:
  /// A free ball touching the top of a player or keeper moves off it at kFallOffSpeed or more.
  void FallOffTop(const eng::Collision& contact);
  /// The axes of the on-screen joystick named "UjoyStick"; 0 when there is none.
  glm::vec2 JoystickAxes(const eng::InputSystem& input);
  /// Puts the ball where its carrier carries it, at rest; turned: the body also takes the transform's new turn.
  void PlaceAhead(const eng::SceneObject& carrier, bool turned);

  eng::Ref<eng::RigidBody> body_;
  eng::Ref<eng::Camera> camera_;  // the main camera, for the tag's screen point
  eng::Ref<eng::Joystick> joystick_;  // the one JoystickAxes found last
  std::vector<float> distances_;      // room for the nearest-member searches, so they allocate nothing
  std::vector<eng::Ref<Player_Script>> playerComps_;   // parallel to players
  std::vector<eng::Ref<Player_Script>> oponentComps_;  // parallel to oponents
  eng::Ref<Player_Script> selectedScript_;             // inputPlayer's field-player component, found last
  bool barPlaced_ = false;
};
