#include "match/Player_Script.h"

#include <algorithm>
#include <cmath>

#include "data/AvatarManager.h"
#include "data/GameData.h"
#include "data/HandOver.h"
#include "match/ClipQuery.h"
#include "match/InGameState_Script.h"
#include "match/Sphere.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Compare.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"

namespace {

constexpr float kTiny = 1e-5f;
constexpr float kStraightSteer = 1e-3f;  // sine of the bearing below which a target counts as dead ahead or behind

/// a == b for the short state names: a length test and a plain loop over a few letters, where a call to memcmp
/// would cost more than the compare (the computer players ask for their state every frame).
bool SameName(const std::string& a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

glm::vec3 NormalizedOrZero(const glm::vec3& v) {
  const float length = glm::length(v);
  return length > kTiny ? v / length : glm::vec3(0.0f);
}

float Now() { return static_cast<float>(eng::Time::time()); }

bool IsUserTeam(const eng::SceneObject& object) { return object.CompareTag("PlayerTeam1"); }

/// The head's roll of -90 degrees (made once at start-up, so the per-frame head turn has no guard to test).
const glm::quat kHeadRoll = eng::EulerToQuat({0.0f, 0.0f, -90.0f});

/// q * kHeadRoll, from the roll's two non-zero parts (cos 45 degrees and minus the same).
glm::quat Rolled(const glm::quat& q) {
  const float c = kHeadRoll.w;
  return {c * (q.w + q.z), c * (q.x - q.y), c * (q.x + q.y), c * (q.z - q.w)};
}

/// q * (a half turn about up), the turn's sign given by `up` (+1 or -1): a swap of the parts.
glm::quat HalfTurned(const glm::quat& q, float up) { return glm::quat(-q.y, -q.z, q.w, q.x) * up; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Animation.

void Player_Script::anim(std::string_view toPlay) {
  lastPlayedTime = Now();
  eng::Animator* a = animator.get();
  if (!a) return;
  // Asking for the state already playing carries it on rather than restarting it, so per-frame requests
  // such as "run" keep the stride going.
  if (SameName(a->currentStateName(), toPlay)) return;
  a->Play(toPlay);
}

bool Player_Script::IsPlaying(std::string_view animationName) {
  const std::string* clip = PlayingClip();
  return clip && eng::EqualsIgnoreCase(*clip, animationName);
}

const std::string* Player_Script::PlayingClip() {
  eng::Animator* a = animator.get();
  if (!a) {
    m_CurrentClipInfo.clear();
    return nullptr;
  }
  return QueryFirstClip(*a, m_CurrentClipInfo, m_ClipName);
}

// ---------------------------------------------------------------------------------------------------------------
// Set-up.

void Player_Script::Awake() {
  animator = GetComponent<eng::Animator>();
  capsule_ = GetComponent<eng::CapsuleCollider>();
  state = Player_State::MOVE_AUTOMATIC;
  // Room for the one clip a query returns, so the per-frame queries never allocate.
  m_CurrentClipInfo.reserve(1);
  m_ClipName.reserve(32);
}

void Player_Script::Start() {
  audioSource = GetComponent<eng::AudioSource>();
  eng::Runtime& rt = runtime();
  players.clear();
  for (eng::SceneObject* o : rt.FindGameObjectsWithTag("PlayerTeam1")) players.emplace_back(o);
  oponents.clear();
  for (eng::SceneObject* o : rt.FindGameObjectsWithTag("OponentTeam")) oponents.emplace_back(o);

  if (gameObject().CompareTag("PlayerTeam1")) {
    initialPosition = transform().position() + glm::vec3(0.0f, 0.0f, initialDisplacement);
  } else if (gameObject().CompareTag("OponentTeam")) {
    initialPosition = transform().position() - glm::vec3(0.0f, 0.0f, initialDisplacement);
  } else {
    initialPosition = transform().position();
  }

  const glm::quat head = headTransform ? headTransform->transform().rotation() : glm::quat(1, 0, 0, 0);
  initialRotation = transform().rotation() * head;

  inGameScript = rt.FindObjectOfType<InGameState_Script>();

  if (isOpponent && inGameScript) {
    switch (inGameScript->gameType) {
      case InGameState_Script::GameType::beginner:
        Speed = Strong = 0.65f;
        break;
      case InGameState_Script::GameType::advance:
        Speed = Strong = 0.85f;
        break;
      case InGameState_Script::GameType::pro:
        eng::Log("Load Opponent pro values");
        Speed = Strong = 1.15f;
        break;
    }
  }

  HandleDress();
  myActualStamina = static_cast<float>(GameData::GetMyStamina(ProfileKeys()));

  // The passer's team-mates, as components, for the receiver search.
  teammates_.clear();
  for (const auto& mate : IsUserTeam(gameObject()) ? players : oponents) {
    if (!mate || mate.get() == &gameObject()) continue;
    if (auto* script = mate->GetComponent<Player_Script>()) teammates_.emplace_back(script);
  }
}

void Player_Script::HandleDress() {
  const std::string& country = gameObject().tag().find("Player") != std::string::npos ? MenuHandOver::playerCountry
                                                                                        : MenuHandOver::opponentCountry;
  if (auto* avatar = GetComponent<AvatarManager>()) avatar->SetMyCountryAvatar(country);
}

// ---------------------------------------------------------------------------------------------------------------
// Per frame.

float Player_Script::StaminaFactor() const {
  return std::clamp(stamina / STAMINA_DIVIDER, STAMINA_MIN, STAMINA_MAX);
}

void Player_Script::Update() {
  if (!InGameState_Script::gameHasStated) return;
  const float dt = eng::Time::deltaTime();
  stamina = std::max(1.0f, std::min(stamina + 2.0f * dt, myActualStamina));

  switch (state) {
    case Player_State::RESTING: Case_Resting(); break;
    case Player_State::GO_ORIGIN: Case_GoOrigin(dt); break;
    case Player_State::CONTROLLING:
      // A computer player lands here when a computer pass made it the ball's inputPlayer; the ball's
      // selection hands it back soon.
      if (gameObject().CompareTag("PlayerTeam1")) Case_Controlling();
      break;
    case Player_State::PASSING: Case_Passing(); break;
    case Player_State::SHOOTING: Case_Shooting(); break;
    case Player_State::MOVE_AUTOMATIC: Case_MoveAutomatic(dt); break;
    case Player_State::ONE_STEP_BACK: Case_OneStepBack(dt); break;
    case Player_State::STOLE_BALL: Case_StoleBall(dt); break;
    case Player_State::OPONENT_ATTACK: Case_Oponent_Attack(dt); break;
    case Player_State::PICK_BALL: Case_PickBall(dt); break;
    case Player_State::CHANGE_DIRECTION: Case_ChangeDirection(); break;
    case Player_State::THROW_BAND:
    case Player_State::THROW_CORNER: break;  // the director moves the player
  }

  timeToBeSelectable -= dt;
  temporallyUnselectable = timeToBeSelectable >= 0.0f;
}

void Player_Script::OnGUI() {
  // The engine calls this twice a frame and once per input event, so the carrier tires faster than it recovers.
  if (InGameState_Script::gameHasStated && OwnsBall()) stamina -= 1.5f * eng::Time::deltaTime();
}

void Player_Script::LateUpdate() {
  eng::SceneObject* head = headTransform.get();
  Sphere* ball = sphere.get();
  if (!head || !ball) return;
  const glm::vec3 ballPosition = ball->transform().position();
  eng::Transform& body = transform();
  eng::Transform& h = head->transform();
  // The turn depends only on the body's and the head's poses, the ball's position and the rest turn. With the
  // body at the root and the head its child, when none of it changed since the latest turn, the head already
  // holds the answer (or, the ball being behind, keeps what it has).
  HeadTurnKey& key = headTurn_;
  const bool keyed = !body.parent() && h.parent() == &body;
  // The body's version first: it is the input that changes most often (whenever the player moves or turns).
  if (keyed && key.kept && key.bodyVersion == body.version() && key.headVersion == h.version() &&
      eng::SameBits(key.ball, ballPosition) && key.headSerial == head->serial() &&
      eng::SameBits(key.rest, initialRotation))
    return;
  key.kept = false;
  if (keyed && UprightBody::Upright(body)) {
    // The usual case: a body turned about up only. Such a turn keeps the ground level and leaves the Euler x and
    // z alone, so the head's turn worked out in the body's own frame is its local turn: no world pose is needed.
    const glm::vec3 ballInBody = UprightBody::UprightLocal(body, ballPosition);
    if (ballInBody.z <= 0.0f) return KeepHeadTurn(*head, ballPosition);
    glm::quat look;
    if (eng::UprightLook(ballInBody + glm::vec3(0.0f, 1.0f, 0.0f) - h.localPosition(), look)) {
      h.SetLocalRotation(RolledHeadLook(look));
      return KeepHeadTurn(*head, ballPosition);
    }
  }
  TurnHeadFromWorld(*head, ballPosition, keyed);
}

void Player_Script::KeepHeadTurn(const eng::SceneObject& head, const glm::vec3& ballPosition) {
  HeadTurnKey& key = headTurn_;
  key.kept = true;
  key.headSerial = head.serial();
  key.bodyVersion = transform().version();
  key.headVersion = head.transform().version();
  key.ball = ballPosition;
  key.rest = initialRotation;
}

glm::quat Player_Script::RolledHeadLook(const glm::quat& look) const {
  // The head takes the Euler angles (their x, their y, -90) of the look from the head at the point above the
  // ball, turned by the rest turn. A look has no roll (its right axis is level), so with the usual rest turn of
  // none or a half turn about up it already has the Euler z of 0 that WithoutEulerZ would give.
  constexpr float kNoTurn = 1e-6f;
  const glm::quat& rest = initialRotation;
  const bool restKeepsLevel = std::abs(rest.x) < kNoTurn && std::abs(rest.z) < kNoTurn &&
                              (std::abs(rest.y) < kNoTurn || std::abs(rest.w) < kNoTurn);
  if (!restKeepsLevel) return eng::WithoutEulerZ(look * rest) * kHeadRoll;
  return Rolled(std::abs(rest.y) < kNoTurn ? look : HalfTurned(look, rest.y < 0.0f ? -1.0f : 1.0f));
}

void Player_Script::TurnHeadFromWorld(eng::SceneObject& head, const glm::vec3& ballPosition, bool keyed) {
  eng::Transform& body = transform();
  eng::Transform& h = head.transform();
  const auto keep = [&] {
    if (keyed) KeepHeadTurn(head, ballPosition);
  };
  if (body.InverseTransformPoint(ballPosition).z <= 0.0f) return keep();
  // The head's world pose is worked out once from its parent's; going through the transform's world setters
  // and getters would walk the parent chain again at every step.
  const eng::Transform* parent = h.parent();
  const glm::quat parentRotation = parent ? parent->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 headPosition = parent ? parent->TransformPoint(h.localPosition()) : h.localPosition();
  const glm::vec3 target = ballPosition + glm::vec3(0.0f, 1.0f, 0.0f);
  if (glm::length(target - headPosition) <= kTiny) return keep();
  glm::quat look;
  const bool level = eng::UprightLook(target - headPosition, look);
  if (!level) {
    h.LookAt(target);  // straight up or down, say: LookAt keeps the head's current right axis
    look = h.rotation();
  }
  // World rotations are unit: conjugate = inverse.
  h.SetLocalRotation(glm::conjugate(parentRotation) * RolledHeadLook(look));
  if (level) keep();  // a turn through LookAt also depended on the head's previous rotation
}

// ---------------------------------------------------------------------------------------------------------------
// Movement helpers.

bool Player_Script::OwnsBall() const {
  const Sphere* ball = sphere.get();
  return ball && ball->owner.get() == &gameObject();
}

inline float Player_Script::SteerTo(const glm::vec3& target, float* distance, float* localZ) const {
  const glm::vec3 local = UprightBody::Local(transform(), target);
  const float d = glm::length(local);
  if (distance) *distance = d;
  if (localZ) *localZ = local.z;
  const float s = d > kTiny ? local.x / d : 0.0f;
  // Within a hair of straight ahead or behind counts as straight: a turn that small is lost to rounding, and a
  // player with its target a hair off straight behind would run away from it for ever instead of turning round.
  return std::abs(s) < kStraightSteer ? 0.0f : s;
}

inline void Player_Script::TurnBy(float degrees) {
  // Rotate(up, degrees, Space::Self) with the axis already of unit length: the same turn, made here.
  if (degrees == 0.0f) return;
  eng::Transform& t = transform();
  t.SetLocalRotation(UprightBody::TurnedAboutUp(t.localRotation(), degrees));
}

inline void Player_Script::MoveForward(float speed, float dt) {
  eng::Transform& t = transform();
  const glm::vec3 forward = t.forward();
  t.SetPosition(t.position() + forward * (speed * dt));
}

void Player_Script::LookAtFlat(const glm::vec3& point) {
  eng::Transform& t = transform();
  // A player standing still, facing a ball that lies still, would work out and set the same rotation every
  // frame. The look depends only on the body's position and the point's x and z; at the root the body's version
  // covers its whole pose, so while it stays and the point is the same, the body already faces the point.
  const bool root = !t.parent();
  const glm::vec2 ground(point.x, point.z);
  FlatLookKey& key = flatLook_;
  if (root && key.kept && key.bodyVersion == t.version() && eng::SameBits(key.ground, ground)) return;
  const glm::vec3 p = t.position();
  const glm::vec3 flat(point.x, p.y, point.z);
  const glm::vec3 direction = flat - p;
  if (direction.x * direction.x + direction.z * direction.z <= kTiny * kTiny) return;
  // LookAt's turn, from the position at hand; only a point absurdly far away needs LookAt's own answer.
  glm::quat look;
  if (!eng::UprightLook(direction, look)) {
    t.LookAt(flat);
    return;
  }
  if (!root) {
    t.SetRotation(look);
    return;
  }
  t.SetLocalRotation(look);  // at the root the same as SetRotation, without its call and parent test
  key = {true, t.version(), ground};
}

void Player_Script::PlaySound(const std::shared_ptr<eng::AudioClip>& clip) {
  eng::AudioSource* source = audioSource.get();
  if (source && clip) source->PlayOneShot(clip);
}

const GameData::PlayerKeys& Player_Script::ProfileKeys() {
  // Built once for the name; a renamed player gets new keys.
  if (profileKeys_.passCount.empty() || profileKeys_.playerName != playerName)
    profileKeys_ = GameData::PlayerKeys(playerName);
  return profileKeys_;
}

void Player_Script::IncrementPassCount() {
  const GameData::PlayerKeys& keys = ProfileKeys();
  GameData::AddToCount(keys.passCount, 1);
}

void Player_Script::IncrementShootCount() {
  const GameData::PlayerKeys& keys = ProfileKeys();
  GameData::AddToCount(keys.shootCount, 1);
}

bool Player_Script::NoOneInFront(const std::vector<eng::Ref<eng::SceneObject>>& team_players) const {
  for (const auto& member : team_players) {
    if (member && UprightBody::Local(transform(), member->transform().position()).z > 0.0f) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------------------
// The user's control.

void Player_Script::Case_Controlling() {
  Sphere* ball = sphere.get();
  if (!ball) return;
  if (ball->inputPlayer.get() != &gameObject()) {
    state = Player_State::MOVE_AUTOMATIC;
    return;
  }
  const float h = ball->fHorizontal;
  const float v = ball->fVertical;
  const float dt = eng::Time::deltaTime();

  if (h == 0.0f && v == 0.0f) {
    anim("repose");
  } else {
    oldVelocityPlayer = actualVelocityPlayer;

    // From standing it starts off, and runs once the start is over (with or without the ball). The one clip
    // query serves both checks unless the start was just asked for.
    const bool carrying = OwnsBall();
    const std::string_view start = carrying ? "start_ball" : "start";
    float b = 5.0f;
    const std::string* clip = PlayingClip();
    if (clip && eng::EqualsIgnoreCase(*clip, "repose")) {
      anim(start);
      b = 1.0f;
      clip = PlayingClip();
    }
    if (!clip || !eng::EqualsIgnoreCase(*clip, start)) anim(carrying ? "run_ball" : "run");

    // Steer relative to the camera, which carries the director.
    const InGameState_Script* director = inGame ? inGame.get() : inGameScript.get();
    const eng::Transform& cam = director ? director->transform() : transform();
    const glm::vec3 r = cam.right();
    const glm::vec3 f = cam.forward();
    const glm::vec3 p = transform().position();
    LookAtFlat({p.x + r.x * h + f.x * v, p.y, p.z + r.z * h + f.z * v});

    actualVelocityPlayer = transform().forward() * (b * dt * StaminaFactor() * Speed);
    transform().SetPosition(p + actualVelocityPlayer);

    // Drag-back: a turn of more than 90 degrees with the ball pushes it the new way.
    const glm::vec3 before = NormalizedOrZero(oldVelocityPlayer);
    const glm::vec3 after = NormalizedOrZero(actualVelocityPlayer);
    if (glm::dot(before, after) < 0.0f && OwnsBall()) {
      anim("change_sense");
      state = Player_State::CHANGE_DIRECTION;
      transform().SetForward(-transform().forward());
      ball->owner.reset();
      if (auto* capsule = capsule_.get()) capsule->SetEnabled(false);
      if (auto* body = ball->body()) body->AddForce(transform().forward() * -700.0f);
    }
  }

  if (ball->bPassButton && OwnsBall()) {
    anim("pass");
    timeToBeSelectable = 2.0f;
    state = Player_State::PASSING;
    ball->pressingPassButton = false;
    PlaySound(passSound);
    IncrementPassCount();
  }
  if (ball->bShootButtonFinished && OwnsBall()) {
    anim("shoot");
    timeToBeSelectable = 2.0f;
    state = Player_State::SHOOTING;
    ball->bShootButtonFinished = false;
    ball->pressingShootButton = false;
    PlaySound(kickSound);
    IncrementShootCount();
  }
}

void Player_Script::Case_ChangeDirection() {
  if (IsPlaying("change_sense")) return;
  if (auto* capsule = capsule_.get()) capsule->SetEnabled(true);
  transform().SetForward(-transform().forward());
  anim("repose");
  state = Player_State::CONTROLLING;
}

// ---------------------------------------------------------------------------------------------------------------
// Passes and shots (both teams).

void Player_Script::Case_Passing() {
  const bool playing = IsPlaying("pass");
  if (!playing) state = Player_State::MOVE_AUTOMATIC;
  if (playing && Now() - lastPlayedTime >= 0.3f && OwnsBall()) ReleasePass();
}

void Player_Script::ReleasePass() {
  Sphere* ball = sphere.get();
  ball->owner.reset();
  const bool user = IsUserTeam(gameObject());

  Player_Script* receiver = nullptr;
  float best = 0.0f;
  for (const auto& ref : teammates_) {
    Player_Script* mate = ref.get();
    if (!mate) continue;
    const glm::vec3 mateAt = mate->transform().position();
    const glm::vec3 local = transform().InverseTransformPoint(mateAt);
    const float d = glm::length(mateAt - transform().position());
    if (local.z <= 0.0f) continue;
    float score;
    if (user) {
      if (std::fabs(local.x) >= 5.0f || d >= 15.0f) continue;
      score = std::fabs(local.x);
    } else {
      if (std::fabs(local.x) >= 15.0f) continue;
      score = std::fabs(local.x) + d;
    }
    if (!receiver || score < best) {
      receiver = mate;
      best = score;
    }
  }

  eng::RigidBody* body = ball->body();
  if (!receiver) {
    if (body) body->SetVelocity(transform().forward() * 20.0f);
    return;
  }
  ball->inputPlayer = &receiver->gameObject();
  const glm::vec3 offset = receiver->transform().position() - transform().position();
  const glm::vec3 u = NormalizedOrZero(offset);
  const float s = std::clamp(1.4f * glm::length(offset), 15.0f, 40.0f);
  if (body) body->SetVelocity({u.x * s, s / 5.0f, u.z * s});
}

void Player_Script::Case_Shooting() {
  const bool playing = IsPlaying("shoot");
  if (!playing) state = Player_State::MOVE_AUTOMATIC;
  if (!(playing && Now() - lastPlayedTime >= 0.2f && OwnsBall())) return;
  state = Player_State::MOVE_AUTOMATIC;
  Sphere* ball = sphere.get();
  ball->owner.reset();
  const glm::vec3 f = transform().forward();
  const float y = IsUserTeam(gameObject()) ? 5.0f : eng::Random::Range(4.0f, 10.0f);
  if (auto* body = ball->body()) body->SetVelocity({f.x * 30.0f, y, f.z * 30.0f});
}

// ---------------------------------------------------------------------------------------------------------------
// Computer-driven states (both teams position the same way).

void Player_Script::Case_Resting() {
  if (Sphere* ball = sphere.get()) LookAtFlat(ball->transform().position());
  anim("repose");
}

void Player_Script::Case_GoOrigin(float dt) {
  anim("run");
  float d = 0.0f;
  float z = 0.0f;
  float s = SteerTo(initialPosition, &d, &z);
  if (s == 0.0f && z < 0.0f) s = 10.0f;  // home straight behind: turn round
  inputSteer = s;
  TurnBy(10.0f * s);
  MoveForward(3.0f * StaminaFactor() * Speed, dt);
  MoveForward(3.0f, dt);
  if (d < 1.0f) state = Player_State::MOVE_AUTOMATIC;
}

void Player_Script::Case_MoveAutomatic(float dt) {
  Sphere* ball = sphere.get();
  if (!ball) return;
  timeToRemove += dt;
  const glm::vec3 p = transform().position();
  const float dHome = glm::length(initialPosition - p);

  if (dHome > maxDistanceFromPosition) {
    float z = 0.0f;
    float s = SteerTo(initialPosition, nullptr, &z);
    if (s == 0.0f && z < 0.0f) s = 10.0f;
    inputSteer = s;
    TurnBy(20.0f * s);
    anim("run");
    MoveForward(5.5f * StaminaFactor() * Speed, dt);
    return;
  }

  const glm::vec3 ballAt = ball->transform().position();
  const glm::vec3 toBall = ballAt - p;
  const float dBall = glm::length(toBall);
  const glm::vec3 u = dBall > kTiny ? toBall / dBall : glm::vec3(0.0f);  // NormalizedOrZero with the length at hand
  // The point on the circle around home in the direction of the ball.
  const glm::vec3 target = initialPosition + u * maxDistanceFromPosition;
  if (dBall > 5.0f) {
    float dP = 0.0f;
    float z = 0.0f;
    float s = SteerTo(target, &dP, &z);
    if (z < 0.0f && s == 0.0f) s = 10.0f;
    inputSteer = s;
    if (s > 0.0f) TurnBy(20.0f * s);  // a positioner only turns to its right
    if (dP < 1.5f) {
      LookAtFlat(ballAt);
      anim("repose");
      timeToRemove = 0.0f;
    } else if (timeToRemove > 1.0f) {
      anim("run");
      MoveForward(5.5f * StaminaFactor() * Speed, dt);
    }
  } else if (dBall >= 2.0f) {
    LookAtFlat(ballAt);
    anim("repose");
    timeToRemove = 0.0f;
  } else {
    anim("back_loop");
    state = Player_State::ONE_STEP_BACK;
  }
}

void Player_Script::Case_OneStepBack(float dt) {
  if (!IsPlaying("back_loop")) state = Player_State::MOVE_AUTOMATIC;
  MoveForward(-6.0f, dt);
}

void Player_Script::Case_StoleBall(float dt) {
  Sphere* ball = sphere.get();
  if (!ball) return;
  const float s = SteerTo(ball->transform().position());
  inputSteer = s;
  TurnBy(20.0f * s);
  anim("run");
  MoveForward(4.5f * StaminaFactor() * Speed, dt);
}

void Player_Script::Case_Oponent_Attack(float dt) {
  actualVelocityPlayer = transform().forward() * (5.0f * dt);
  anim("run_ball");
  eng::SceneObject* goal = goalPosition.get();
  if (goal) {
    const float s = SteerTo(goal->transform().position());
    inputSteer = s;
    TurnBy(10.0f * s);
  }
  MoveForward(4.0f * StaminaFactor() * Speed, dt);

  timeToPass -= dt;
  if (timeToPass < 0.0f && NoOneInFront(oponents)) {
    timeToPass = eng::Random::Range(1.0f, 5.0f);
    state = Player_State::PASSING;
    anim("pass");
    PlaySound(passSound);
    timeToBeSelectable = 1.0f;
  }

  if (!goal) return;
  const glm::vec3 goalAt = goal->transform().position();
  const float dG = glm::length(goalAt - transform().position());
  if (dG < 20.0f && transform().InverseTransformPoint(goalAt).z > 0.0f) {
    state = Player_State::SHOOTING;
    anim("shoot");
    PlaySound(kickSound);
    timeToBeSelectable = 1.0f;
  }
}

void Player_Script::Case_PickBall(float dt) {
  MoveForward(5.0f, dt);
  if (IsPlaying("enter")) return;
  state = gameObject().CompareTag("OponentTeam") ? Player_State::OPONENT_ATTACK : Player_State::MOVE_AUTOMATIC;
}

// ---------------------------------------------------------------------------------------------------------------
// Contact with the ball.

void Player_Script::OnCollisionEnter(const eng::Collision& collision) {
  if (collision.gameObject) HandleBallContact(*collision.gameObject);
}

void Player_Script::OnCollisionStay(const eng::Collision& collision) {
  if (collision.gameObject) HandleBallContact(*collision.gameObject);
}

void Player_Script::HandleBallContact(eng::SceneObject& other) {
  if (!other.CompareTag("Ball") || temporallyUnselectable) return;
  // A touch counts once per physics step, whether the engine reports it as the start of a contact or as
  // a contact that goes on.
  const std::uint64_t step = runtime().Get<eng::PhysicsWorld>().steps();
  if (hasContactStep_ && contactStep_ == step) return;
  hasContactStep_ = true;
  contactStep_ = step;

  InGameState_Script* director = inGame ? inGame.get() : inGameScript.get();
  if (director) director->lastTouched = &gameObject();
  // Between a goal and its kick-off the ball lies dead in the net: nobody takes it or tackles for it, so nobody
  // can carry it back in.
  if (director && director->state == InGameState::GOAL) return;

  Sphere* ball = sphere.get();
  if (!ball) return;
  eng::SceneObject* owner = ball->owner.get();
  if (owner && owner->tag() != gameObject().tag()) {
    const bool user = IsUserTeam(gameObject());
    if (user && !ball->bPassButton) return;
    Player_Script* carrier = owner->GetComponent<Player_Script>();
    if (!carrier) return;
    const float a = Strong + eng::Random::Range(0.0f, 1.0f);
    const float b = carrier->Strong + eng::Random::Range(0.0f, 1.0f);
    if (a < b) {
      anim("back_loop");
      state = Player_State::ONE_STEP_BACK;
      timeToBeSelectable = 0.5f;
      temporallyUnselectable = true;
      return;
    }
    carrier->state = Player_State::ONE_STEP_BACK;
    carrier->timeToBeSelectable = 2.0f;
    carrier->temporallyUnselectable = true;
    ball->owner = &gameObject();
    ball->lastOwner = &gameObject();
    state = Player_State::PICK_BALL;
    if (eng::Animator* a2 = animator.get()) a2->Play("enter");
    return;
  }

  if (transform().InverseTransformPoint(other.transform().position()).y < 0.35f) {
    if (eng::RigidBody* body = ball->body()) body->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ball->owner = &gameObject();
    ball->lastOwner = &gameObject();
    if (gameObject().CompareTag("OponentTeam")) state = Player_State::OPONENT_ATTACK;
  }
}
