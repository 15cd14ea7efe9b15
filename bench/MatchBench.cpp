// Benchmarks of the headless match: the cost of a live frame against the bare physics floor, the real-time
// factor of a full match, heap allocations per frame (also over frames full of passes, shots, goals and
// restarts), the net bulge per vertex, and the peak memory. The program ends with one JSON line of the
// headline figures.
// Allocations are the game's: those the autopilot makes while it plays (it records every input it gives, and
// that recording grows) are counted apart as the harness's.
// SOCCER_BENCH_ALLOC_TRACE=N prints the call stacks of the first N heap allocations made by the game in
// measured match frames to standard error (addresses as binary+offset, for addr2line -f -C -e soccer_bench).
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "match/Goal_Script.h"
#include "match/NetBulge.h"
#include "match/Timer.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/core/AppPaths.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Mesh.h"
#include "sim/Autopilot.h"
#include "sim/MatchRun.h"

// ------------------------------------------------------------------------------------------------ counting heap

// The replacements pair malloc with free on purpose; GCC cannot see that through the inlined operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<std::uint64_t> gAllocations{0};
std::uint64_t gHarnessAllocations = 0;  // made while the autopilot decided and recorded its inputs
int gInHarness = 0;
int gTraceLeft = 0;          // allocations still to print while tracing
bool gTracing = false;
bool gInTrace = false;

void TraceAllocation(std::size_t size) {
  if (gInHarness > 0) {
    ++gHarnessAllocations;
    return;
  }
  if (!gTracing || gTraceLeft <= 0 || gInTrace) return;
  gInTrace = true;
  --gTraceLeft;
  char line[64];
  const int n = std::snprintf(line, sizeof line, "--- allocation of %zu bytes\n", size);
  if (write(2, line, static_cast<size_t>(n)) < 0) {
  }
  void* frames[24];
  const int depth = backtrace(frames, 24);
  backtrace_symbols_fd(frames, depth, 2);
  gInTrace = false;
}
}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  TraceAllocation(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  TraceAllocation(size);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t align) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  TraceAllocation(size);
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (std::max<std::size_t>(size, 1) + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

// ------------------------------------------------------------------------------------------------ helpers

struct Figures {
  double frameUs = 0;
  double floorUs = 0;
  double realtimeFactor = 0;
  std::uint64_t measuredFrames = 0;  // live frames whose allocations were counted
  std::uint64_t gameAllocations = 0;
  std::uint64_t harnessAllocations = 0;
  double peakRssMb = 0;
} gFigures;

/// The game's heap allocations so far (all of them less the harness's).
std::uint64_t GameAllocations() { return gAllocations.load(std::memory_order_relaxed) - gHarnessAllocations; }

/// The autopilot fed through a wrapper that tells its allocations apart.
class CountedAutopilot : public eng::InputSource {
 public:
  explicit CountedAutopilot(std::shared_ptr<Autopilot> pilot) : pilot_(std::move(pilot)) {}
  void Feed(eng::InputSystem& input) override {
    ++gInHarness;
    pilot_->Feed(input);
    --gInHarness;
  }
  const Autopilot& pilot() const { return *pilot_; }

 private:
  std::shared_ptr<Autopilot> pilot_;
};

/// A match played by the autopilot as MatchRun plays it, with the autopilot's allocations counted apart.
struct PilotedMatch {
  explicit PilotedMatch(MatchSetup setup) : run(WithoutPilot(setup)) {
    AutopilotConfig config;
    config.seed = setup.seed;
    pilot = std::make_shared<CountedAutopilot>(std::make_shared<Autopilot>(config));
    run.runtime().Get<eng::InputSystem>().AddSource(pilot);
  }
  static MatchSetup WithoutPilot(MatchSetup setup) {
    setup.autopilot = false;
    return setup;
  }
  MatchRun run;
  std::shared_ptr<CountedAutopilot> pilot;
};

constexpr float kFrameTime = 1.0f / 60.0f;
// Frames run before measuring: the countdown (5 s) and the first passages of play, so every pool is warm.
constexpr int kWarmupFrames = 60 * 30;

double Median(std::vector<double>& v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

/// A match long enough never to end while it is measured.
MatchSetup LongMatch(std::uint64_t seed) {
  MatchSetup s;
  s.seed = seed;
  s.clockSeconds = 90 * 60;
  s.frameTime = kFrameTime;
  s.hashEvery = 1 << 30;
  return s;
}

/// Peak resident memory of the process so far (VmHWM), megabytes.
double PeakRssMb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kb = 0;
      status >> kb;
      return kb / 1024.0;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

/// Copies every collider and body of the live match into a runtime of its own (same shapes, poses, materials
/// and body settings, no game components), so the physics world can be stepped alone.
struct BodyCopy {
  eng::Collider::Kind kind;
  glm::vec3 position, scale, center, size;
  glm::quat rotation;
  float radius, height;
  int direction;
  bool trigger;
  eng::PhysicMaterial material;
  bool hasBody, kinematic, gravity, continuous;
  float mass, drag, angularDrag;
  glm::vec3 velocity;
};

std::vector<BodyCopy> TakeBodies(eng::Runtime& rt) {
  std::vector<BodyCopy> out;
  for (const auto& o : rt.objects()) {
    if (!o->activeInHierarchy()) continue;
    for (eng::Collider* c : o->GetComponents<eng::Collider>()) {
      if (!c->enabled()) continue;
      BodyCopy b{};
      b.kind = c->kind();
      b.position = o->transform().position();
      b.rotation = o->transform().rotation();
      b.scale = o->transform().lossyScale();
      b.center = c->center();
      b.trigger = c->isTrigger();
      b.material = c->material();
      if (auto* s = dynamic_cast<eng::SphereCollider*>(c)) b.radius = s->radius();
      if (auto* s = dynamic_cast<eng::CapsuleCollider*>(c)) {
        b.radius = s->radius();
        b.height = s->height();
        b.direction = s->direction();
      }
      if (auto* s = dynamic_cast<eng::BoxCollider*>(c)) b.size = s->size();
      if (eng::RigidBody* body = o->GetComponent<eng::RigidBody>()) {
        b.hasBody = true;
        b.kinematic = body->isKinematic();
        b.gravity = body->useGravity();
        b.continuous = body->continuous();
        b.mass = body->mass();
        b.drag = body->drag();
        b.angularDrag = body->angularDrag();
        b.velocity = body->velocity();
      }
      out.push_back(b);
    }
  }
  return out;
}

void BuildBodies(eng::Runtime& rt, const std::vector<BodyCopy>& bodies) {
  rt.Build([&] {
    for (const BodyCopy& b : bodies) {
      eng::SceneObject& o = rt.CreateObject("Body");
      o.transform().SetPosition(b.position);
      o.transform().SetRotation(b.rotation);
      o.transform().SetLocalScale(b.scale);
      if (b.hasBody) {
        auto& body = o.AddComponent<eng::RigidBody>();
        body.SetMass(b.mass);
        body.SetDrag(b.drag);
        body.SetAngularDrag(b.angularDrag);
        body.SetUseGravity(b.gravity);
        body.SetKinematic(b.kinematic);
        body.SetContinuous(b.continuous);
        body.SetVelocity(b.velocity);
      }
      eng::Collider* c = nullptr;
      switch (b.kind) {
        case eng::Collider::Kind::Sphere: {
          auto& s = o.AddComponent<eng::SphereCollider>();
          s.SetRadius(b.radius);
          c = &s;
          break;
        }
        case eng::Collider::Kind::Capsule: {
          auto& s = o.AddComponent<eng::CapsuleCollider>();
          s.SetRadius(b.radius);
          s.SetHeight(b.height);
          s.SetDirection(b.direction);
          c = &s;
          break;
        }
        case eng::Collider::Kind::Box: {
          auto& s = o.AddComponent<eng::BoxCollider>();
          s.SetSize(b.size);
          c = &s;
          break;
        }
      }
      c->SetCenter(b.center);
      c->SetTrigger(b.trigger);
      c->SetMaterial(b.material);
    }
  });
}

// ------------------------------------------------------------------------------------------------ benchmarks

/// One frame of a live 11-a-side match played by the autopilot; the median frame and the heap allocations.
void BM_MatchFrame(benchmark::State& state) {
  PilotedMatch match(LongMatch(1));
  MatchRun& run = match.run;
  for (int i = 0; i < kWarmupFrames; ++i) run.Step();
  std::vector<double> samples;
  samples.reserve(1 << 20);
  std::uint64_t frames = 0, allocatingFrames = 0;
  const std::uint64_t before = GameAllocations(), harnessBefore = gHarnessAllocations;
  gTracing = true;
  for (auto _ : state) {
    const std::uint64_t allocationsBefore = GameAllocations();
    const auto t0 = std::chrono::steady_clock::now();
    run.Step();
    const auto t1 = std::chrono::steady_clock::now();
    allocatingFrames += GameAllocations() != allocationsBefore;
    if (samples.size() < samples.capacity()) samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    ++frames;
  }
  gTracing = false;
  const std::uint64_t allocations = GameAllocations() - before, harness = gHarnessAllocations - harnessBefore;
  gFigures.frameUs = Median(samples);
  gFigures.measuredFrames += frames;
  gFigures.gameAllocations += allocations;
  gFigures.harnessAllocations += harness;
  state.counters["median_us"] = gFigures.frameUs;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
  state.counters["allocs"] = static_cast<double>(allocations);
  // Frames in which the game allocated anything at all (goals, passes, restarts, log lines), out of all frames.
  state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
  state.counters["harness_allocs"] = static_cast<double>(harness);
}
BENCHMARK(BM_MatchFrame)->Iterations(20000)->Unit(benchmark::kMicrosecond);

/// The game's heap allocations over long stretches of play after the warm-up, on several seeds and every
/// difficulty, with the events those frames held: passes, shots, tackles, goals, kick-offs, throw-ins,
/// corners, goal kicks, keeper catches and clock ticks. Steady play allocates nothing, events included.
void BM_MatchAllocations(benchmark::State& state) {
  constexpr int kFramesPerMatch = 60 * 60 * 4;  // four minutes of play after the warm-up
  std::uint64_t frames = 0, allocations = 0, allocatingFrames = 0, harness = 0;
  MatchStats events;
  Autopilot::Counters pilot;
  double ticks = 0;
  {
    // One match first, uncounted: what the process keeps for reuse across matches (routine frames) is then
    // warm, as it is in a game that has played a match before.
    PilotedMatch warmUp(LongMatch(100));
    for (int i = 0; i < kWarmupFrames + kFramesPerMatch; ++i) warmUp.run.Step();
  }
  for (auto _ : state) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
      MatchSetup setup = LongMatch(seed + 100);
      setup.difficulty = Difficulty::kNames[seed % 3];
      PilotedMatch match(setup);
      MatchRun& run = match.run;
      for (int i = 0; i < kWarmupFrames; ++i) run.Step();
      const MatchStats warm = run.observer().stats();
      const Autopilot::Counters warmPilot = match.pilot->pilot().counters();
      const Timer* clock = Timer::instance.get();
      const double clockBefore = clock ? clock->Minutes * 60.0 + clock->Seconds : 0.0;
      const std::uint64_t before = GameAllocations(), harnessBefore = gHarnessAllocations;
      gTracing = true;
      for (int i = 0; i < kFramesPerMatch; ++i) {
        const std::uint64_t frameBefore = GameAllocations();
        run.Step();
        allocatingFrames += GameAllocations() != frameBefore;
      }
      gTracing = false;
      allocations += GameAllocations() - before;
      harness += gHarnessAllocations - harnessBefore;
      frames += kFramesPerMatch;
      const MatchStats& s = run.observer().stats();
      events.goalsYou += s.goalsYou - warm.goalsYou;
      events.goalsOpponent += s.goalsOpponent - warm.goalsOpponent;
      events.throwIns += s.throwIns - warm.throwIns;
      events.corners += s.corners - warm.corners;
      events.goalKicks += s.goalKicks - warm.goalKicks;
      events.catches += s.catches - warm.catches;
      events.tacklesYou += s.tackles() - warm.tackles();
      const Autopilot::Counters& c = match.pilot->pilot().counters();
      pilot.passes += c.passes - warmPilot.passes;
      pilot.shots += c.shots - warmPilot.shots;
      pilot.restarts += c.restarts - warmPilot.restarts;
      if (clock) ticks += clockBefore - (clock->Minutes * 60.0 + clock->Seconds);
    }
  }
  gFigures.measuredFrames += frames;
  gFigures.gameAllocations += allocations;
  gFigures.harnessAllocations += harness;
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["allocs"] = static_cast<double>(allocations);
  state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
  state.counters["harness_allocs"] = static_cast<double>(harness);
  state.counters["goals"] = events.goalsYou + events.goalsOpponent;
  state.counters["throw_ins"] = events.throwIns;
  state.counters["corners"] = events.corners;
  state.counters["goal_kicks"] = events.goalKicks;
  state.counters["catches"] = events.catches;
  state.counters["tackles"] = events.tacklesYou;
  state.counters["user_passes"] = pilot.passes;
  state.counters["user_shots"] = pilot.shots;
  state.counters["user_restarts"] = pilot.restarts;
  state.counters["clock_ticks"] = ticks;
}
BENCHMARK(BM_MatchAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The floor: the same bodies in a runtime with nothing else, one frame of the same length.
void BM_PhysicsFloor(benchmark::State& state) {
  std::vector<BodyCopy> bodies;
  {
    MatchRun run(LongMatch(1));
    for (int i = 0; i < kWarmupFrames; ++i) run.Step();
    bodies = TakeBodies(run.runtime());
  }
  eng::Runtime rt;
  BuildBodies(rt, bodies);
  rt.RunFrames(60, kFrameTime);
  std::vector<double> samples;
  samples.reserve(1 << 20);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    rt.Frame(kFrameTime);
    const auto t1 = std::chrono::steady_clock::now();
    if (samples.size() < samples.capacity()) samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  gFigures.floorUs = Median(samples);
  state.counters["median_us"] = gFigures.floorUs;
  state.counters["bodies"] = static_cast<double>(bodies.size());
}
BENCHMARK(BM_PhysicsFloor)->Iterations(20000)->Unit(benchmark::kMicrosecond);

/// A full match (the game's own clock) with the autopilot, as the simulator runs it.
void BM_FullMatch(benchmark::State& state) {
  double factor = 0, frames = 0;
  for (auto _ : state) {
    MatchSetup setup;
    setup.seed = 7;
    setup.hashEvery = 1 << 30;
    MatchRun run(setup);
    const MatchResult r = run.Run();
    factor = r.realtimeFactor;
    frames = static_cast<double>(r.frames);
  }
  gFigures.realtimeFactor = factor;
  state.counters["realtime_factor"] = factor;
  state.counters["frames"] = frames;
}
BENCHMARK(BM_FullMatch)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The net bulge of one physics step against the net's vertex count (a ball inside the goal, in reach).
void BM_NetBulge(benchmark::State& state) {
  eng::Runtime rt;
  eng::MeshFilter* net = nullptr;
  rt.Build([&] {
    eng::SceneObject& o = rt.CreateObject("Net");
    net = &o.AddComponent<eng::MeshFilter>();
  });
  // A square net of side 4 in its local x-y plane, normals along +z, the ball half a unit behind its middle.
  const int side = static_cast<int>(state.range(0));
  std::vector<glm::vec3> rest;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      rest.emplace_back(4.0f * static_cast<float>(x) / static_cast<float>(side - 1) - 2.0f,
                        4.0f * static_cast<float>(y) / static_cast<float>(side - 1) - 2.0f, 0.0f);
  net->mesh.vertices = rest;
  net->mesh.normals.assign(rest.size(), glm::vec3(0.0f, 0.0f, 1.0f));
  const glm::vec3 ball(0.3f, 0.2f, 0.5f);
  for (auto _ : state) {
    NetBulge::Apply(*net, rest, ball, nullptr);
    benchmark::DoNotOptimize(net->mesh.vertices.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rest.size()));
  state.counters["vertices"] = static_cast<double>(rest.size());
}
BENCHMARK(BM_NetBulge)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

/// The vertex count of the match's own nets, for reading the bulge figures.
void BM_MatchNetVertices(benchmark::State& state) {
  MatchRun run(LongMatch(1));
  run.Step();
  double vertices = 0;
  for (Goal_Script* goal : run.runtime().FindObjectsOfType<Goal_Script>())
    if (goal->red) vertices = std::max(vertices, static_cast<double>(goal->red->mesh.vertices.size()));
  for (auto _ : state) benchmark::DoNotOptimize(vertices);
  state.counters["net_vertices"] = vertices;
}
BENCHMARK(BM_MatchNetVertices)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (const char* trace = std::getenv("SOCCER_BENCH_ALLOC_TRACE")) {
    gTraceLeft = std::atoi(trace);
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder now, not inside a traced allocation
  }
  eng::SetLogEcho(false, false, false);
  eng::Settings::Load(eng::AppPaths::AssetsDir(), "");
  eng::PlayerPrefs::Close();  // the profile stays in memory: a benchmark never writes the player's data
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gFigures.peakRssMb = PeakRssMb();
  // The game's allocations over every measured live frame; -1 when no frame was measured.
  const double allocsPerFrame = gFigures.measuredFrames ? static_cast<double>(gFigures.gameAllocations) /
                                                              static_cast<double>(gFigures.measuredFrames)
                                                        : -1.0;
  std::printf(
      "{\"frame_us\":%.3f,\"physics_floor_us\":%.3f,\"frame_over_floor\":%.3f,\"realtime_factor\":%.1f,"
      "\"allocs_per_frame\":%.4f,\"peak_rss_mb\":%.1f}\n",
      gFigures.frameUs, gFigures.floorUs, gFigures.floorUs > 0 ? gFigures.frameUs / gFigures.floorUs : 0.0,
      gFigures.realtimeFactor, allocsPerFrame, gFigures.peakRssMb);
  return 0;
}
