#include "match/Sphere.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>

#include "match/InGameState_Script.h"
#include "match/Player_Script.h"
#include "platform/core/Compare.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Joystick.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/device/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {
constexpr std::string_view kJoystickName = "UjoyStick";
constexpr std::size_t kNameRoom = 64;  // characters

/// Distances in the ball's frame (the length of a point expressed in it) to many objects in a row. For a ball at
/// the root of the scene, as in the match, the inverse of its pose is read once; each distance is the same
/// arithmetic as Transform::InverseTransformPoint's, so it gives the same bits.
class BallFrame {
 public:
  explicit BallFrame(const eng::Transform& ball)
      : ball_(ball),
        root_(ball.parent() == nullptr),
        inverse_(glm::conjugate(ball.localRotation())),
        position_(ball.localPosition()),
        scale_(ball.localScale()) {}

  float Distance(const eng::SceneObject& object) const {
    const glm::vec3 world = object.transform().position();
    if (!root_) return glm::length(ball_.InverseTransformPoint(world));
    return glm::length(eng::transform_detail::SafeDivide(inverse_ * (world - position_), scale_));
  }

  /// A factor k such that an object whose squared world distance from the ball exceeds k times another's is
  /// certainly farther from the ball in Distance's terms; 0 when there is no such factor to rely on.
  float FarFactor() const {
    // Distance divides the rotated offset by the ball's scale axis by axis, so it lies between the world distance
    // over the largest and over the smallest axis scale. The rounding of the rotation, the division, the squares
    // and the root moves either length by a few parts in ten million; kSlack allows a part in a thousand.
    constexpr double kSlack = 1e-3;
    constexpr double kGrowth = (1.0 + kSlack) / (1.0 - kSlack);
    if (!root_) return 0.0f;
    // The usual unscaled ball: the general formula below with both axis scales 1, worked out once.
    constexpr float kUnscaled = static_cast<float>(kGrowth * kGrowth);
    if (scale_ == glm::vec3(1.0f)) return kUnscaled;
    const double smallest = std::min({std::abs(scale_.x), std::abs(scale_.y), std::abs(scale_.z)});
    const double largest = std::max({std::abs(scale_.x), std::abs(scale_.y), std::abs(scale_.z)});
    if (!(smallest >= 1e-6) || !(largest <= 1e6)) return 0.0f;  // a flattened or huge ball: no shortcut
    const double k = (largest / smallest) * kGrowth;
    return static_cast<float>(k * k);
  }

 private:
  const eng::Transform& ball_;
  bool root_;
  glm::quat inverse_;
  glm::vec3 position_;
  glm::vec3 scale_;
};

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

/// The index of the first of the members nearest to the ball in its own frame (BallFrame::Distance), among those
/// `take(i)` accepts (called once per live member, in order), if nearer than `limit`; else kNone.
///
/// Expressing a point in the ball's frame costs a rotation and three divisions per member, and all but one or two
/// members are plainly farther away than the nearest. So the members' squared world distances come first, and only
/// those within FarFactor of the smallest are measured exactly, in their order, with the strict comparison that
/// makes the first of equals win. A member beyond the factor is certainly farther than the one with the smallest
/// world distance, so it can be neither the nearest nor tie with it: leaving it out changes nothing.
template <class Take>
std::size_t NearestToBall(const eng::Transform& ballTransform, const std::vector<eng::Ref<eng::SceneObject>>& members,
                                float limit, std::vector<float>& scratch, Take&& take) {
  constexpr float kSkipped = -1.0f;  // in scratch: a member not taken (squared distances are never negative)
  const BallFrame ball(ballTransform);
  const glm::vec3 at = ballTransform.position();
  const std::size_t n = members.size();
  scratch.resize(n);
  float nearestSquared = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < n; ++i) {
    const eng::SceneObject* p = members[i].get();
    if (!p || !take(i)) {
      scratch[i] = kSkipped;
      continue;
    }
    const glm::vec3 offset = p->transform().position() - at;
    const float squared = glm::dot(offset, offset);
    scratch[i] = squared;
    if (squared < nearestSquared) nearestSquared = squared;
  }
  // Relative bounds hold only away from underflow: a member (almost) on the ball's centre turns the shortcut off.
  const float factor = nearestSquared >= 1e-12f ? ball.FarFactor() : 0.0f;
  const float cutoff = factor > 0.0f ? nearestSquared * factor : std::numeric_limits<float>::infinity();

  std::size_t nearest = kNone;
  float best = limit;
  for (size_t i = 0; i < n; ++i) {
    const float squared = scratch[i];
    if (squared == kSkipped || squared > cutoff) continue;  // a NaN is measured like any other
    const float d = ball.Distance(*members[i].get());
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  return nearest;
}

bool Busy(Player_Script::Player_State s) {
  using S = Player_Script::Player_State;
  return s == S::PASSING || s == S::SHOOTING || s == S::PICK_BALL || s == S::CHANGE_DIRECTION;
}
}  // namespace

eng::RigidBody* Sphere::body() const { return body_.get(); }

void Sphere::KickPressed() { bShootButtonFinished = true; }

void Sphere::KickReleased() {
  bShootButtonFinished = false;
  pressingShootButton = false;
}

void Sphere::OkPassPressed() { pressingPassButton = true; }

void Sphere::OkPassReleased() {}

void Sphere::Awake() { body_ = GetComponent<eng::RigidBody>(); }

void Sphere::Start() {
  eng::Runtime& rt = runtime();
  players.clear();
  playerComps_.clear();
  for (eng::SceneObject* o : rt.FindGameObjectsWithTag("PlayerTeam1")) {
    players.emplace_back(o);
    playerComps_.emplace_back(o->GetComponent<Player_Script>());
  }
  oponents.clear();
  oponentComps_.clear();
  for (eng::SceneObject* o : rt.FindGameObjectsWithTag("OponentTeam")) {
    oponents.emplace_back(o);
    oponentComps_.emplace_back(o->GetComponent<Player_Script>());
  }
  distances_.reserve(std::max(players.size(), oponents.size()));
  if (eng::SceneObject* cam = rt.FindWithTag("MainCamera")) inGame = cam->GetComponent<InGameState_Script>();
  // The tag shows the carrier's name: room for any name, so a change of carrier costs no allocation.
  if (InGameState_Script* director = inGame.get())
    if (eng::Text* text = director->bar.textName.get()) text->Reserve(kNameRoom);
  blobPlayerSelected = rt.FindWithTag("PlayerSelected");
  camera_ = eng::Camera::main();
}

void Sphere::Update() {
  // Input. The keys serve desktop play; on a phone only the joystick and the two buttons exist.
  const eng::InputSystem& input = runtime().Get<eng::InputSystem>();  // what eng::Input reads, looked up once
  const glm::vec2 axes = JoystickAxes(input);
  fVertical = axes.y;
  fHorizontal = axes.x;
  bPassButton = input.GetKey(eng::Key::Space) ? true : pressingPassButton;
  if (input.GetKeyUp(eng::Key::LeftControl)) {
    bShootButtonFinished = true;
    pressingShootButton = false;
  }

  // Carrying: the ball sits two thirds of a unit ahead of the owner's feet and rolls with the dribble.
  eng::SceneObject* carrier = owner.get();
  if (carrier) {
    const Player_Script* script = carrier->GetKeptComponent(playerScripts);
    float s = script ? glm::length(script->actualVelocityPlayer) : 0.0f;
    const bool still = fHorizontal == 0.0f && fVertical == 0.0f && carrier->CompareTag("PlayerTeam1");
    if (still) s = 0.0f;
    // The roll turns the ball where it is put: the body takes place and turn in one teleport.
    const bool rolls = s != 0.0f;
    if (rolls) transform().Rotate(carrier->transform().right(), 200.0f * s, eng::Space::Self);
    PlaceAhead(*carrier, rolls);
    if (still)
      if (eng::RigidBody* rb = body()) rb->SetAngularVelocity(glm::vec3(0.0f));
  }

  ShowPlayerFlyer(carrier != nullptr);

  InGameState_Script* director = inGame.get();
  if (!director || director->state != InGameState::PLAYING) return;
  ActivateNearestPlayer();
  carrier = owner.get();
  if (!carrier || carrier->CompareTag("PlayerTeam1")) ActivateNearestOponent();
}

glm::vec2 Sphere::JoystickAxes(const eng::InputSystem& input) {
  // Joystick::GetAxes(kJoystickName) without the search by name: the joystick it finds is the first registered one
  // with the name that is active and enabled, so one that is still first and still answers to that is the same.
  eng::Joystick* j = joystick_.get();
  const std::vector<eng::Joystick*>& registered = input.joysticks();
  if (!j || registered.empty() || registered.front() != j || j->joystickName != kJoystickName ||
      !j->isActiveAndEnabled()) {
    j = eng::Joystick::Find(kJoystickName);
    if (j != joystick_.get()) joystick_ = j;
  }
  return j ? j->Axes() : glm::vec2(0.0f);
}

void Sphere::ActivateNearestPlayer() {
  timeToSelectAgain += eng::Time::deltaTime();
  eng::SceneObject* candidate;
  if (timeToSelectAgain > 0.5f) {
    // The nearest selectable player matters only when the selection may change; the search has no other effect.
    const std::size_t comps = playerComps_.size();
    const std::size_t i = NearestToBall(transform(), players, 1000000.0f, distances_, [&](size_t i) {
      const Player_Script* script = i < comps ? playerComps_[i].get() : nullptr;
      return script && !script->temporallyUnselectable;
    });
    eng::SceneObject* nearest = i == kNone ? nullptr : players[i].get();
    inputPlayer = nearest;
    timeToSelectAgain = 0.0f;
    candidate = nearest;
  } else {
    candidate = lastCandidatePlayer.get();
  }
  if (candidate != lastCandidatePlayer.get()) lastCandidatePlayer = candidate;

  eng::SceneObject* selected = inputPlayer.get();
  if (!selected) return;
  if (eng::SceneObject* blob = blobPlayerSelected.get()) {
    if (candidate) blob->transform().SetPosition(candidate->transform().position() + glm::vec3(0.0f, 0.1f, 0.0f));
    // The disc points the joystick's way.
    const glm::vec3 aim(fHorizontal, 0.0f, fVertical);
    if (aim != glm::vec3(0.0f)) blob->transform().LookAt(blob->transform().position() + aim);
  }
  Player_Script* script = selected->GetKeptComponent(selectedScript_);
  if (script && !Busy(script->state)) script->state = Player_Script::Player_State::CONTROLLING;
}

void Sphere::ActivateNearestOponent() {
  // Every selectable opponent goes back to its own play; the nearest goes for the ball.
  const std::size_t comps = oponentComps_.size();
  const std::size_t nearest = NearestToBall(transform(), oponents, 100000.0f, distances_, [&](size_t i) {
    Player_Script* script = i < comps ? oponentComps_[i].get() : nullptr;
    if (!script || script->temporallyUnselectable) return false;
    script->state = Player_Script::Player_State::MOVE_AUTOMATIC;
    return true;
  });
  if (nearest != kNone) oponentComps_[nearest]->state = Player_Script::Player_State::STOLE_BALL;
}

void Sphere::ShowPlayerFlyer(bool isAvailable) {
  InGameState_Script* director = inGame.get();
  if (!director) return;
  PlayerBar& bar = director->bar;
  eng::SceneObject* carrier = owner.get();

  if (isAvailable && carrier) {
    if (!carrier->GetKeptComponent(playerScripts)) isAvailable = false;
  } else {
    isAvailable = false;
  }

  eng::SceneObject* tag = bar.obj.get();
  if (isAvailable) {
    Player_Script* script = playerScripts.get();
    const eng::SceneObject* anchor = script->headOverPoint ? script->headOverPoint.get() : carrier;
    const float h = script->isOpponent ? bar.offsetForOpponent : bar.offset;
    if (!camera_) camera_ = eng::Camera::main();
    eng::Camera* cam = camera_.get();
    if (tag && cam) {
      const glm::vec3 screen = cam->WorldToScreenPoint(anchor->transform().position() + glm::vec3(0.0f, h, 0.0f));
      // Relative to the screen centre, where the tag's anchor lies.
      const glm::vec3 goal(screen.x - static_cast<float>(eng::Screen::width()) / 2.0f,
                           screen.y - static_cast<float>(eng::Screen::height()) / 2.0f, 0.0f);
      eng::Transform& t = tag->transform();
      if (tag->activeSelf()) {
        const float f = std::clamp(2.0f * eng::Time::deltaTime(), 0.0f, 1.0f);
        t.SetLocalPosition(t.localPosition() + (goal - t.localPosition()) * f);
      } else {
        t.SetLocalPosition(goal);
      }
    }
    if (eng::Text* text = bar.textName.get(); text && text->text() != script->playerName) text->SetText(script->playerName);
    if (eng::Image* fill = bar.fillAmountStrength.get()) fill->SetFillAmount(script->GetStamina());
  }
  if (tag && tag->activeSelf() != isAvailable) tag->SetActive(isAvailable);
}

void Sphere::PlaceAhead(const eng::SceneObject& carrier, bool turned) {
  const eng::Transform& o = carrier.transform();
  const glm::vec3 at = o.position() + o.forward() / 1.5f + o.up() / 5.0f;
  if (eng::RigidBody* rb = body()) {
    if (turned)
      rb->SetPose(at, transform().rotation());
    else
      rb->SetPosition(at);
    // A carried ball moves only with its carrier: what the carrier's body pushed into it between two frames
    // must not fly off with it when it is let go (a drag-back pushes it by exactly its own force).
    rb->SetVelocity(glm::vec3(0.0f));
  } else {
    transform().SetPosition(at);
  }
}

void Sphere::LateUpdate() {
  // Once every carrier has made this frame's move and turn, the carried ball is put ahead of it again: placed
  // before its carrier's step, it would meet the next physics step a stride too close, touching the carrier's own
  // body, whose pick-up contact would stop it rolling (and cut short a tackler's pause).
  if (const eng::SceneObject* carrier = owner.get()) PlaceAhead(*carrier, false);
  eng::SceneObject* shadow = shadowBall.get();
  if (!shadow) return;
  const glm::vec3 p = transform().position();
  eng::Transform& st = shadow->transform();
  st.SetPosition({p.x, 0.35f, p.z});
  // Unturned: a root shadow already unturned stays so (SetRotation would store the same identity).
  const glm::quat unturned(1.0f, 0.0f, 0.0f, 0.0f);
  if (st.parent() || !eng::SameBits(st.localRotation(), unturned)) st.SetRotation(unturned);
}

// ---------------------------------------------------------------------------------------------------------------
// Contact with players and keepers.

void Sphere::OnCollisionEnter(const eng::Collision& collision) { FallOffTop(collision); }

void Sphere::OnCollisionStay(const eng::Collision& collision) { FallOffTop(collision); }

void Sphere::FallOffTop(const eng::Collision& contact) {
  // Nobody can take a ball above the pick-up height, and a player that runs under it (as the controlled player
  // and the chaser do) keeps it balanced on its head: out of everyone's reach for as long as it stays. So a free
  // ball on top of anyone is sent off the top, outward, as fast as it must to leave whatever the body does next.
  // Players and keepers are the bodies moved by their transforms.
  const eng::RigidBody* person = contact.rigidbody;
  eng::RigidBody* rb = body();
  if (owner || !rb || rb->isKinematic() || !person || !person->isKinematic()) return;
  constexpr float kOnTop = 0.1f;  // the normal from the body toward the ball points up: over the shoulders
  if (contact.normal.y <= kOnTop) return;
  glm::vec3 outward(contact.normal.x, 0.0f, contact.normal.z);
  if (glm::dot(outward, outward) < 1e-6f) {
    // Right on the crown: off over the face.
    const glm::vec3 f = person->transform().forward();
    outward = glm::vec3(f.x, 0.0f, f.z);
    if (glm::dot(outward, outward) < 1e-6f) return;
  }
  outward = glm::normalize(outward);
  const glm::vec3 v = rb->velocity();
  const float away = glm::dot(v - person->velocity(), outward);
  if (away < kFallOffSpeed) rb->SetVelocity(v + outward * (kFallOffSpeed - away));
}
