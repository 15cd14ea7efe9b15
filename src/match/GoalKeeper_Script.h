// The goalkeeper of either side: guards facing the ball, runs out at it, dives from its zones, catches low
// balls, holds and throws the ball toward the centre, and walks home. Its tag alone tells the side.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "data/EPlayerType.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Animator;
class CapsuleCollider;
class SceneObject;
struct Collision;
}  // namespace eng

class Sphere;

class GoalKeeper_Script final : public eng::Component {
 public:
  enum class GoalKeeper_State : std::int32_t {
    RESTING = 0,
    GO_ORIGIN = 1,
    STOLE_BALL = 2,
    GET_BALL_DOWN = 3,
    UP_WITH_BALL = 4,
    PASS_HAND = 5,
    THROW_GATE = 6,
    JUMP_LEFT = 7,
    JUMP_RIGHT = 8,
    JUMP_LEFT_FLAT = 9,
    JUMP_RIGHT_FLAT = 10,
  };
  using enum GoalKeeper_State;

  // Tuning of the behaviour (world units, seconds, units per second).
  static constexpr float kRunOutDistance = 10.0f;   ///< the ball closer than this makes a guarding keeper run out
  static constexpr float kCatchHeight = 0.35f;      ///< local height below which a touching ball is caught
  static constexpr float kRunSpeed = 6.0f;
  static constexpr float kTurnPerFrame = 20.0f;     ///< degrees per frame at full steer
  static constexpr float kHomeReached = 1.0f;
  static constexpr float kReleaseAge = 0.65f;       ///< clip age at which the throw lets go
  static constexpr float kDiveSlideAge = 0.45f;     ///< a dive slides sideways until this clip age
  static constexpr float kHighDiveSpeed = 7.0f;
  static constexpr float kLowDiveSpeed = 4.0f;

  // Fields. References to other objects are weak.
  std::string Name;                                  ///< display name, written by the squad setup
  EPlayerType playerType = EPlayerType::goalKeeper;  ///< roster role used to look up Name
  int uniqueId = 0;                                  ///< roster index used to look up Name
  std::string avatarId;
  eng::Ref<eng::Animator> animator;                  ///< taken from the same object at start
  float lastPlayedTime = 0.0f;                       ///< game time of the latest anim call
  GoalKeeper_State state = RESTING;
  eng::Ref<eng::SceneObject> center_field;           ///< faced while holding the ball
  eng::Ref<Sphere> sphere;
  glm::vec3 initial_Position{0.0f};                  ///< home point: the world position at start
  eng::Ref<eng::SceneObject> hand_bone;              ///< a held ball is pinned to its position and rotation
  float timeToSacar = 1.0f;                          ///< seconds from lifting the ball to the throw
  eng::Ref<eng::CapsuleCollider> capsuleCollider;    ///< axis 1 upright, 0 while diving
  std::string m_ClipName;
  std::vector<eng::AnimatorClipInfo> m_CurrentClipInfo;

  /// Records the game time in lastPlayedTime and plays the animation state.
  void anim(std::string_view toPlay);
  /// Whether the first clip playing on layer 0 has the name, ignoring letter case; false when none plays.
  bool IsPlaying(std::string_view animationName) {
    // A controller never changes its clip lists, and the last one asked about is kept alive here, so its address
    // is not reused: the same list of the same controller playing again holds the same clips, and the answer to
    // the same name stands.
    const eng::Animator* a = animator.get();
    if (a && &a->GetCurrentAnimatorClipInfo(0) == answeredClips_ && a->controller() == answeredController_.get() &&
        animationName == answeredName_)
      return answer_;
    return AnswerPlaying(animationName);
  }
  /// Seconds of game time since the latest anim call.
  float ClipAge() const;
  /// Whether the ball is in the keeper's hands: gathered, held up, or in a throw not yet let go. A keeper that
  /// holds the ball does not dive.
  bool HoldsBall() const;

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const eng::Collision& collision) override;
  /// The catch: a low ball touching the keeper while the director is PLAYING.
  void OnCollisionStay(const eng::Collision& collision) override;

 private:
  /// IsPlaying asking the animator, remembering what it answered.
  bool AnswerPlaying(std::string_view animationName);
  void Case_Resting();
  void Case_GoOrigin();
  void Case_StoleBall();
  void Case_GetBallDown();
  void Case_UpWithBall();
  void Case_PassHand();
  void Case_Jump(std::string_view clip, float side, float speed);
  /// Runs toward a world point; returns its distance in the keeper's frame before the move.
  float SteerTo(const glm::vec3& target);
  void PinBall();
  /// Turns to face a point level with the keeper (Transform::LookAt), skipping a turn that would change nothing.
  void FaceFlat(const glm::vec3& target);
  void FaceCenter();
  void SetCapsuleAxis(int axis);
  /// A hold ended by anything but the throw (the penalty area, a goal, a kick-off): the ball goes back into
  /// play where it is, unless a restart has taken it over.
  void DropHeldBall();

  bool heldKinematic_ = false;  // this keeper's hold made the ball kinematic and has not let it go yet
  bool faced_ = false;          // FaceFlat turned toward facedTarget_, leaving the transform at facedVersion_
  glm::vec3 facedTarget_{0.0f};
  std::uint32_t facedVersion_ = 0;
  // The latest IsPlaying answer and what it was asked about: the clip list playing, its controller, the name.
  const std::vector<eng::AnimatorClipInfo>* answeredClips_ = nullptr;
  std::shared_ptr<const eng::AnimatorController> answeredController_;  // kept alive: its address stays its own
  std::string answeredName_;
  bool answer_ = false;
};
