#include "match/GoalKeeper_Script.h"

#include <cmath>

#include "data/AvatarManager.h"
#include "data/HandOver.h"
#include "match/ClipQuery.h"
#include "match/InGameState_Script.h"
#include "match/Sphere.h"
#include "platform/anim/Animator.h"
#include "platform/core/Compare.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"

namespace {

constexpr std::size_t kClipNameRoom = 32;  // characters: "goalkeeper_serve_high_hand" and the rest fit
constexpr float kStraightSteer = 1e-3f;  // sine of the bearing below which a target counts as straight behind

/// The director on the main camera (the scene's, also before it has published itself).
InGameState_Script* FindDirector(eng::Runtime& rt) {
  if (eng::SceneObject* camera = rt.FindWithTag("MainCamera"))
    if (auto* director = camera->GetComponent<InGameState_Script>()) return director;
  return InGameState_Script::instance.get();
}

}  // namespace

void GoalKeeper_Script::anim(std::string_view toPlay) {
  lastPlayedTime = static_cast<float>(eng::Time::time());
  if (eng::Animator* a = animator.get()) a->Play(toPlay);
}

bool GoalKeeper_Script::AnswerPlaying(std::string_view animationName) {
  eng::Animator* a = animator.get();
  if (!a) {
    m_CurrentClipInfo.clear();
    m_ClipName.clear();
    answeredClips_ = nullptr;
    answeredController_.reset();
    return false;
  }
  // The copies are made here, so they hold the clips of every later question IsPlaying answers without asking.
  const std::vector<eng::AnimatorClipInfo>& playing = a->GetCurrentAnimatorClipInfo(0);
  const std::string* clip = QueryFirstClip(*a, m_CurrentClipInfo, m_ClipName);
  answer_ = clip && eng::EqualsIgnoreCase(*clip, animationName);
  answeredClips_ = &playing;
  answeredController_ = a->sharedController();
  answeredName_ = animationName;
  return answer_;
}

float GoalKeeper_Script::ClipAge() const { return static_cast<float>(eng::Time::time()) - lastPlayedTime; }

bool GoalKeeper_Script::HoldsBall() const {
  return state == GET_BALL_DOWN || state == UP_WITH_BALL || (state == PASS_HAND && heldKinematic_);
}

void GoalKeeper_Script::DropHeldBall() {
  heldKinematic_ = false;
  const InGameState_Script* director = FindDirector(runtime());
  const bool restart = director && director->state != InGameState::PLAYING && director->state != InGameState::GOAL &&
                       director->state != InGameState::KICK_OFF;
  if (restart) return;  // the restart pins and releases the ball itself
  Sphere* ball = sphere.get();
  if (eng::RigidBody* body = ball ? ball->body() : nullptr; body && body->isKinematic()) body->SetKinematic(false);
}

void GoalKeeper_Script::Start() {
  animator = GetComponent<eng::Animator>();
  // Room for the one clip a query returns, with a name as long as the keeper's longest clip names, so the
  // per-frame queries never allocate. The first query (this frame's Update) overwrites the blank entry.
  m_CurrentClipInfo.assign(1, eng::AnimatorClipInfo{});
  m_CurrentClipInfo.front().name.reserve(kClipNameRoom);
  m_ClipName.reserve(kClipNameRoom);
  answeredName_.reserve(kClipNameRoom);
  initial_Position = transform().position();
  state = RESTING;
  if (!capsuleCollider) capsuleCollider = GetComponent<eng::CapsuleCollider>();
  if (!sphere) sphere = runtime().FindObjectOfType<Sphere>();

  // Kit: the tag decides the country; neither keeper tag contains "Player", so both keepers wear the
  // opponent's kit, as the field players' rule gives for tags without it.
  const bool userSide = gameObject().tag().find("Player") != std::string::npos;
  if (auto* avatar = GetComponent<AvatarManager>())
    avatar->SetMyCountryAvatar(userSide ? MenuHandOver::playerCountry : MenuHandOver::opponentCountry);
}

void GoalKeeper_Script::Update() {
  if (heldKinematic_ && state != UP_WITH_BALL && state != PASS_HAND) DropHeldBall();
  switch (state) {
    case RESTING: Case_Resting(); break;
    case GO_ORIGIN: Case_GoOrigin(); break;
    case STOLE_BALL: Case_StoleBall(); break;
    case GET_BALL_DOWN: Case_GetBallDown(); break;
    case UP_WITH_BALL: Case_UpWithBall(); break;
    case PASS_HAND: Case_PassHand(); break;
    case THROW_GATE: break;  // the director moves and animates the keeper
    case JUMP_LEFT: Case_Jump("goalkeeper_high_left", -1.0f, kHighDiveSpeed); break;
    case JUMP_RIGHT: Case_Jump("goalkeeper_high_right", 1.0f, kHighDiveSpeed); break;
    case JUMP_LEFT_FLAT: Case_Jump("goalkeeper_low_left", -1.0f, kLowDiveSpeed); break;
    case JUMP_RIGHT_FLAT: Case_Jump("goalkeeper_low_right", 1.0f, kLowDiveSpeed); break;
    default: break;
  }
}

void GoalKeeper_Script::Case_Resting() {
  SetCapsuleAxis(1);
  if (!IsPlaying("guard")) anim("guard");
  Sphere* ball = sphere.get();
  if (!ball) return;
  const glm::vec3 b = ball->transform().position();
  eng::Transform& t = transform();
  const glm::vec3 p = t.position();
  if (b.x != p.x || b.z != p.z) FaceFlat({b.x, p.y, b.z});
  if (glm::distance(p, b) < kRunOutDistance) state = STOLE_BALL;
}

void GoalKeeper_Script::Case_GoOrigin() {
  if (SteerTo(initial_Position) < kHomeReached) state = RESTING;
}

void GoalKeeper_Script::Case_StoleBall() {
  if (Sphere* ball = sphere.get()) SteerTo(ball->transform().position());
}

float GoalKeeper_Script::SteerTo(const glm::vec3& target) {
  anim("run");
  eng::Transform& t = transform();
  const glm::vec3 local = t.InverseTransformPoint(target);
  const float d = glm::length(local);
  // A target (within a hair of) straight behind gives no sideways share to speak of; turning as for a target
  // fully to the side keeps the keeper from running away from it in a straight line for ever.
  const float share = d > 0.0f ? local.x / d : 0.0f;
  const float steer = (std::abs(share) < kStraightSteer && local.z < 0.0f) ? 1.0f : share;
  if (steer != 0.0f) t.Rotate({0.0f, kTurnPerFrame * steer, 0.0f});
  t.SetPosition(t.position() + t.forward() * (kRunSpeed * eng::Time::deltaTime()));
  return d;
}

void GoalKeeper_Script::Case_GetBallDown() {
  PinBall();
  if (!IsPlaying("goalkeeper_front_guard")) {
    anim("goalkeeper_lifts_ball");
    state = UP_WITH_BALL;
  }
}

void GoalKeeper_Script::Case_UpWithBall() {
  if (IsPlaying("goalkeeper_lifts_ball")) {
    if (Sphere* ball = sphere.get())
      if (eng::RigidBody* body = ball->body()) {
        body->SetKinematic(true);
        heldKinematic_ = true;
      }
    PinBall();
    timeToSacar -= eng::Time::deltaTime();
    if (timeToSacar < 0.0f) {
      timeToSacar = eng::Random::Range(2.0f, 5.0f);
      state = PASS_HAND;
      anim("goalkeeper_serve_high_hand");
    }
  } else {
    PinBall();
    FaceCenter();
  }
}

void GoalKeeper_Script::Case_PassHand() {
  Sphere* ball = sphere.get();
  eng::RigidBody* body = ball ? ball->body() : nullptr;
  const bool kinematic = body && body->isKinematic();
  if (!kinematic) heldKinematic_ = false;  // let go of, by the throw or by something else
  if (IsPlaying("goalkeeper_serve_high_hand") && ClipAge() < kReleaseAge && kinematic) {
    PinBall();
    FaceCenter();
  }
  if (IsPlaying("goalkeeper_serve_high_hand") && ClipAge() >= kReleaseAge && body && body->isKinematic()) {
    body->SetKinematic(false);
    heldKinematic_ = false;
    body->AddForce(transform().forward() * 5000.0f + glm::vec3(0.0f, 1300.0f, 0.0f));
    anim("repose");
  }
  if (ClipAge() >= 0.1f && !IsPlaying("goalkeeper_serve_high_hand")) state = GO_ORIGIN;
}

void GoalKeeper_Script::Case_Jump(std::string_view clip, float side, float speed) {
  SetCapsuleAxis(0);
  const bool current = IsPlaying(clip);
  if (current && ClipAge() <= kDiveSlideAge) {
    eng::Transform& t = transform();
    t.SetPosition(t.position() + t.right() * (side * speed * eng::Time::deltaTime()));
  }
  if (ClipAge() >= kDiveSlideAge && !current) {
    SetCapsuleAxis(1);
    state = STOLE_BALL;
  }
}

void GoalKeeper_Script::PinBall() {
  Sphere* ball = sphere.get();
  eng::SceneObject* hand = hand_bone.get();
  if (!ball || !hand) return;
  const glm::vec3 p = hand->transform().position();
  const glm::quat q = hand->transform().rotation();
  if (eng::RigidBody* body = ball->body()) {
    body->SetPose(p, q);
  } else {
    ball->transform().SetPosition(p);
    ball->transform().SetRotation(q);
  }
}

void GoalKeeper_Script::FaceFlat(const glm::vec3& target) {
  eng::Transform& t = transform();
  // LookAt toward a point level with the keeper depends on nothing but the target and the keeper's position (for
  // an object at the root): with the transform untouched since the last turn to the same point, the turn would
  // write the very same rotation again.
  if (faced_ && !t.parent() && t.version() == facedVersion_ && eng::SameBits(target, facedTarget_))
    return;
  t.LookAt(target);
  faced_ = true;
  facedTarget_ = target;
  facedVersion_ = t.version();
}

void GoalKeeper_Script::FaceCenter() {
  // Faced horizontally: a keeper tipped toward a spot above or below its own height would climb or sink
  // once it runs along its forward direction.
  if (eng::SceneObject* c = center_field.get()) {
    const glm::vec3 p = transform().position();
    const glm::vec3 target = c->transform().position();
    if (target.x != p.x || target.z != p.z) FaceFlat({target.x, p.y, target.z});
  }
}

void GoalKeeper_Script::SetCapsuleAxis(int axis) {
  if (eng::CapsuleCollider* capsule = capsuleCollider.get())
    if (capsule->direction() != axis) capsule->SetDirection(axis);
}

// The first step of a touch counts like every later one: a ball that meets the keeper for a single step
// is still caught.
void GoalKeeper_Script::OnCollisionEnter(const eng::Collision& collision) { OnCollisionStay(collision); }

void GoalKeeper_Script::OnCollisionStay(const eng::Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("Ball")) return;
  if (state != RESTING && state != GO_ORIGIN && state != STOLE_BALL && state != GET_BALL_DOWN) return;
  InGameState_Script* director = FindDirector(runtime());
  if (!director || director->state != InGameState::PLAYING) return;

  director->lastTouched = &gameObject();
  const glm::vec3 local = transform().InverseTransformPoint(collision.gameObject->transform().position());
  if (local.y < kCatchHeight) {
    if (Sphere* ball = sphere.get()) ball->owner.reset();
    anim("goalkeeper_front_guard");
    state = GET_BALL_DOWN;
  }
}
