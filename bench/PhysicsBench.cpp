// Benchmark of the physics step alone in a world shaped like a match: 22 kinematic capsules moved every step,
// one continuous ball kicked now and then, 30 static boxes of which 15 are large trigger volumes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kHalfLength = 40.0f;
constexpr float kHalfWidth = 26.0f;
constexpr float kGoalHalfWidth = 3.66f;
constexpr float kGoalHeight = 2.44f;
constexpr float kGoalDepth = 2.0f;

/// Counts the callbacks it hears, so that every trigger and contact costs what the game's hooks would.
struct EventCounter : eng::Component {
  std::uint64_t events = 0;
  void OnTriggerEnter(eng::Collider&) override { ++events; }
  void OnTriggerStay(eng::Collider&) override { ++events; }
  void OnTriggerExit(eng::Collider&) override { ++events; }
  void OnCollisionEnter(const eng::Collision&) override { ++events; }
  void OnCollisionStay(const eng::Collision&) override { ++events; }
  void OnCollisionExit(const eng::Collision&) override { ++events; }
};

struct Player {
  eng::Transform* transform = nullptr;
  glm::vec3 home{0.0f};
  float radius = 0, speed = 0, phase = 0;  // a circle around home, radians per second
};

struct MatchWorld {
  std::vector<Player> players;
  eng::RigidBody* ball = nullptr;
  std::vector<EventCounter*> counters;
  int boxes = 0, triggers = 0;
};

eng::BoxCollider& AddBox(eng::Runtime& rt, MatchWorld& w, glm::vec3 at, glm::vec3 size, bool trigger) {
  eng::SceneObject& o = rt.CreateObject(trigger ? "Volume" : "Wall");
  o.transform().SetPosition(at);
  auto& box = o.AddComponent<eng::BoxCollider>();
  box.SetSize(size);
  box.SetTrigger(trigger);
  if (trigger) w.counters.push_back(&o.AddComponent<EventCounter>());
  ++(trigger ? w.triggers : w.boxes);
  return box;
}

void BuildMatchWorld(eng::Runtime& rt, MatchWorld& w) {
  rt.Build([&] {
    // Solid: the ground, the hoardings, the frames of both nets and two dugouts.
    AddBox(rt, w, {0, -0.5f, 0}, {240, 1, 240}, false)
        .SetMaterial({.bounciness = 0.5f, .friction = 0.6f, .rollingFriction = 0.06f});
    const float hx = kHalfWidth + 8, hz = kHalfLength + 8;
    AddBox(rt, w, {-hx, 15, 0}, {0.4f, 30, 2 * hz}, false);
    AddBox(rt, w, {hx, 15, 0}, {0.4f, 30, 2 * hz}, false);
    AddBox(rt, w, {0, 15, -hz}, {2 * hx, 30, 0.4f}, false);
    AddBox(rt, w, {0, 15, hz}, {2 * hx, 30, 0.4f}, false);
    for (const float end : {-1.0f, 1.0f}) {
      const float z = end * kHalfLength;
      AddBox(rt, w, {0, kGoalHeight / 2, z + end * (kGoalDepth + 0.1f)}, {2 * kGoalHalfWidth + 0.4f, kGoalHeight, 0.2f},
             false);
      for (const float x : {-1.0f, 1.0f})
        AddBox(rt, w, {x * (kGoalHalfWidth + 0.1f), kGoalHeight / 2, z + end * kGoalDepth / 2},
               {0.2f, kGoalHeight, kGoalDepth}, false);
      AddBox(rt, w, {0, kGoalHeight + 0.1f, z + end * kGoalDepth / 2}, {2 * kGoalHalfWidth + 0.4f, 0.2f, kGoalDepth},
             false);
      AddBox(rt, w, {end * (kHalfWidth + 5), 1, 0}, {2, 2, 8}, false);
    }

    // Triggers: touchline and end-line bands, penalty areas, goal insides, dive zones and the centre circle.
    for (const float s : {-1.0f, 1.0f}) AddBox(rt, w, {s * (kHalfWidth + 2), 6, 0}, {4, 12, 2 * kHalfLength + 8}, true);
    for (const float end : {-1.0f, 1.0f}) {
      const float z = end * (kHalfLength + 2);
      const float side = kHalfWidth + 4 - kGoalHalfWidth;
      for (const float s : {-1.0f, 1.0f}) AddBox(rt, w, {s * (kGoalHalfWidth + side / 2), 6, z}, {side, 12, 4}, true);
      AddBox(rt, w, {0, 6, end * (kHalfLength - 6.5f)}, {32, 12, 13}, true);
      AddBox(rt, w, {0, 1.2f, end * (kHalfLength + 1.15f)}, {7, 2.3f, 1.7f}, true);
      for (const float s : {-1.0f, 1.0f})
        AddBox(rt, w, {s * 2.5f, 0.6f, end * (kHalfLength - 2.25f)}, {3, 1.2f, 2.5f}, true);
    }
    AddBox(rt, w, {0, 1, 0}, {18, 2, 18}, true);

    // Players and keepers: capsules standing on the ground, their shapes lifted by a centre offset.
    for (int i = 0; i < 22; ++i) {
      const float end = i < 11 ? -1.0f : 1.0f;
      const int slot = i % 11;
      glm::vec3 home;
      if (slot == 0) home = {0, 0, end * (kHalfLength - 1)};  // the keeper, inside his penalty area
      else home = {-20.0f + 4.0f * static_cast<float>(slot - 1), 0, end * (5.0f + 3.3f * static_cast<float>(slot % 4) * 3)};
      eng::SceneObject& o = rt.CreateObject("Player");
      o.transform().SetPosition(home);
      auto& body = o.AddComponent<eng::RigidBody>();
      body.SetKinematic(true);
      body.SetUseGravity(false);
      auto& capsule = o.AddComponent<eng::CapsuleCollider>();
      capsule.SetRadius(0.4f);
      capsule.SetHeight(1.8f);
      capsule.SetCenter({0, 0.9f, 0});
      w.counters.push_back(&o.AddComponent<EventCounter>());
      w.players.push_back({&o.transform(), home, 1.0f + 0.25f * static_cast<float>(slot % 5),
                           1.5f + 0.1f * static_cast<float>(i), 0.3f * static_cast<float>(i)});
    }

    eng::SceneObject& ball = rt.CreateObject("Ball");
    ball.transform().SetPosition({0, 0.22f, 0});
    w.ball = &ball.AddComponent<eng::RigidBody>();
    w.ball->SetMass(8.0f);
    w.ball->SetDrag(0.5f);
    w.ball->SetAngularDrag(0.5f);
    w.ball->SetContinuous(true);
    auto& sphere = ball.AddComponent<eng::SphereCollider>();
    sphere.SetRadius(0.22f);
    sphere.SetMaterial({.bounciness = 0.6f, .friction = 0.4f, .rollingFriction = 0.06f});
    w.counters.push_back(&ball.AddComponent<EventCounter>());
  });
}

/// Moves every player along its circle (facing the way it runs) and kicks the ball every second: passes, long
/// balls and now and then a shot fast enough to be sub-stepped, toward points spread over the pitch.
void Drive(MatchWorld& w, std::uint64_t step, bool moving) {
  const float t = static_cast<float>(step) * kStep;
  if (moving)
    for (const Player& p : w.players) {
      const float a = p.phase + p.speed * t / p.radius;
      p.transform->SetPosition(p.home + p.radius * glm::vec3(std::cos(a), 0, std::sin(a)));
      p.transform->SetRotation(glm::angleAxis(-a, glm::vec3(0, 1, 0)));  // facing the way it runs
    }
  if (step % 50 == 0) {
    const int kick = static_cast<int>(step / 50);
    const float speeds[] = {8, 14, 22, 35};
    const glm::vec3 at = w.ball->position();
    const float k = static_cast<float>(kick);
    glm::vec3 aim = glm::vec3(std::sin(k * 2.4f) * 15.0f, 0, std::cos(k) * 30.0f) - at;
    aim.y = 0;
    const float length = glm::length(aim);
    glm::vec3 dir = length > 1e-3f ? aim / length : glm::vec3(1, 0, 0);
    dir.y = kick % 3 == 0 ? 0.25f : 0.0f;
    w.ball->SetVelocity(glm::normalize(dir) * speeds[kick % 4]);
  }
}

/// One fixed step of the match-like world; arg 1 moves the players every step, arg 0 leaves them standing.
/// The time includes writing the players' transforms, as the game's own components would before the step.
void BM_PhysicsStep(benchmark::State& state) {
  const bool moving = state.range(0) != 0;
  eng::Runtime rt;
  MatchWorld w;
  BuildMatchWorld(rt, w);
  eng::PhysicsWorld& physics = rt.Get<eng::PhysicsWorld>();
  std::uint64_t step = 0;
  for (; step < 200; ++step) {  // warm: every pair seen, every pool grown
    Drive(w, step, moving);
    physics.FixedStep(kStep);
  }
  std::uint64_t events = 0;
  for (EventCounter* c : w.counters) events -= c->events;
  const std::uint64_t first = step;
  for (auto _ : state) {
    Drive(w, step++, moving);
    physics.FixedStep(kStep);
  }
  for (EventCounter* c : w.counters) events += c->events;
  const double steps = static_cast<double>(step - first);
  state.counters["events_per_step"] = steps > 0 ? static_cast<double>(events) / steps : 0;
  state.counters["boxes"] = w.boxes + w.triggers;
  state.counters["triggers"] = w.triggers;
  state.counters["capsules"] = static_cast<double>(w.players.size());
}
BENCHMARK(BM_PhysicsStep)->ArgName("moving")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
