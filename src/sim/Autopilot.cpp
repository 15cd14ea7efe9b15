#include "sim/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "match/InGameState_Script.h"
#include "match/PitchLayout.h"
#include "match/Player_Script.h"
#include "match/Sphere.h"
#include "platform/core/Runtime.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace {

glm::vec3 Flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

glm::vec3 Unit(glm::vec3 v, glm::vec3 fallback = {0.0f, 0.0f, 1.0f}) {
  const float len = std::sqrt(v.x * v.x + v.z * v.z);
  return len > 1e-5f ? glm::vec3(v.x / len, 0.0f, v.z / len) : fallback;
}

/// Turns a flat direction about +Y by degrees (a positive turn goes from forward toward right).
glm::vec3 Turn(glm::vec3 d, float degrees) {
  const float r = glm::radians(degrees);
  const float c = std::cos(r), s = std::sin(r);
  return {d.x * c + d.z * s, 0.0f, -d.x * s + d.z * c};
}

/// Signed angle in degrees from a to b (flat units), positive toward right.
float AngleTo(glm::vec3 a, glm::vec3 b) {
  const float cross = a.z * b.x - a.x * b.z;
  const float dot = a.x * b.x + a.z * b.z;
  return glm::degrees(std::atan2(cross, dot));
}

/// Rounds an axis to two decimals exactly as the recording will read it back ("%.2f", then parsed), so the
/// live run and its replay feed the very same value: v * 100 is exact in double, nearbyint rounds half to even
/// as printf does, and the division is the nearest double to the decimal, as parsing gives.
float Quantise(float v) {
  const double out = std::nearbyint(static_cast<double>(v) * 100.0) / 100.0;
  return static_cast<float>(out) == 0.0f ? 0.0f : static_cast<float>(out);  // no "-0"
}

}  // namespace

Autopilot::Autopilot(AutopilotConfig config)
    : config_(std::move(config)), script_(std::make_shared<eng::ScriptedInput>()), rng_(config_.seed * 7919u + 17u) {}

std::shared_ptr<Autopilot> Autopilot::Attach(eng::Runtime& runtime, AutopilotConfig config) {
  auto pilot = std::make_shared<Autopilot>(std::move(config));
  runtime.Get<eng::InputSystem>().AddSource(pilot);
  return pilot;
}

bool Autopilot::HasButton(const std::string& name) const {
  if (name.empty()) return false;
  const eng::SceneObject* o = eng::Runtime::Current().Find(name);
  return o && o->GetComponent<eng::RectTransform>();
}

void Autopilot::Feed(eng::InputSystem& input) {
  eng::Runtime& rt = eng::Runtime::Current();
  if (view_.attached() || view_.Attach(rt)) {
    const Intent in = Decide(rt.time().time);
    const Sphere* ball = view_.ball();
    const eng::SceneObject* selected = ball ? ball->inputPlayer.get() : nullptr;
    const Player_Script* self = selected ? selected->GetComponent<Player_Script>() : nullptr;
    Act(in, self, static_cast<std::int64_t>(rt.time().frameCount));
  }
  script_->Feed(input);
  if (!config_.record) script_->DropFired();
}

// ------------------------------------------------------------------------------------------------ deciding

Autopilot::Intent Autopilot::Decide(double now) {
  Intent in;
  const InGameState_Script* director = view_.director();
  const Sphere* ball = view_.ball();
  if (!director || !ball) return in;
  const InGameState state = director->state;

  // A restart of ours: take it with the pass button after a moment's look, as a player would.
  if (state == InGameState::THROW_BAND_AIMING || state == InGameState::CORNER_AIMING) {
    if (MatchView::SideOf(director->candidateTothrowBand.get()) == Side::You) {
      if (restartDue_ < 0) restartDue_ = now + rng_.Range(0.4f, 1.2f);
      // A request still latched from earlier takes the restart by itself; pressing again changes nothing.
      if (now >= restartDue_ && !restartTaken_ && !ball->pressingPassButton) {
        in.passTap = true;
        restartTaken_ = true;
        ++counters_.restarts;
      }
    }
    return in;
  }
  restartDue_ = -1.0;
  restartTaken_ = false;
  if (state != InGameState::PLAYING || !InGameState_Script::gameHasStated) return in;

  const eng::SceneObject* selected = ball->inputPlayer.get();
  if (MatchView::SideOf(selected) != Side::You) return in;
  const Player_Script* self = selected->GetComponent<Player_Script>();
  if (!self) return in;

  const eng::SceneObject* owner = ball->owner.get();
  if (owner != carrying_) {
    carrying_ = owner;
    gainedAt_ = now;
    // Aim inside a post, away from the keeper who guards the middle.
    aimX_ = (rng_.Value() < 0.5f ? -1.0f : 1.0f) * rng_.Range(0.45f, 0.8f) * PitchLayout::kGoalHalfWidth;
  }
  if (owner == selected) {
    Carry(in, *self, now);
  } else if (MatchView::SideOf(owner) == Side::Opponent) {
    Press(in, *self, *owner, now);
  } else {
    Chase(in, *self);
  }
  return in;
}

void Autopilot::Carry(Intent& in, const Player_Script& self, double now) {
  const glm::vec3 pos = self.transform().position();
  const glm::vec3 goal(aimX_, 0.0f, PitchLayout::kHalfLength);
  const glm::vec3 toGoal = Flat(goal - pos);
  const float goalDistance = std::sqrt(toGoal.x * toGoal.x + toGoal.z * toGoal.z);
  const glm::vec3 goalDir = Unit(toGoal);
  const glm::vec3 facing = Unit(self.transform().forward());
  const float facingGoal = facing.x * goalDir.x + facing.z * goalDir.z;

  float oppDistance = 1e9f;
  const Player_Script* opp = NearestOpponent(pos, oppDistance);
  const bool settled = now - gainedAt_ > 0.25;

  in.steer = true;
  in.direction = goalDir;

  // In range and lined up: shoot (the kick button is held until the shot goes).
  if ((kickHeld_ && self.state != Player_Script::Player_State::SHOOTING) ||
      (settled && goalDistance < config_.shootRange && facingGoal > 0.97f)) {
    in.kickHold = true;
    return;
  }

  // Pressed: pass to a team-mate in front; or lay it off ahead when nobody is there but the goal is near.
  const bool pressed = opp && oppDistance < config_.pressedDistance;
  if (settled && now >= passReadyAt_ && !view_.ball()->pressingPassButton) {
    if (pressed && (HasReceiver(self) || goalDistance < config_.shootRange + 8.0f)) {
      in.passTap = true;
    } else if (now - gainedAt_ > 3.0 && HasReceiver(self) && rng_.Value() < 0.02f) {
      in.passTap = true;  // now and then, a pass forward to keep the ball moving
    }
    if (in.passTap) {
      passReadyAt_ = now + 0.5;
      ++counters_.passes;
      return;
    }
  }

  // Dribble at the goal, swerving around an opponent who stands in the way.
  if (opp && oppDistance < 5.0f) {
    const glm::vec3 local = self.transform().InverseTransformPoint(opp->transform().position());
    if (local.z > 0.0f && std::abs(local.x) < 2.5f) in.direction = Turn(goalDir, local.x > 0 ? -45.0f : 45.0f);
  }
  // Keep off the touchlines.
  const float margin = PitchLayout::kHalfWidth - 4.0f;
  if (std::abs(pos.x) > margin && in.direction.x * pos.x > 0) in.direction = Unit({0.0f, 0.0f, 1.0f});
}

void Autopilot::Press(Intent& in, const Player_Script& self, const eng::SceneObject& carrier, double now) {
  const glm::vec3 pos = self.transform().position();
  const glm::vec3 at = carrier.transform().position();
  // Cut in front of the carrier rather than chase its back.
  const glm::vec3 target = at + Unit(carrier.transform().forward()) * 0.8f;
  in.steer = true;
  in.direction = Unit(Flat(target - pos), Unit(Flat(at - pos)));
  const glm::vec3 gap = Flat(at - pos);
  const float distance = std::sqrt(gap.x * gap.x + gap.z * gap.z);
  // A tackle needs the pass request; it stays latched until a pass, so press it only when close.
  if (distance < 2.2f && now >= tackleReadyAt_ && !view_.ball()->pressingPassButton) {
    in.passTap = true;
    tackleReadyAt_ = now + 0.6;
    ++counters_.tackles;
  }
}

void Autopilot::Chase(Intent& in, const Player_Script& self) {
  const Sphere* ball = view_.ball();
  const glm::vec3 pos = self.transform().position();
  const glm::vec3 at = view_.ballPosition();
  const eng::SceneObject* owner = ball->owner.get();
  in.steer = true;
  if (owner && MatchView::SideOf(owner) == Side::You) {
    // A team-mate has it: run on ahead of it, into space.
    in.direction = Unit(Flat(owner->transform().position() + glm::vec3(0.0f, 0.0f, 8.0f) - pos));
    return;
  }
  // Run to where the ball is going, leading it more the farther it is.
  glm::vec3 velocity(0.0f);
  if (eng::RigidBody* body = ball->body()) velocity = Flat(body->velocity());
  const glm::vec3 gap = Flat(at - pos);
  const float distance = std::sqrt(gap.x * gap.x + gap.z * gap.z);
  const float lead = std::clamp(distance / 10.0f, 0.0f, 0.8f);
  in.direction = Unit(Flat(at + velocity * lead - pos), Unit(gap));
}

const Player_Script* Autopilot::NearestOpponent(const glm::vec3& at, float& distance) const {
  const Player_Script* best = nullptr;
  distance = 1e9f;
  for (std::size_t i = 0; i < view_.opponentCount(); ++i) {
    const Player_Script* p = view_.opponent(i);
    if (!p) continue;
    const glm::vec3 d = Flat(p->transform().position() - at);
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    if (len < distance) {
      distance = len;
      best = p;
    }
  }
  return best;
}

bool Autopilot::HasReceiver(const Player_Script& self) const {
  for (std::size_t i = 0; i < view_.playerCount(); ++i) {
    const Player_Script* p = view_.player(i);
    if (!p || p == &self) continue;
    const glm::vec3 local = self.transform().InverseTransformPoint(p->transform().position());
    const float d = glm::length(p->transform().position() - self.transform().position());
    if (local.z > 0.0f && std::abs(local.x) < 5.0f && d < 15.0f) return true;
  }
  return false;
}

// ------------------------------------------------------------------------------------------------ acting

void Autopilot::Act(const Intent& in, const Player_Script* self, std::int64_t frame) {
  eng::ScriptedInput& s = *script_;
  s.AtFrame(frame);

  // Joystick: the direction of the run, turned no sharper than a dribbler can, then put into the camera's axes.
  if (in.steer && self) {
    glm::vec3 dir = Unit(in.direction);
    const glm::vec3 reference = Unit(self->actualVelocityPlayer, Unit(self->transform().forward()));
    const float angle = AngleTo(reference, dir);
    if (std::abs(angle) > config_.maxTurnPerFrame)
      dir = Turn(reference, angle > 0 ? config_.maxTurnPerFrame : -config_.maxTurnPerFrame);

    // The controlled player runs along camera right x h + camera forward x v (flattened).
    glm::vec3 right(1.0f, 0.0f, 0.0f), forward(0.0f, 0.0f, 1.0f);
    if (!camera_) camera_ = eng::Camera::main();
    if (const eng::Camera* cam = camera_.get()) {
      right = Flat(cam->transform().right());
      forward = Flat(cam->transform().forward());
    }
    glm::vec2 axes(dir.x, dir.z);
    const float det = right.x * forward.z - forward.x * right.z;
    if (std::abs(det) > 1e-4f)
      axes = {(dir.x * forward.z - forward.x * dir.z) / det, (right.x * dir.z - dir.x * right.z) / det};
    const float len = std::sqrt(axes.x * axes.x + axes.y * axes.y);
    if (len > 1e-5f) axes /= len;
    axes = {Quantise(axes.x), Quantise(axes.y)};
    if (axes == glm::vec2(0.0f)) axes = {0.0f, 0.01f};  // a drag at the very centre would read as no input
    if (!joystickHeld_ || axes != axes_) {
      s.JoystickDrag(axes, config_.joystick);
      joystickHeld_ = true;
      axes_ = axes;
    }
  } else if (joystickHeld_) {
    s.JoystickRelease(config_.joystick);
    joystickHeld_ = false;
  }

  // Kick: held from the decision until the shot is made.
  if (in.kickHold && !kickHeld_) {
    if (HasButton(config_.kickButton)) {
      s.Press(config_.kickButton);
      kickByKey_ = false;
    } else {
      s.KeyTap(eng::Key::LeftControl);  // releasing the key asks for the shot
      kickByKey_ = true;
    }
    kickHeld_ = true;
    ++counters_.shots;
  } else if (!in.kickHold && kickHeld_) {
    if (!kickByKey_) s.Release();
    kickHeld_ = false;
  }

  // Pass: one tap; the game latches the request.
  if (in.passTap) {
    if (kickHeld_ && !kickByKey_) kickHeld_ = false;  // the same finger: a tap lifts the held kick first
    if (HasButton(config_.passButton))
      s.Tap(config_.passButton);
    else
      s.KeyTap(eng::Key::Space);
  }
}
