// Benchmarks of the headless match: the game's frame against the physics floor of the very same frames, the
// real-time factor of full matches with the profile on disk (the game's and the simulator's), every heap call
// per frame (also over frames full of passes, shots, goals and restarts), disk syncs during play, the net
// bulge per vertex, and the peak memory of one match. The program ends with one JSON line of the headline
// figures.
// The game's frame leaves out the autopilot (it plays the user's side; its time and heap calls are measured
// apart) and the simulator's observer. SOCCER_BENCH_ALLOC_TRACE=N prints the call stacks of the first N heap
// calls the game makes in measured frames to standard error.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CallCount.h"
#include "match/Goal_Script.h"
#include "match/InGameState_Script.h"
#include "match/NetBulge.h"
#include "match/Timer.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Mesh.h"
#include "sim/Autopilot.h"
#include "sim/MatchRun.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); }

// ------------------------------------------------------------------------------------------------ helpers

struct Figures {
  double frameUs = 0;
  double floorUs = 0;                  // Bullet's own step alone, median of the frames
  double frameMeanUs = 0, floorMeanUs = 0;
  double layerMeanUs = 0;              // the physics steps' time outside Bullet's own step, mean of the frames
  double realtimeFactor = 0, realtimeLow = 0, realtimeHigh = 0;
  double simRealtimeFactor = 0;
  std::uint64_t measuredFrames = 0;  // live frames whose heap calls were counted
  std::uint64_t gameHeapCalls = 0;
  std::uint64_t storeHeapCalls = 0;  // the part made inside the profile store's database calls
  double playSyncs = -1;             // disk syncs between the first frame and the result page, most of a match
  double peakRssMb = 0;
} gFigures;

std::string gScratch;  // the benchmark's own data directory, removed at exit

/// A fresh, empty profile on disk under the scratch directory.
std::string FreshProfileDir(const std::string& name) {
  const std::string dir = gScratch + "/" + name;
  std::filesystem::remove_all(dir);
  return dir;
}

/// The autopilot fed through a wrapper that tells its time and its heap calls apart.
class CountedAutopilot : public eng::InputSource {
 public:
  explicit CountedAutopilot(std::shared_ptr<Autopilot> pilot) : pilot_(std::move(pilot)) {}
  void Feed(eng::InputSystem& input) override {
    calls::HarnessScope harness;
    const auto t0 = Clock::now();
    pilot_->Feed(input);
    seconds_ += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  const Autopilot& pilot() const { return *pilot_; }
  /// Wall seconds spent deciding and feeding inputs so far.
  double seconds() const { return seconds_; }

 private:
  std::shared_ptr<Autopilot> pilot_;
  double seconds_ = 0;
};

/// A match played by the autopilot as MatchRun plays it, with the autopilot's time and heap calls apart.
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
constexpr float kFixedStep = 0.02f;
// Frames run before measuring: the countdown (5 s) and the first passages of play, so every pool is warm.
constexpr int kWarmupFrames = 60 * 30;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / static_cast<double>(v.size());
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

// ------------------------------------------------------------------------------------------------ the floor

// The live match's physics alone: copies of every collider and body of the match and of the objects above them
// (the same parenting, local poses, shapes, materials and body settings) in a runtime with nothing else. Only
// one runtime may live in a process, so the bare world lives in a child process of this program, fed through
// pipes. Each live frame is recorded as the state its physics step met (local poses, collider and body
// switches, the ball's pose and velocities) with the number of steps it took; the child replays a chunk of
// frames through the same steps while the live match waits, and answers with the time of each: the part spent
// inside Bullet's own step (the floor) and the whole step with our layer around it.

struct NodeCopy {
  int parent;  // index of the parent node, or -1
  glm::vec3 position;
  glm::quat rotation;
  glm::vec3 scale;
};
struct ColliderCopy {
  int node;
  eng::Collider::Kind kind;
  float radius, height;
  int direction;
  glm::vec3 size, center;
  bool trigger;
  eng::PhysicMaterial material;
};
struct BodyCopy {
  int node;
  float mass, drag, angularDrag;
  bool gravity, kinematic, continuous;
  glm::vec3 velocity;
};
using Pose = NodeCopy;  // the parent index unused
struct ColliderState {
  bool on = false, trigger = false;
  int direction = 1;
};
struct BodyState {
  bool on = false, kinematic = false;
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 velocity{0.0f}, angularVelocity{0.0f};
};

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}
bool ReadAll(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}
template <class T>
bool WriteVector(int fd, const std::vector<T>& v) {
  const std::uint64_t n = v.size();
  return WriteAll(fd, &n, sizeof n) && WriteAll(fd, v.data(), n * sizeof(T));
}
template <class T>
bool ReadVector(int fd, std::vector<T>& v, std::uint64_t limit) {
  std::uint64_t n = 0;
  if (!ReadAll(fd, &n, sizeof n) || n > limit) return false;
  v.resize(n);
  return ReadAll(fd, v.data(), n * sizeof(T));
}

/// One chunk of recorded frames: state 0 is before the first frame, state i after frame i.
struct Chunk {
  std::vector<int> steps;  // steps[i]: the physics steps frame i took (steps[0] unused)
  std::vector<Pose> poses;
  std::vector<ColliderState> colliders;
  std::vector<BodyState> bodies;
  void Clear() {
    steps.clear();
    poses.clear();
    colliders.clear();
    bodies.clear();
  }
  bool Write(int fd) const {
    return WriteVector(fd, steps) && WriteVector(fd, poses) && WriteVector(fd, colliders) && WriteVector(fd, bodies);
  }
  bool Read(int fd) {
    constexpr std::uint64_t kLimit = 1u << 24;
    return ReadVector(fd, steps, kLimit) && ReadVector(fd, poses, kLimit) && ReadVector(fd, colliders, kLimit) &&
           ReadVector(fd, bodies, kLimit);
  }
};

/// The live side: what the bare world is made of, and the record of each frame.
class PhysicsRecorder {
 public:
  explicit PhysicsRecorder(eng::Runtime& live) {
    for (const auto& o : live.objects()) {
      const bool holds = !o->GetComponents<eng::Collider>().empty() || o->GetComponent<eng::RigidBody>();
      if (!holds || o->destroyPending()) continue;
      const int node = Node(o->transform());
      if (eng::RigidBody* b = o->GetComponent<eng::RigidBody>()) {
        bodyCopies_.push_back({node, b->mass(), b->drag(), b->angularDrag(), b->useGravity(), b->isKinematic(),
                              b->continuous(), b->velocity()});
        bodies_.emplace_back(b);
      }
      for (eng::Collider* c : o->GetComponents<eng::Collider>()) {
        ColliderCopy s{node, c->kind(), 0, 0, 1, glm::vec3(1.0f), c->center(), c->isTrigger(), c->material()};
        if (auto* x = dynamic_cast<eng::SphereCollider*>(c)) s.radius = x->radius();
        if (auto* x = dynamic_cast<eng::CapsuleCollider*>(c)) {
          s.radius = x->radius();
          s.height = x->height();
          s.direction = x->direction();
        }
        if (auto* x = dynamic_cast<eng::BoxCollider*>(c)) s.size = x->size();
        colliderCopies_.push_back(s);
        colliders_.emplace_back(c);
      }
    }
  }

  bool WriteCopies(int fd) const {
    return WriteVector(fd, nodeCopies_) && WriteVector(fd, colliderCopies_) && WriteVector(fd, bodyCopies_);
  }

  void Reserve(size_t frames) {
    chunk_.steps.reserve(frames + 1);
    chunk_.poses.reserve((frames + 1) * nodes_.size());
    chunk_.colliders.reserve((frames + 1) * colliders_.size());
    chunk_.bodies.reserve((frames + 1) * bodies_.size());
  }
  void Clear() { chunk_.Clear(); }
  const Chunk& chunk() const { return chunk_; }
  size_t colliders() const { return colliders_.size(); }

  /// Records the live state after a frame that took `steps` physics steps (0 for the state before the first).
  void Capture(int steps) {
    chunk_.steps.push_back(steps);
    for (const eng::Transform* t : nodes_)
      chunk_.poses.push_back({-1, t->localPosition(), t->localRotation(), t->localScale()});
    for (const eng::Ref<eng::Collider>& r : colliders_) {
      const eng::Collider* l = r.get();
      ColliderState s;
      s.on = l && l->isActiveAndEnabled();
      s.trigger = l && l->isTrigger();
      if (l && l->kind() == eng::Collider::Kind::Capsule)
        s.direction = static_cast<const eng::CapsuleCollider*>(l)->direction();
      chunk_.colliders.push_back(s);
    }
    for (const eng::Ref<eng::RigidBody>& r : bodies_) {
      const eng::RigidBody* l = r.get();
      BodyState s;
      s.on = l && l->isActiveAndEnabled();
      if (l) {
        s.kinematic = l->isKinematic();
        s.position = l->transform().position();
        s.rotation = l->transform().rotation();
        if (!s.kinematic) {
          s.velocity = l->velocity();
          s.angularVelocity = l->angularVelocity();
        }
      }
      chunk_.bodies.push_back(s);
    }
  }

 private:
  int Node(const eng::Transform& t) {
    if (auto it = index_.find(&t); it != index_.end()) return it->second;
    const int parent = t.parent() ? Node(*t.parent()) : -1;
    const int i = static_cast<int>(nodes_.size());
    nodes_.push_back(&t);
    nodeCopies_.push_back({parent, t.localPosition(), t.localRotation(), t.localScale()});
    index_[&t] = i;
    return i;
  }

  std::map<const eng::Transform*, int> index_;
  std::vector<const eng::Transform*> nodes_;  // parents before children; the match destroys none of these
  std::vector<eng::Ref<eng::Collider>> colliders_;
  std::vector<eng::Ref<eng::RigidBody>> bodies_;
  std::vector<NodeCopy> nodeCopies_;
  std::vector<ColliderCopy> colliderCopies_;
  std::vector<BodyCopy> bodyCopies_;
  Chunk chunk_;
};

/// The bare side, in the child process: builds the world from the copies, then replays chunks.
class BareWorld {
 public:
  bool Build(int fd) {
    std::vector<NodeCopy> nodes;
    std::vector<ColliderCopy> colliders;
    std::vector<BodyCopy> bodies;
    constexpr std::uint64_t kLimit = 1u << 16;
    if (!ReadVector(fd, nodes, kLimit) || !ReadVector(fd, colliders, kLimit) || !ReadVector(fd, bodies, kLimit))
      return false;
    // Parents come before their children; bodies and colliders sit on nodes that exist.
    for (size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i].parent < -1 || nodes[i].parent >= static_cast<int>(i)) return false;
    for (const BodyCopy& b : bodies)
      if (b.node < 0 || b.node >= static_cast<int>(nodes.size())) return false;
    for (const ColliderCopy& c : colliders)
      if (c.node < 0 || c.node >= static_cast<int>(nodes.size())) return false;
    rt_.Build([&] {
      for (const NodeCopy& n : nodes) {
        eng::SceneObject& o = rt_.CreateObject("Body", n.parent >= 0 ? nodes_[static_cast<size_t>(n.parent)] : nullptr);
        o.transform().SetLocalPosition(n.position);
        o.transform().SetLocalRotation(n.rotation);
        o.transform().SetLocalScale(n.scale);
        nodes_.push_back(&o.transform());
      }
      for (const BodyCopy& b : bodies) {
        auto& body = nodes_.at(static_cast<size_t>(b.node))->gameObject().AddComponent<eng::RigidBody>();
        body.SetMass(b.mass);
        body.SetDrag(b.drag);
        body.SetAngularDrag(b.angularDrag);
        body.SetUseGravity(b.gravity);
        body.SetKinematic(b.kinematic);
        body.SetContinuous(b.continuous);
        body.SetVelocity(b.velocity);
        bodies_.push_back(&body);
      }
      for (const ColliderCopy& s : colliders) {
        eng::SceneObject& o = nodes_.at(static_cast<size_t>(s.node))->gameObject();
        eng::Collider* c = nullptr;
        switch (s.kind) {
          case eng::Collider::Kind::Sphere: {
            auto& x = o.AddComponent<eng::SphereCollider>();
            x.SetRadius(s.radius);
            c = &x;
            break;
          }
          case eng::Collider::Kind::Capsule: {
            auto& x = o.AddComponent<eng::CapsuleCollider>();
            x.SetRadius(s.radius);
            x.SetHeight(s.height);
            x.SetDirection(s.direction);
            c = &x;
            break;
          }
          case eng::Collider::Kind::Box: {
            auto& x = o.AddComponent<eng::BoxCollider>();
            x.SetSize(s.size);
            c = &x;
            break;
          }
        }
        c->SetCenter(s.center);
        c->SetTrigger(s.trigger);
        c->SetMaterial(s.material);
        colliders_.push_back(c);
      }
    });
    physics_ = &rt_.Get<eng::PhysicsWorld>();
    physics_->SetTimingBullet(true);
    return true;
  }

  /// Replays a chunk: each frame's recorded state is put in place untimed, then its steps are timed, whole
  /// (steps) and inside Bullet's own step only (bullet).
  bool Replay(const Chunk& chunk, std::vector<double>& steps, std::vector<double>& bullet) {
    steps.clear();
    bullet.clear();
    const size_t states = chunk.steps.size();
    if (states == 0 || chunk.poses.size() != states * nodes_.size() ||
        chunk.colliders.size() != states * colliders_.size() || chunk.bodies.size() != states * bodies_.size())
      return false;
    for (size_t frame = 1; frame < states; ++frame) {
      Apply(chunk, frame - 1);
      const int n = chunk.steps[frame];
      const double bulletBefore = physics_->bulletSeconds();
      const auto t0 = Clock::now();
      for (int s = 0; s < n; ++s) physics_->FixedStep(kFixedStep);
      steps.push_back(Micros(t0, Clock::now()));
      bullet.push_back((physics_->bulletSeconds() - bulletBefore) * 1e6);
    }
    return true;
  }

 private:
  void Apply(const Chunk& chunk, size_t state) {
    const Pose* pose = &chunk.poses[state * nodes_.size()];
    // Only what the live frame changed is written, as in the live world: a write the game did not make would
    // cost the physics a needless check of the transform.
    for (eng::Transform* t : nodes_) {
      if (t->localPosition() != pose->position) t->SetLocalPosition(pose->position);
      if (t->localRotation() != pose->rotation) t->SetLocalRotation(pose->rotation);
      if (t->localScale() != pose->scale) t->SetLocalScale(pose->scale);
      ++pose;
    }
    const ColliderState* cs = &chunk.colliders[state * colliders_.size()];
    for (eng::Collider* c : colliders_) {
      if (c->isTrigger() != cs->trigger) c->SetTrigger(cs->trigger);
      if (c->kind() == eng::Collider::Kind::Capsule) {
        auto* capsule = static_cast<eng::CapsuleCollider*>(c);
        if (capsule->direction() != cs->direction) capsule->SetDirection(cs->direction);
      }
      if (c->enabled() != cs->on) c->SetEnabled(cs->on);
      ++cs;
    }
    const BodyState* bs = &chunk.bodies[state * bodies_.size()];
    for (eng::RigidBody* body : bodies_) {
      if (body->enabled() != bs->on) body->SetEnabled(bs->on);
      if (body->isKinematic() != bs->kinematic) body->SetKinematic(bs->kinematic);
      if (bs->on && !bs->kinematic) {
        // Pinned here, outside the timed step, so the step does not pay for the teleport.
        if (body->position() != bs->position) body->SetPosition(bs->position);
        if (body->rotation() != bs->rotation) body->SetRotation(bs->rotation);
        body->SetVelocity(bs->velocity);
        body->SetAngularVelocity(bs->angularVelocity);
      }
      ++bs;
    }
  }

  eng::Runtime rt_;
  eng::PhysicsWorld* physics_ = nullptr;
  std::vector<eng::Transform*> nodes_;
  std::vector<eng::Collider*> colliders_;
  std::vector<eng::RigidBody*> bodies_;
};

/// The child process's side: builds the bare world from standard input, then answers every chunk it reads with
/// the microseconds of each frame's steps, then of their part inside Bullet, on standard output.
int ServeFloor() {
  BareWorld world;
  if (!world.Build(0)) return 1;
  Chunk chunk;
  std::vector<double> steps, bullet;
  while (chunk.Read(0)) {
    if (!world.Replay(chunk, steps, bullet) || !WriteVector(1, steps) || !WriteVector(1, bullet)) return 1;
  }
  return 0;
}

/// The parent's handle on the child that replays the floor.
class FloorProcess {
 public:
  bool Start(const PhysicsRecorder& recorder) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      close(toChild[0]);
      close(toChild[1]);
      close(fromChild[0]);
      close(fromChild[1]);
      char self[] = "soccer_bench", flag[] = "--floor";
      char* args[] = {self, flag, nullptr};
      execv("/proc/self/exe", args);
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    out_ = toChild[1];
    in_ = fromChild[0];
    return recorder.WriteCopies(out_);
  }
  /// Sends a chunk and waits for the child's times (one of each per frame).
  bool Replay(const Chunk& chunk, std::vector<double>& steps, std::vector<double>& bullet) {
    return chunk.Write(out_) && ReadVector(in_, steps, 1u << 24) && ReadVector(in_, bullet, 1u << 24) &&
           steps.size() + 1 == chunk.steps.size() && bullet.size() == steps.size();
  }
  ~FloorProcess() {
    if (out_ >= 0) close(out_);
    if (in_ >= 0) close(in_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1, in_ = -1;
};

/// Keeps this process (and the floor's process, forked while it lives) on the processor it runs on, and lets it
/// go again at the end: the live frames and their floor are timed on the same core, at the same clock speed,
/// rather than on two cores that a busy machine may run at different speeds.
class SameCore {
 public:
  SameCore() {
    pinned_ = sched_getaffinity(0, sizeof before_, &before_) == 0;
    const int cpu = sched_getcpu();
    if (!pinned_ || cpu < 0) {
      pinned_ = false;
      return;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~SameCore() {
    if (pinned_) sched_setaffinity(0, sizeof before_, &before_);
  }
  SameCore(const SameCore&) = delete;
  SameCore& operator=(const SameCore&) = delete;

 private:
  cpu_set_t before_;
  bool pinned_ = false;
};

// ------------------------------------------------------------------------------------------------ benchmarks

/// What the live frames of BM_MatchFrame gathered, over every match it played.
struct FrameSamples {
  std::vector<double> frames, floors, pilot;
  std::vector<double> layers;  // the physics steps' time outside Bullet's own step, per frame
  std::uint64_t heapCalls = 0, heapFrames = 0, allocatingFrames = 0, steps = 0, storeCalls = 0;
  size_t colliders = 0;
};

/// Live frames of one 11-a-side match played by the autopilot, interleaved in chunks with the physics floor of
/// the very same frames: each chunk of live frames is recorded, then its physics steps are replayed through the
/// bare world. The game's frame leaves the autopilot's time out. False, with the reason, when the floor failed.
bool SampleMatch(std::uint64_t seed, int chunks, FrameSamples& out, const char*& error) {
  constexpr size_t kChunk = 1000;
  PilotedMatch match(LongMatch(seed));
  MatchRun& run = match.run;
  for (int i = 0; i < kWarmupFrames; ++i) run.Step();
  eng::Runtime& rt = run.runtime();
  eng::PhysicsWorld& physics = rt.Get<eng::PhysicsWorld>();
  PhysicsRecorder recorder(rt);
  recorder.Reserve(kChunk);
  out.colliders = recorder.colliders();
  FloorProcess floor;
  if (!floor.Start(recorder)) {
    error = "the floor's process did not start";
    return false;
  }
  std::vector<double> steps, bullet;
  // Chunk 0 warms both worlds and is not counted.
  for (int chunk = 0; chunk <= chunks; ++chunk) {
    recorder.Clear();
    recorder.Capture(0);
    const bool counted = chunk > 0;
    calls::SetTracing(counted);
    for (size_t i = 0; i < kChunk; ++i) {
      const std::uint64_t stepsBefore = physics.steps();
      const double pilotBefore = match.pilot->seconds();
      const std::uint64_t heapBefore = calls::GameHeap(), storeBefore = calls::StoreHeap();
      const auto t0 = Clock::now();
      rt.Frame(kFrameTime);
      const auto t1 = Clock::now();
      const std::uint64_t heap = calls::GameHeap() - heapBefore;
      if (counted) out.storeCalls += calls::StoreHeap() - storeBefore;
      const double pilotUs = (match.pilot->seconds() - pilotBefore) * 1e6;
      const int took = static_cast<int>(physics.steps() - stepsBefore);
      if (counted) {
        out.frames.push_back(Micros(t0, t1) - pilotUs);
        out.pilot.push_back(pilotUs);
        out.heapCalls += heap;
        out.allocatingFrames += heap != 0;
        ++out.heapFrames;
        out.steps += static_cast<std::uint64_t>(took);
      }
      recorder.Capture(took);
    }
    calls::SetTracing(false);
    if (!floor.Replay(recorder.chunk(), steps, bullet)) {
      error = "the floor's process failed";
      return false;
    }
    if (counted) {
      out.floors.insert(out.floors.end(), bullet.begin(), bullet.end());
      for (size_t i = 0; i < steps.size(); ++i) out.layers.push_back(std::max(0.0, steps[i] - bullet[i]));
    }
  }
  return true;
}

/// The live frames of five matches (seeds 1-5, so no one match's course decides the figure) against the
/// physics floor of the very same frames (Bullet's own step: our layer around it counts as the game's work); the
/// means over all of them make frame_over_floor, the medians frame_over_floor_median.
void BM_MatchFrame(benchmark::State& state) {
  constexpr std::uint64_t kSeeds = 5;
  constexpr int kChunksPerMatch = 10;
  const SameCore sameCore;
  FrameSamples s;
  s.frames.reserve(kSeeds * kChunksPerMatch * 1000);
  s.floors.reserve(kSeeds * kChunksPerMatch * 1000);
  s.pilot.reserve(kSeeds * kChunksPerMatch * 1000);
  s.layers.reserve(kSeeds * kChunksPerMatch * 1000);
  std::vector<double> ratios;
  const std::uint64_t harnessBefore = calls::HarnessHeap();
  for (auto _ : state) {
    for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
      const size_t first = s.frames.size();
      const char* error = nullptr;
      if (!SampleMatch(seed, kChunksPerMatch, s, error)) {
        state.SkipWithError(error);
        return;
      }
      const std::vector<double> frames(s.frames.begin() + static_cast<std::ptrdiff_t>(first), s.frames.end());
      const std::vector<double> floors(s.floors.begin() + static_cast<std::ptrdiff_t>(first), s.floors.end());
      const double floor = Mean(floors);
      ratios.push_back(floor > 0 ? Mean(frames) / floor : 0);
    }
  }
  gFigures.frameUs = Median(s.frames);
  gFigures.floorUs = Median(s.floors);
  gFigures.frameMeanUs = Mean(s.frames);
  gFigures.floorMeanUs = Mean(s.floors);
  gFigures.layerMeanUs = Mean(s.layers);
  gFigures.measuredFrames += s.heapFrames;
  gFigures.gameHeapCalls += s.heapCalls;
  gFigures.storeHeapCalls += s.storeCalls;
  state.counters["frame_us"] = gFigures.frameUs;
  state.counters["floor_us"] = gFigures.floorUs;
  state.counters["frame_mean_us"] = Mean(s.frames);
  state.counters["floor_mean_us"] = Mean(s.floors);
  state.counters["layer_mean_us"] = gFigures.layerMeanUs;
  // Each match's own ratio, for the spread between matches.
  state.counters["match_ratio_min"] = ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
  state.counters["match_ratio_max"] = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
  state.counters["pilot_us"] = Median(s.pilot);
  state.counters["steps_per_frame"] =
      s.frames.empty() ? 0 : static_cast<double>(s.steps) / static_cast<double>(s.frames.size());
  state.counters["colliders"] = static_cast<double>(s.colliders);
  state.counters["heap_calls"] = static_cast<double>(s.heapCalls);
  state.counters["store_heap_calls"] = static_cast<double>(s.storeCalls);
  // Frames in which the game called the heap at all, out of all measured frames.
  state.counters["allocating_frames"] = static_cast<double>(s.allocatingFrames);
  state.counters["harness_heap_calls"] = static_cast<double>(calls::HarnessHeap() - harnessBefore);
}
BENCHMARK(BM_MatchFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The game's heap calls over long stretches of play after the warm-up, on several seeds and every
/// difficulty, with the events those frames held: passes, shots, tackles, goals, kick-offs, throw-ins,
/// corners, goal kicks, keeper catches and clock ticks. Steady play calls the heap never, events included.
void BM_MatchAllocations(benchmark::State& state) {
  constexpr int kFramesPerMatch = 60 * 60 * 4;  // four minutes of play after the warm-up
  std::uint64_t frames = 0, heapCalls = 0, allocatingFrames = 0, storeCalls = 0;
  const std::uint64_t harnessBefore = calls::HarnessHeap();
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
      const std::uint64_t before = calls::GameHeap(), storeBefore = calls::StoreHeap();
      calls::SetTracing(true);
      for (int i = 0; i < kFramesPerMatch; ++i) {
        const std::uint64_t frameBefore = calls::GameHeap();
        run.Step();
        allocatingFrames += calls::GameHeap() != frameBefore;
      }
      calls::SetTracing(false);
      heapCalls += calls::GameHeap() - before;
      storeCalls += calls::StoreHeap() - storeBefore;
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
  gFigures.gameHeapCalls += heapCalls;
  gFigures.storeHeapCalls += storeCalls;
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["heap_calls"] = static_cast<double>(heapCalls);
  state.counters["store_heap_calls"] = static_cast<double>(storeCalls);
  state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
  state.counters["harness_heap_calls"] = static_cast<double>(calls::HarnessHeap() - harnessBefore);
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

/// Full matches (the game's own clock) on several seeds, as the simulator plays them, each with a fresh profile
/// on disk. realtime_factor is game seconds per wall second of the game's frames (the autopilot's time left
/// out); sim_realtime_factor per wall second of the simulator's whole step (autopilot, observer, hashing).
void BM_FullMatch(benchmark::State& state) {
  constexpr std::uint64_t kSeeds = 7;
  std::vector<double> game, sim, syncs;
  double frames = 0;
  for (auto _ : state) {
    for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
      const std::string dir = FreshProfileDir("match-" + std::to_string(seed));
      eng::PlayerPrefs::Open(dir);
      {
        MatchSetup setup;
        setup.seed = seed;
        PilotedMatch match(setup);
        double stepSeconds = 0;
        std::uint64_t playSyncs = 0;
        bool first = true;
        for (bool more = true; more;) {
          const std::uint64_t syncsBefore = calls::DiskSyncs();
          const auto t0 = Clock::now();
          more = match.run.Step();
          stepSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
          // Play: after the frame that loads the scene, until the result page shows.
          const InGameState_Script* director = match.run.view().director();
          const eng::SceneObject* page = director ? director->resultPage.get() : nullptr;
          if (!first && !(page && page->activeInHierarchy())) playSyncs += calls::DiskSyncs() - syncsBefore;
          first = false;
        }
        const MatchResult r = match.run.Result();
        const double frameSeconds = r.wallSeconds - match.pilot->seconds();
        game.push_back(frameSeconds > 0 ? r.gameSeconds / frameSeconds : 0);
        sim.push_back(stepSeconds > 0 ? r.gameSeconds / stepSeconds : 0);
        syncs.push_back(static_cast<double>(playSyncs));
        frames += static_cast<double>(r.frames);
        if (!r.finished || !r.faults.empty())
          state.SkipWithError(("seed " + std::to_string(seed) + ": " +
                               (r.faults.empty() ? std::string("unfinished") : r.faults.front())).c_str());
      }
      eng::PlayerPrefs::Close();
      std::filesystem::remove_all(dir);
    }
  }
  gFigures.realtimeFactor = Median(game);
  gFigures.realtimeLow = game.empty() ? 0 : *std::min_element(game.begin(), game.end());
  gFigures.realtimeHigh = game.empty() ? 0 : *std::max_element(game.begin(), game.end());
  gFigures.simRealtimeFactor = Median(sim);
  gFigures.playSyncs = syncs.empty() ? -1 : *std::max_element(syncs.begin(), syncs.end());
  state.counters["seeds"] = static_cast<double>(game.size());
  state.counters["realtime_factor"] = gFigures.realtimeFactor;
  state.counters["realtime_min"] = gFigures.realtimeLow;
  state.counters["realtime_max"] = gFigures.realtimeHigh;
  state.counters["sim_realtime_factor"] = gFigures.simRealtimeFactor;
  state.counters["play_fsyncs_max"] = gFigures.playSyncs;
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

int MeasureBuilds();  // BuildBench.cpp

/// One full match as the simulator plays it, with a fresh profile on disk, in a process of its own; the
/// parent reads its peak memory.
int PlayOneMatch() {
  eng::PlayerPrefs::Open(FreshProfileDir("one-match"));
  MatchSetup setup;
  setup.seed = 1;
  MatchRun run(setup);
  const MatchResult r = run.Run();
  eng::PlayerPrefs::Close();
  return r.finished ? 0 : 1;
}

/// Peak resident memory of one full match played by a child process, megabytes; 0 when it failed.
double OneMatchPeakRssMb() {
  const pid_t child = fork();
  if (child < 0) return 0;
  if (child == 0) {
    char self[] = "soccer_bench", flag[] = "--one-match";
    char* args[] = {self, flag, nullptr};
    execv("/proc/self/exe", args);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 0;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--floor") {
    eng::SetLogEcho(false, false, false);
    return ServeFloor();
  }
  const bool oneMatch = argc == 2 && std::string(argv[1]) == "--one-match";
  // The benchmark's profiles and data live in a scratch directory of their own, never in the player's.
  if (const char* dir = std::getenv("SOCCER_BENCH_SCRATCH"); oneMatch && dir) {
    gScratch = dir;
  } else {
    std::string pattern = (std::filesystem::temp_directory_path() / "soccer-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "soccer_bench: cannot make a scratch directory under %s\n", pattern.c_str());
      return 1;
    }
    gScratch = pattern;
    setenv("SOCCER_BENCH_SCRATCH", gScratch.c_str(), 1);
  }
  setenv("SOCCER_DATA_DIR", gScratch.c_str(), 1);
  eng::SetLogEcho(false, false, false);
  eng::Settings::Load(eng::AppPaths::AssetsDir(), "");
  if (oneMatch) return PlayOneMatch();
  if (argc == 2 && std::string(argv[1]) == "--builds") {
    eng::PlayerPrefs::Open(FreshProfileDir("builds"));
    const int status = MeasureBuilds();
    eng::PlayerPrefs::Close();
    std::filesystem::remove_all(gScratch);
    return status;
  }

  if (const char* trace = std::getenv("SOCCER_BENCH_ALLOC_TRACE")) calls::TraceNext(std::atoi(trace));
  // Every benchmark plays with a profile on disk, as the game does.
  eng::PlayerPrefs::Open(FreshProfileDir("profile"));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    eng::PlayerPrefs::Close();
    std::filesystem::remove_all(gScratch);
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  eng::PlayerPrefs::Close();
  gFigures.peakRssMb = OneMatchPeakRssMb();
  std::filesystem::remove_all(gScratch);
  // The game's heap calls over every measured live frame; -1 when no frame was measured.
  const auto perFrame = [](std::uint64_t n) {
    return gFigures.measuredFrames ? static_cast<double>(n) / static_cast<double>(gFigures.measuredFrames) : -1.0;
  };
  const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf(
      "{\"frame_us\":%.3f,\"physics_floor_us\":%.3f,\"frame_mean_us\":%.3f,\"physics_floor_mean_us\":%.3f,"
      "\"frame_over_floor\":%.3f,\"frame_over_floor_median\":%.3f,\"physics_layer_over_bullet\":%.3f,"
      "\"mallocs_per_frame\":%.5f,"
      "\"mallocs_per_frame_store\":%.5f,"
      "\"realtime_factor\":%.1f,\"realtime_factor_min\":%.1f,\"realtime_factor_max\":%.1f,"
      "\"sim_realtime_factor\":%.1f,\"play_fsyncs\":%.0f,\"peak_rss_mb\":%.1f}\n",
      gFigures.frameUs, gFigures.floorUs, gFigures.frameMeanUs, gFigures.floorMeanUs,
      ratio(gFigures.frameMeanUs, gFigures.floorMeanUs), ratio(gFigures.frameUs, gFigures.floorUs),
      ratio(gFigures.layerMeanUs, gFigures.floorMeanUs),
      perFrame(gFigures.gameHeapCalls), perFrame(gFigures.storeHeapCalls), gFigures.realtimeFactor,
      gFigures.realtimeLow, gFigures.realtimeHigh,
      gFigures.simRealtimeFactor, gFigures.playSyncs, gFigures.peakRssMb);
  return 0;
}
