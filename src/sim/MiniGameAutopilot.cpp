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
#include "platform/core/Time.h"
#include "platform/path/BezierSpline.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace {

constexpr float kReleaseZ = 21.0f;          // the release lies inside the goal, behind the line at 20
constexpr float kDummyTop = 3.5f;           // a dummy's blocking volume reaches this high
constexpr float kShotSeconds = 2.0f;        // from the release to the ball leaving
constexpr float kCurveSpeed = 24.0f;        // the ball along its curve, units per second

/// The curve the controller will build from a drag: ball spot, its middle point and the release at height 2.
std::vector<glm::vec3> CurveOf(const std::vector<glm::vec3>& drag, const glm::vec3& ball) {
  const glm::vec3 release{drag.back().x, 2.0f, drag.back().z};
  return {ball, FootballMini::BestMiddlePoint(drag, ball, release), release};
}

/// The human-like players: seconds to read the level goal, to react to a ball (from, to) and per leg of the
/// drag; the aim's half width; the spreads of the release and of the bend.
struct PlayerTraits {
  const char* name;
  float read, reactionMin, reactionMax, drag, aimHalfWidth, aimError, bendError;
};
constexpr PlayerTraits kPlayers[] = {
    // Takes a while to pick a spot, draws slowly and not quite where meant, and keeps to the goal's middle.
    {"casual", 2.0f, 0.9f, 2.2f, 0.35f, 2.4f, 0.9f, 1.1f},
    // Quick to the ball and fairly exact, and dares the corners.
    {"fast", 0.7f, 0.4f, 0.9f, 0.15f, 3.0f, 0.35f, 0.45f},
};

}  // namespace

std::optional<MiniAutopilotConfig> MiniAutopilotConfig::Player(const std::string& name, std::uint64_t seed) {
  for (const PlayerTraits& t : kPlayers) {
    if (name != t.name) continue;
    MiniAutopilotConfig c;
    c.seed = seed;
    c.foreseesPatrols = false;
    c.curveChance = 0.1f;
    c.readSeconds = t.read;
    c.reactionMin = t.reactionMin;
    c.reactionMax = t.reactionMax;
    c.dragSeconds = t.drag;
    c.aimHalfWidth = t.aimHalfWidth;
    c.aimError = t.aimError;
    c.bendError = t.bendError;
    return c;
  }
  return std::nullopt;
}

MiniGameAutopilot::MiniGameAutopilot(MiniAutopilotConfig config) : config_(config), rng_(config.seed) {}

float MiniGameAutopilot::Spread(float deviation) {
  if (deviation <= 0.0f) return 0.0f;
  // Box-Muller on two uniform draws; the first is kept off 0 for the logarithm.
  const float u = std::max(rng_.Value(), 1e-6f), v = rng_.Value();
  return deviation * std::sqrt(-2.0f * std::log(u)) * std::cos(6.2831853f * v);
}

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
        if (config_.foreseesPatrols && t->style == eTargetStyle::petrol && t->targetPos) {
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
  const float endX = rng_.Range(-config_.aimHalfWidth, config_.aimHalfWidth);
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
  const eng::TimeState& clock = mini->runtime().time();
  const double now = clock.time;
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
    if (pageSince_ < 0.0) pageSince_ = now;
    if (now - pageSince_ < config_.readSeconds) return;
    pageSince_ = -1.0;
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
    readySince_ = -1.0;
    return;
  }
  // A ball is ready: look, think, then put the finger down.
  if (readySince_ < 0.0) {
    readySince_ = now;
    reaction_ = rng_.Range(config_.reactionMin, config_.reactionMax);
  }
  if (now - readySince_ < reaction_) return;
  readySince_ = -1.0;
  const eng::Camera* camera = eng::Camera::main();
  if (!camera) return;
  std::vector<glm::vec3> ground = Plan();
  if (ground.size() > 2) ++counters_.curved;
  // The finger is not exact: the release lands off the aim, and a side point off the planned bend.
  ground.back() += glm::vec3(Spread(config_.aimError), 0.0f, 0.5f * Spread(config_.aimError));
  for (size_t i = 1; i + 1 < ground.size(); ++i) ground[i] += glm::vec3(Spread(config_.bendError), 0.0f, Spread(config_.bendError));
  const float frame = clock.deltaTime > 0.0f ? clock.deltaTime : 1.0f / 60.0f;
  const int stepsPerLeg = std::max(2, static_cast<int>(std::lround(config_.dragSeconds / frame)));
  drag_.clear();
  dragIndex_ = 0;
  const auto screen = [&](const glm::vec3& p) {
    const glm::vec3 s = camera->WorldToScreenPoint(p);
    return glm::vec2(s.x, s.y);
  };
  drag_.push_back(screen(ground.front()));
  for (size_t leg = 1; leg < ground.size(); ++leg)
    for (int i = 1; i <= stepsPerLeg; ++i)
      drag_.push_back(screen(glm::mix(ground[leg - 1], ground[leg], static_cast<float>(i) / static_cast<float>(stepsPerLeg))));
  drag_.push_back(drag_.back());  // the release, where the finger last was
  input.PushPointer(0, drag_.front(), true);
  dragIndex_ = 1;
}
