#include "match/Sphere.h"

#include <algorithm>
#include <cstddef>

#include "match/InGameState_Script.h"
#include "match/Player_Script.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/device/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {
constexpr const char* kJoystickName = "UjoyStick";
constexpr std::size_t kNameRoom = 64;  // characters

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
  if (eng::SceneObject* cam = rt.FindWithTag("MainCamera")) inGame = cam->GetComponent<InGameState_Script>();
  // The tag shows the carrier's name: room for any name, so a change of carrier costs no allocation.
  if (InGameState_Script* director = inGame.get())
    if (eng::Text* text = director->bar.textName.get()) text->Reserve(kNameRoom);
  blobPlayerSelected = rt.FindWithTag("PlayerSelected");
  camera_ = eng::Camera::main();
}

float Sphere::LocalDistance(const eng::SceneObject& object) const {
  return glm::length(transform().InverseTransformPoint(object.transform().position()));
}

void Sphere::Update() {
  // Input. The keys serve desktop play; on a phone only the joystick and the two buttons exist.
  const glm::vec2 axes = eng::Joystick::GetAxes(kJoystickName);
  fVertical = axes.y;
  fHorizontal = axes.x;
  bPassButton = eng::Input::GetKey(eng::Key::Space) ? true : pressingPassButton;
  if (eng::Input::GetKeyUp(eng::Key::LeftControl)) {
    bShootButtonFinished = true;
    pressingShootButton = false;
  }

  // Carrying: the ball sits two thirds of a unit ahead of the owner's feet and rolls with the dribble.
  eng::SceneObject* carrier = owner.get();
  if (carrier) {
    eng::Transform& o = carrier->transform();
    eng::RigidBody* rb = body();
    PlaceAhead(*carrier);
    const Player_Script* script = carrier->GetComponent<Player_Script>();
    float s = script ? glm::length(script->actualVelocityPlayer) : 0.0f;
    if (fHorizontal == 0.0f && fVertical == 0.0f && carrier->CompareTag("PlayerTeam1")) {
      if (rb) rb->SetAngularVelocity(glm::vec3(0.0f));
      s = 0.0f;
    }
    if (s != 0.0f) {
      transform().Rotate(o.right(), 200.0f * s, eng::Space::Self);
      if (rb) rb->SetRotation(transform().rotation());
    }
  }

  ShowPlayerFlyer(carrier != nullptr);

  InGameState_Script* director = inGame.get();
  if (!director || director->state != InGameState::PLAYING) return;
  ActivateNearestPlayer();
  carrier = owner.get();
  if (!carrier || carrier->CompareTag("PlayerTeam1")) ActivateNearestOponent();
}

void Sphere::ActivateNearestPlayer() {
  eng::SceneObject* nearest = nullptr;
  float best = 1000000.0f;
  for (size_t i = 0; i < players.size(); ++i) {
    eng::SceneObject* p = players[i].get();
    Player_Script* script = i < playerComps_.size() ? playerComps_[i].get() : nullptr;
    if (!p || !script || script->temporallyUnselectable) continue;
    const float d = LocalDistance(*p);
    if (d < best) {
      best = d;
      nearest = p;
    }
  }

  timeToSelectAgain += eng::Time::deltaTime();
  eng::SceneObject* candidate;
  if (timeToSelectAgain > 0.5f) {
    inputPlayer = nearest;
    timeToSelectAgain = 0.0f;
    candidate = nearest;
  } else {
    candidate = lastCandidatePlayer.get();
  }
  lastCandidatePlayer = candidate;

  eng::SceneObject* selected = inputPlayer.get();
  if (!selected) return;
  if (eng::SceneObject* blob = blobPlayerSelected.get()) {
    if (candidate) blob->transform().SetPosition(candidate->transform().position() + glm::vec3(0.0f, 0.1f, 0.0f));
    // The disc points the joystick's way.
    const glm::vec3 aim(fHorizontal, 0.0f, fVertical);
    if (aim != glm::vec3(0.0f)) blob->transform().LookAt(blob->transform().position() + aim);
  }
  if (auto* script = selected->GetComponent<Player_Script>()) {
    if (!Busy(script->state)) script->state = Player_Script::Player_State::CONTROLLING;
  }
}

void Sphere::ActivateNearestOponent() {
  Player_Script* nearest = nullptr;
  float best = 100000.0f;
  for (size_t i = 0; i < oponents.size(); ++i) {
    eng::SceneObject* p = oponents[i].get();
    Player_Script* script = i < oponentComps_.size() ? oponentComps_[i].get() : nullptr;
    if (!p || !script || script->temporallyUnselectable) continue;
    script->state = Player_Script::Player_State::MOVE_AUTOMATIC;
    const float d = LocalDistance(*p);
    if (d < best) {
      best = d;
      nearest = script;
    }
  }
  if (nearest) nearest->state = Player_Script::Player_State::STOLE_BALL;
}

void Sphere::ShowPlayerFlyer(bool isAvailable) {
  InGameState_Script* director = inGame.get();
  if (!director) return;
  PlayerBar& bar = director->bar;
  eng::SceneObject* carrier = owner.get();

  if (isAvailable && carrier) {
    if (!playerScripts || &playerScripts->gameObject() != carrier) playerScripts = carrier->GetComponent<Player_Script>();
    if (!playerScripts) isAvailable = false;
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

void Sphere::PlaceAhead(const eng::SceneObject& carrier) {
  const eng::Transform& o = carrier.transform();
  const glm::vec3 at = o.position() + o.forward() / 1.5f + o.up() / 5.0f;
  if (eng::RigidBody* rb = body()) {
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
  if (const eng::SceneObject* carrier = owner.get()) PlaceAhead(*carrier);
  eng::SceneObject* shadow = shadowBall.get();
  if (!shadow) return;
  const glm::vec3 p = transform().position();
  shadow->transform().SetPosition({p.x, 0.35f, p.z});
  shadow->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}
