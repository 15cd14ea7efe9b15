// Restarts of the match director: throw-ins, corner kicks and goal kicks (states 3..14). The boundary
// volumes hand the director the situation; the rule of the phase stages the taker, aims, releases the ball and
// hands play back, each in its own file.
#include <glm/glm.hpp>

#include "match/ClipQuery.h"
#include "match/CornerKickRule.h"
#include "match/GoalKickRule.h"
#include "match/InGameState_Script.h"
#include "match/Player_Script.h"
#include "match/RestartSteps.h"
#include "match/Sphere.h"
#include "match/ThrowInRule.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"

using restart::PlayerOf;

namespace {

// The search starts from this value and accepts only smaller distances, so a player at 1000 or
// beyond is never picked.
constexpr float kSearchRange = 1000.0f;

// The restarts the director knows.
constexpr ThrowInRule kThrowIn;
constexpr CornerKickRule kCornerKick;
constexpr GoalKickRule kGoalKick;
constexpr const RestartRule* kRules[] = {&kThrowIn, &kCornerKick, &kGoalKick};

/// No phase belongs to two restarts, and open play, the goal and the kick-off belong to none.
constexpr bool PhasesApart() {
  for (int p = 0; p < 64; ++p) {
    int owners = 0;
    for (const RestartRule* rule : kRules) owners += rule->Owns(static_cast<InGameState>(p)) ? 1 : 0;
    if (owners > (p < static_cast<int>(InGameState::THROW_BAND) ? 0 : 1)) return false;
  }
  return true;
}
static_assert(PhasesApart(), "two restart rules claim the same phase, or a rule claims open play");

}  // namespace

const RestartRule* RestartRuleFor(InGameState phase) {
  for (const RestartRule* rule : kRules)
    if (rule->Owns(phase)) return rule;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Shared operations.

eng::SceneObject* InGameState_Script::SearchPlayerNearBall(const std::vector<eng::Ref<eng::SceneObject>>& arrayPlayers) {
  // Gives null without a ball, or when no member has a player script, is selectable and lies
  // within range. Callers must handle that; the restart states do so by trying again on the next
  // frame.
  Sphere* ball = sphere.get();
  if (!ball) return nullptr;
  const eng::Transform& frame = ball->transform();
  eng::SceneObject* nearest = nullptr;
  float best = kSearchRange;
  for (const auto& member : arrayPlayers) {
    eng::SceneObject* object = member.get();
    Player_Script* player = PlayerOf(object);
    if (!player || player->temporallyUnselectable) continue;
    // Measured in the ball's local frame, so best and kSearchRange are in the units of that frame.
    const float d = glm::length(frame.InverseTransformPoint(object->transform().position()));
    // The strict comparison keeps the earlier member of the list when two are equally near.
    if (d < best) {
      best = d;
      nearest = object;
    }
  }
  return nearest;
}

void InGameState_Script::PutPlayersInCornerArea(const std::vector<eng::Ref<eng::SceneObject>>& arrayPlayers,
                                                Player_Script::TypePlayer type) {
  eng::SceneObject* area = areaCorner.get();
  eng::BoxCollider* box = area ? area->GetComponent<eng::BoxCollider>() : nullptr;
  // Without the area or its box nobody is moved, and the corner goes on from the players' present
  // positions.
  if (!box) return;
  const eng::Bounds bounds = box->bounds();
  const glm::vec3 lo = bounds.min();
  const glm::vec3 hi = bounds.max();
  for (const auto& member : arrayPlayers) {
    Player_Script* player = PlayerOf(member.get());
    if (!player || player->type != type) continue;
    eng::Transform& t = player->transform();
    // Each matching player gets its own random spot within the box's x and z limits and keeps its
    // height.
    const float x = eng::Random::Range(lo.x, hi.x);
    const float z = eng::Random::Range(lo.z, hi.z);
    t.SetPosition({x, t.position().y, z});
  }
}

bool InGameState_Script::IsPlaying(eng::Animator& anim, std::string_view animationName) {
  // Hands the director's own buffers to the query on each call, so they hold nothing of value
  // between calls. No clip counts as not playing.
  const std::string* clip = QueryFirstClip(anim, m_CurrentClipInfo, m_ClipName);
  return clip && *clip == animationName;
}

// ---------------------------------------------------------------------------------------------------------------
// The phase's rule, run once its wait is over; a phase change is acted on in the next frame.

const RestartRule* InGameState_Script::activeRestart() const {
  return restart_ && restart_->Owns(state) ? restart_ : nullptr;
}

void InGameState_Script::UpdateRestartState() {
  if (!activeRestart()) restart_ = RestartRuleFor(state);
  const RestartRule* rule = restart_;
  if (!rule) return;
  if (state == rule->first()) {
    state = rule->Enter(*this);
    return;
  }
  const InGameState next = rule->Step(*this, state);
  if (next == InGameState::PLAYING) rule->Done(*this);
  state = next;
}
