// A field player of either team: a small state machine steered by the user, the computer, the ball and
// the director; moves kinematically, passes, shoots, tackles and tires.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "data/EPlayerType.h"
#include "data/GameData.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Compare.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace eng {
class Animator;
class AudioClip;
class AudioSource;
class CapsuleCollider;
class SceneObject;
struct Collision;
}  // namespace eng

class InGameState_Script;
class Sphere;

/// The pose math of a player's body. In play a body sits at the root, unscaled, and only ever turns about up:
/// its rotation is (w, 0, y, 0). For such a pose these leave out glm's products by the zero parts. Those products
/// only add a zero to a term or give a zero its sign, so the results have the general math's bits but for the
/// sign of a result that is exactly zero. Any other pose takes the general math.
struct UprightBody {
  /// q.x == 0 && q.z == 0 (either sign), by their bits: a float compare takes three instructions, and these run
  /// for every player several times a frame.
  static bool TurnsAboutUpAlone(const glm::quat& q) {
    return ((std::bit_cast<std::uint32_t>(q.x) | std::bit_cast<std::uint32_t>(q.z)) << 1) == 0;
  }
  /// Whether t is at the root, unscaled and turned about up alone.
  static bool Upright(const eng::Transform& t) {
    return !t.parent() && TurnsAboutUpAlone(t.localRotation()) && eng::SameBits(t.localScale(), glm::vec3(1.0f));
  }
  /// t.InverseTransformPoint(world) for an upright t: conjugate(q) * (world - position) with q = (w, 0, y, 0).
  static glm::vec3 UprightLocal(const eng::Transform& t, const glm::vec3& world) {
    const glm::quat& q = t.localRotation();
    const glm::vec3 v = world - t.localPosition();
    return {v.x - ((q.y * v.z) * q.w + q.y * (q.y * v.x)) * 2.0f, v.y,
            v.z + ((q.y * v.x) * q.w - q.y * (q.y * v.z)) * 2.0f};
  }
  /// t.InverseTransformPoint(world), upright or not.
  static glm::vec3 Local(const eng::Transform& t, const glm::vec3& world) {
    return Upright(t) ? UprightLocal(t, world) : t.InverseTransformPoint(world);
  }
  /// q * angleAxis(degrees, up), for the rotation setters to normalize. Two turns about up make one: the product
  /// then leaves out the terms of the zero parts.
  static glm::quat TurnedAboutUp(const glm::quat& q, float degrees) {
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));  // (c, 0, s, 0)
    if (!TurnsAboutUpAlone(q)) return q * turn;
    return {q.w * turn.w - q.y * turn.y, 0.0f, q.w * turn.y + q.y * turn.w, 0.0f};
  }
};

class Player_Script final : public eng::Component {
 public:
  static constexpr float STAMINA_DIVIDER = 100.0f;
  static constexpr float STAMINA_MIN = 0.3f;
  static constexpr float STAMINA_MAX = 1.0f;
  static constexpr float initialDisplacement = 20.0f;

  enum class Player_State : int {
    RESTING = 0,
    GO_ORIGIN = 1,
    CONTROLLING = 2,
    PASSING = 3,
    SHOOTING = 4,
    MOVE_AUTOMATIC = 5,
    ONE_STEP_BACK = 6,
    STOLE_BALL = 7,
    OPONENT_ATTACK = 8,
    PICK_BALL = 9,
    CHANGE_DIRECTION = 10,
    THROW_BAND = 11,
    THROW_CORNER = 12,
  };

  enum class TypePlayer : int { DEFENDER = 0, MIDDLER = 1, ATTACKER = 2 };

  // Fields. References to other objects are weak.
  std::string playerName;                      ///< display name; key of the per-player profile values
  eng::Ref<eng::SceneObject> headOverPoint;    ///< point above the head that anchors the floating tag
  bool isOpponent = false;
  std::shared_ptr<eng::AudioClip> kickSound;
  std::shared_ptr<eng::AudioClip> passSound;
  eng::Ref<eng::AudioSource> audioSource;      ///< taken at start from the same object
  eng::Ref<InGameState_Script> inGameScript;   ///< the director, found at start (for gameType)
  EPlayerType playerType = EPlayerType::attacker;
  int uniqueId = 0;
  std::string avatarId;
  TypePlayer type = TypePlayer::MIDDLER;
  float Speed = 1.0f;
  float Strong = 1.0f;
  int totalGoal = 0;
  int throwIn = 0;
  glm::vec3 actualVelocityPlayer{0.0f};        ///< displacement of the latest controlled or attacking frame
  glm::vec3 oldVelocityPlayer{0.0f};
  eng::Ref<Sphere> sphere;
  std::vector<eng::Ref<eng::SceneObject>> players;   ///< tagged "PlayerTeam1", found at start
  std::vector<eng::Ref<eng::SceneObject>> oponents;  ///< tagged "OponentTeam"; a computer player's own team
  glm::vec3 initialPosition{0.0f};             ///< home position, set at start
  float inputSteer = 0.0f;
  eng::Ref<eng::SceneObject> goalPosition;     ///< the point a computer attacker runs and shoots at
  eng::Ref<eng::SceneObject> headTransform;    ///< the head bone
  bool temporallyUnselectable = true;
  float timeToBeSelectable = 1.0f;             ///< seconds; drives temporallyUnselectable
  float maxDistanceFromPosition = 20.0f;
  Player_State state = Player_State::MOVE_AUTOMATIC;
  float timeToRemove = 3.0f;                   ///< seconds; positioning delay
  float timeToPass = 1.0f;                     ///< seconds; computer pass timer
  eng::Ref<eng::SceneObject> hand_bone;        ///< holds the ball over the head at a throw-in
  eng::Ref<InGameState_Script> inGame;         ///< the director on the main camera
  glm::quat initialRotation{1.0f, 0.0f, 0.0f, 0.0f};
  float stamina = 64.0f;
  eng::Ref<eng::Animator> animator;
  float lastPlayedTime = 0.0f;                 ///< game time of the latest anim request
  float myActualStamina = 100.0f;              ///< stamina ceiling from the profile
  std::string m_ClipName;
  std::vector<eng::AnimatorClipInfo> m_CurrentClipInfo;

  /// Records the game time in lastPlayedTime and plays the animation state.
  void anim(std::string_view toPlay);
  /// Whether the first clip playing on layer 0 has the name, ignoring letter case.
  bool IsPlaying(std::string_view animationName);
  /// stamina / 100.
  float GetStamina() const { return stamina / STAMINA_DIVIDER; }
  /// Dresses the body in the kit of the player's country (user's side by tag, else the opponent's).
  void HandleDress();
  void Case_Controlling();
  void Case_Oponent_Attack(float dt);
  /// True as soon as one member of the list lies in front of this player.
  bool NoOneInFront(const std::vector<eng::Ref<eng::SceneObject>>& team_players) const;
  /// stamina / 100 limited to 0.3..1.
  float StaminaFactor() const;
  /// The profile keys of playerName (built on first use and again after a rename).
  const GameData::PlayerKeys& ProfileKeys();

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnGUI() override;
  void OnCollisionEnter(const eng::Collision& collision) override;
  void OnCollisionStay(const eng::Collision& collision) override;

 private:
  // The per-frame states take the frame time, read once per Update.
  void Case_Resting();
  void Case_GoOrigin(float dt);
  void Case_Passing();
  void Case_Shooting();
  void Case_MoveAutomatic(float dt);
  void Case_OneStepBack(float dt);
  void Case_StoleBall(float dt);
  void Case_PickBall(float dt);
  void Case_ChangeDirection();
  /// The name of the first clip playing on layer 0 (m_ClipName, brought up to date), or null when none plays.
  const std::string* PlayingClip();
  void HandleBallContact(eng::SceneObject& other);
  /// Notes what the head turn just worked out depended on (the body's pose being its whole world pose).
  void KeepHeadTurn(const eng::SceneObject& head, const glm::vec3& ballPosition);
  /// The head's world turn for a look from the head, turned by the rest turn and rolled.
  [[gnu::always_inline]] inline glm::quat RolledHeadLook(const glm::quat& look) const;
  /// The head turn for a body of any pose, through the world frame; kept when keyed (body at the root, head its
  /// child).
  [[gnu::noinline]] void TurnHeadFromWorld(eng::SceneObject& head, const glm::vec3& ballPosition, bool keyed);
  void ReleasePass();
  bool OwnsBall() const;
  /// x / d of a world point in this player's frame; d and the local z come back through the pointers.
  float SteerTo(const glm::vec3& target, float* distance = nullptr, float* localZ = nullptr) const;
  void TurnBy(float degrees);
  /// Moves speed * dt along the facing.
  void MoveForward(float speed, float dt);
  void LookAtFlat(const glm::vec3& point);
  void PlaySound(const std::shared_ptr<eng::AudioClip>& clip);
  void IncrementPassCount();
  void IncrementShootCount();

  std::vector<eng::Ref<Player_Script>> teammates_;  // the passer's team as components, never itself
  GameData::PlayerKeys profileKeys_;
  eng::Ref<eng::CapsuleCollider> capsule_;
  std::uint64_t contactStep_ = 0;  // the fixed step whose ball contact was already handled
  bool hasContactStep_ = false;

  // Repeated turns are skipped when they would write the very bits already there. A transform's version counts
  // the writes of its own values, so an unchanged version means nothing was written since; for a body at the
  // root those values are its whole pose.
  /// The point of the latest look across the ground, and the body's transform version just after it.
  struct FlatLookKey {
    bool kept = false;
    std::uint32_t bodyVersion = 0;
    glm::vec2 ground{0.0f};  // the point looked at, across the ground (its x and z)
  };
  FlatLookKey flatLook_;
  /// What the latest head turn was worked out from: the head object (by serial), the body's and the head's
  /// versions just after it, the ball's position and the rest turn.
  struct HeadTurnKey {
    bool kept = false;
    std::uint64_t headSerial = 0;
    std::uint32_t bodyVersion = 0;
    std::uint32_t headVersion = 0;
    glm::vec3 ball{0.0f};
    glm::quat rest{1.0f, 0.0f, 0.0f, 0.0f};
  };
  HeadTurnKey headTurn_;
};
