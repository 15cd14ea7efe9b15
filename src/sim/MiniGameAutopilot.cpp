#include "sim/MiniGameAutopilot.h"

#include <algorithm>
#include <cmath>

#include "match/PitchLayout.h"
#include "minigame/FootballMini.h"
#include "minigame/FootballMiniLevelManager.h"
#include "minigame/HumanTarget.h"
#include "minigame/PracticePage.h"
#include "minigame/TimeUpPage.h"
#include "platform/core/Runtime.h"
#include "platform/path/BezierSpline.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace {

constexpr float kReleaseZ = 21.0f;          // the release lies inside the goal, behind the line at 20
constexpr float kAimHalfWidth = 3.2f;       // the release's x stays within this of the goal's middle
constexpr float kDummyTop = 3.5f;           // a dummy's blocking volume reaches this high
constexpr float kShotSeconds = 2.0f;        // from the release to the ball leaving
constexpr float kCurveSpeed = 24.0f;        // the ball along its curve, units per second

/// The curve the controller will build from a drag: ball spot, the farthest sideways point at height 3,
/// and the release at height 2.
std::vector<glm::vec3> CurveOf(const std::vector<glm::vec3>& drag, const glm::vec3& ball) {
  glm::vec3 middle = drag.front();
  float best = 0.0f;
  for (const glm::vec3& p : drag) {
    if (std::abs(ball.x - p.x) > best) {
      best = std::abs(ball.x - p.x);
      middle = p;
    }
  }
  return {ball, {middle.x, 3.0f, middle.z}, {drag.back().x, 2.0f, drag.back().z}};
}

}  // namespace

MiniGameAutopilot::MiniGameAutopilot(MiniAutopilotConfig config) : config_(config), rng_(config.seed) {}

std::shared_ptr<MiniGameAutopilot> MiniGameAutopilot::Attach(eng::Runtime& runtime, MiniAutopilotConfig config) {
  auto pilot = std::make_shared<MiniGameAutopilot>(config);
  runtime.Get<eng::InputSystem>().AddSource(pilot);
  return pilot;
}

bool MiniGameAutopilot::Clear(const std::vector<glm::vec3>& curve) const {
  const FootballMini* mini = FootballMini::intance.get();
  const FootballMiniLevelManager* level = mini ? mini->currentLevel.get() : nullptr;
  if (!level) return true;
  constexpr int kSamples = 48;
  float travelled = 0.0f;
  glm::vec3 last = curve.front();
  for (int s = 0; s + 1 < static_cast<int>(curve.size()); ++s) {
    for (int i = 1; i <= kSamples; ++i) {
      const glm::vec3 p = eng::BezierCurve::Through(curve, eng::BezierHandleMode::Auto, s, static_cast<float>(i) / kSamples);
      travelled += glm::length(p - last);
      last = p;
      if (p.y > kDummyTop) continue;
      const float when = kShotSeconds + travelled / kCurveSpeed;
      for (const auto& ref : level->humanTargets) {
        const HumanTarget* t = ref.get();
        if (!t || !t->gameObject().activeInHierarchy()) continue;
        // A patrol keeps walking toward its spot while the shot is on its way.
        glm::vec3 at = t->transform().position();
        if (t->style == eTargetStyle::petrol && t->targetPos) {
          const glm::vec3 to = t->targetPos->transform().position() - at;
          const float walk = std::min(glm::length(to), t->dodgeSpeed * when);
          if (walk > 0.0f) at += to / glm::length(to) * walk;
        }
        if (std::hypot(p.x - at.x, p.z - at.z) < config_.clearance) return false;
      }
    }
  }
  return true;
}

std::vector<glm::vec3> MiniGameAutopilot::Plan() {
  const FootballMini* mini = FootballMini::intance.get();
  const glm::vec3 ball = mini && mini->soccerBall ? mini->soccerBall->transform().position() : glm::vec3(0.0f);
  const glm::vec3 start{ball.x, 0.0f, ball.z + 1.0f};
  const float endX = rng_.Range(-kAimHalfWidth, kAimHalfWidth);
  const glm::vec3 release{endX, 0.0f, kReleaseZ};
  std::vector<glm::vec3> straight = {start, release};
  const bool wantCurve = rng_.Value() < config_.curveChance;
  if (!wantCurve && Clear(CurveOf(straight, ball))) return straight;

  // Around the side: try side points in a random order of sides, widest last.
  std::vector<std::vector<glm::vec3>> tries;
  const float side = rng_.Value() < 0.5f ? -1.0f : 1.0f;
  for (const float s : {side, -side})
    for (const float out : {3.0f, 4.0f, 5.0f, 6.5f})
      for (const float z : {9.0f, 11.0f, 7.0f, 13.0f}) tries.push_back({start, {ball.x + s * out, 0.0f, z}, release});
  for (const auto& drag : tries)
    if (Clear(CurveOf(drag, ball))) return drag;
  return wantCurve ? tries.front() : straight;  // nothing is clear: shoot and hope
}

void MiniGameAutopilot::Feed(eng::InputSystem& input) {
  if (tapHeld_) {
    input.PushPointer(0, tapAt_, false);
    tapHeld_ = false;
    return;
  }
  const FootballMini* mini = FootballMini::intance.get();
  if (!mini) return;
  if (dragIndex_ < drag_.size()) {
    const glm::vec2 at = drag_[dragIndex_++];
    if (dragIndex_ == drag_.size()) {
      input.PushPointer(0, at, false);
      ++counters_.shots;
    } else {
      input.PushPointerMove(0, at);
    }
    return;
  }
  // The level-goal page: read it a moment, then tap OK.
  if (mini->targetPage && mini->targetPage->activeInHierarchy() && mini->buttonTargetPageOk) {
    if (++waitFrames_ < 30) return;
    waitFrames_ = 0;
    if (const auto* rect = mini->buttonTargetPageOk->GetComponent<eng::RectTransform>()) {
      tapAt_ = rect->ScreenRect().center();
      input.PushPointer(0, tapAt_, true);
      tapHeld_ = true;
    }
    return;
  }
  const bool pageShown = (mini->timeUpPage && mini->timeUpPage->gameObject().activeSelf()) ||
                         (mini->practicePage && mini->practicePage->gameObject().activeSelf());
  if (!mini->allowSwipe || pageShown) {
    waitFrames_ = 0;
    return;
  }
  if (++waitFrames_ < 10 + static_cast<int>(rng_.Value() * 20.0f)) return;
  waitFrames_ = 0;
  const eng::Camera* camera = eng::Camera::main();
  if (!camera) return;
  std::vector<glm::vec3> ground = Plan();
  if (ground.size() > 2) ++counters_.curved;
  // The finger is not exact: the release lands a little off the aim.
  ground.back() += glm::vec3(rng_.Range(-config_.aimJitter, config_.aimJitter), 0.0f, 0.0f);
  drag_.clear();
  dragIndex_ = 0;
  const auto screen = [&](const glm::vec3& p) {
    const glm::vec3 s = camera->WorldToScreenPoint(p);
    return glm::vec2(s.x, s.y);
  };
  drag_.push_back(screen(ground.front()));
  for (size_t leg = 1; leg < ground.size(); ++leg)
    for (int i = 1; i <= config_.stepsPerLeg; ++i)
      drag_.push_back(screen(glm::mix(ground[leg - 1], ground[leg], static_cast<float>(i) / config_.stepsPerLeg)));
  drag_.push_back(drag_.back());  // the release, where the finger last was
  input.PushPointer(0, drag_.front(), true);
  dragIndex_ = 1;
}
