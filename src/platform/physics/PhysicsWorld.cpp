// The physics world over Bullet: keeps Bullet objects in step with components and transforms, runs the
// fixed step (finer sub-steps for fast continuous bodies) and turns contact manifolds into callbacks.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Compare.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"
#include "platform/physics/ShapeMath.h"

namespace eng {
namespace physics_detail {

// Broadphase groups: which kinds of collider Bullet ever pairs. Kinematic and static colliders never touch
// each other. Triggers are not in Bullet's world at all: their overlaps are answered by our own exact tests
// (TriggerPass), which is all a yes-or-no needs, and rays test them one by one. Rays see every kind.
enum Group : int {
  kDynamic = 1 << 0,
  kKinematic = 1 << 1,
  kStatic = 1 << 2,
  kTrigger = 1 << 3,
  kRay = 1 << 5,
};

int MaskOf(int group) {
  switch (group) {
    case kDynamic: return kDynamic | kKinematic | kStatic | kRay;
    case kKinematic: return kDynamic | kRay;
    case kStatic: return kDynamic | kRay;
    case kTrigger: return kRay;
    default: return 0;
  }
}

// What the user index of a Bullet object says its user pointer is.
enum Owner : int { kOwnerCollider = 1, kOwnerBody = 2 };

struct BodyNative;

/// The local values of one transform of a collider's chain, as its Bullet side was last built from them.
struct PoseKey {
  const Transform* transform = nullptr;
  std::uint32_t version = 0;  // the transform's version when the values were taken
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1.0f};
};

struct ColliderNative {
  Collider* owner = nullptr;  // null once unregistered (the record may outlive it until callbacks end)
  Collider* collider = nullptr;  // the component, kept for exit callbacks after unregistering
  std::uint64_t id = 0;       // registration order; orders pairs and callbacks deterministically
  BodyNative* body = nullptr;
  bool trigger = false;
  WorldShape shape;           // as last given to Bullet
  std::unique_ptr<btCollisionShape> btShape;
  // Own Bullet object: static colliders and every trigger (a trigger's stays out of Bullet's world; rays
  // test it one by one).
  std::unique_ptr<btCollisionObject> object;
  btTransform childTransform = btTransform::getIdentity();  // solid collider of a body: pose in the body's frame
  glm::vec3 childPosition{0.0f};      // the same in glm, for posing the shape at each sub-step
  glm::quat childRotation{1, 0, 0, 0};
  WorldShape live;            // solid collider of a body: the shape where the current sub-step tests it
  glm::vec3 liveOffset{0.0f};  // solid of a kinematic body, this step: centre relative to the body's origin
  glm::vec3 liveHalf{0.0f};    // and half the size of its bounds (the turn is the same for the whole step)
  btQuaternion liveTurn = btQuaternion::getIdentity();  // the body's turn the two were made for
  bool liveValid = false;      // false again whenever shape or offset change
  Bounds bounds;              // of live for a body's solid, of shape for the others
  // Solid of a kinematic body: the triggers (indices into the step's list) whose bounds meet nearLo-nearHi,
  // a margin around where it moved when the list was made; good while it stays inside and triggers stand.
  glm::vec3 nearLo{0.0f}, nearHi{0.0f};
  std::uint64_t nearEpoch = 0;
  std::vector<std::uint32_t> nearTriggers;
  std::vector<PoseKey> key;   // the transform chain shape and pose were taken from; unchanged means no work
};

struct BodyNative {
  RigidBody* owner = nullptr;
  bool kinematic = false;
  // A lone solid needs no compound: its shape is the Bullet body's own. For a kinematic body its offset is
  // folded into Bullet's transform (folded), which then holds pose * offset rather than the body's pose.
  bool direct = false;
  bool folded = false;
  btTransform offset = btTransform::getIdentity();
  // A kinematic body's own pose. Bullet's transform may differ: it holds pose * offset when folded, and it
  // lags while the body is asleep (bulletStale).
  btVector3 origin{0, 0, 0};
  btQuaternion turn = btQuaternion::getIdentity();
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;  // a body without solid colliders still moves
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderNative*> solids;  // compound children, in child order
  std::vector<ColliderNative*> triggers;
  float minExtent = 0.5f;      // smallest radius or half thickness among the solids
  float reach = 0.0f;          // radius around the body's origin that holds all its solids
  // False for a kinematic body far from every dynamic one this step: asleep in Bullet's world and paired with
  // nothing, so Bullet spends nothing on it (bounds, velocity, pairs); only our trigger tests see it.
  bool awake = true;
  bool bulletStale = false;    // asleep and moved since Bullet's transform was last written
  glm::vec3 syncedPosition{0.0f};  // transform pose the body last agreed with
  glm::quat syncedRotation{1, 0, 0, 0};
  btVector3 moveFrom{0, 0, 0}, moveTo{0, 0, 0};  // kinematic: this step's move
  glm::vec3 moveLo{0.0f}, moveHi{0.0f};          // and the box of its two ends
  btQuaternion moveRotation = btQuaternion::getIdentity();
  bool teleport = false;
  btVector3 at{0, 0, 0};       // kinematic: where the current sub-step has put it
  glm::vec3 stepVelocity{0.0f};  // at the start of the step, for relative velocities
};

}  // namespace physics_detail

using namespace physics_detail;

namespace {

constexpr float kContactSlop = 0.01f;       // solids closer than this count as touching
constexpr float kKinematicTeleport = 5.0f;  // a kinematic move longer than this in one step is a teleport
constexpr int kMaxSubSteps = 32;
constexpr float kSubStepTravel = 0.75f;     // of the body's smallest extent per sub-step: less than the
                                            // ball and a post together, so it is never pushed out the far side

btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

bool Near(glm::vec3 a, glm::vec3 b, float eps) {
  const glm::vec3 d = glm::abs(a - b);
  return d.x <= eps && d.y <= eps && d.z <= eps;
}
bool Near(glm::quat a, glm::quat b) { return std::abs(glm::dot(a, b)) >= 1.0f - 1e-7f; }

/// An offset too small to matter (what a collider centred on its body's own object computes to).
bool IsIdentity(const btTransform& t) {
  const btQuaternion q = t.getRotation();
  return t.getOrigin().length2() < 1e-10f && std::abs(q.x()) < 1e-6f && std::abs(q.y()) < 1e-6f &&
         std::abs(q.z()) < 1e-6f;
}

bool SameDimensions(const WorldShape& a, const WorldShape& b) {
  constexpr float eps = 1e-5f;
  return a.kind == b.kind && a.axis == b.axis && std::abs(a.radius - b.radius) <= eps &&
         std::abs(a.halfSegment - b.halfSegment) <= eps && Near(a.halfExtents, b.halfExtents, eps);
}

std::unique_ptr<btCollisionShape> MakeShape(const WorldShape& w) {
  constexpr float tiny = 1e-4f;
  switch (w.kind) {
    case Collider::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(w.radius, tiny));
    case Collider::Kind::Capsule: {
      const float r = std::max(w.radius, tiny);
      if (w.halfSegment <= tiny) return std::make_unique<btSphereShape>(r);
      const float h = w.halfSegment * 2.0f;
      if (w.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (w.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
    case Collider::Kind::Box: {
      const glm::vec3 half = glm::max(w.halfExtents, glm::vec3(tiny));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // Bullet keeps the margin inside the box; thin boxes need a thinner one.
      box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
      return box;
    }
  }
  return nullptr;
}

/// Radius of a sphere about the shape's centre that holds the shape.
float MaxExtent(const WorldShape& w) {
  switch (w.kind) {
    case Collider::Kind::Sphere: return w.radius;
    case Collider::Kind::Capsule: return w.radius + w.halfSegment;
    case Collider::Kind::Box: return glm::length(w.halfExtents);
  }
  return w.radius;
}

float MinExtent(const WorldShape& w) {
  switch (w.kind) {
    case Collider::Kind::Sphere:
    case Collider::Kind::Capsule: return w.radius;
    case Collider::Kind::Box: return std::min({w.halfExtents.x, w.halfExtents.y, w.halfExtents.z});
  }
  return w.radius;
}

// Touching colliders use the average of their materials.
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * 0.5f;
}
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRollingFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRollingFriction() + b->getRollingFriction()) * 0.5f;
}

void ApplyMaterial(btCollisionObject& o, const PhysicMaterial& m) {
  o.setRestitution(std::clamp(m.bounciness, 0.0f, 1.0f));
  o.setFriction(std::max(m.friction, 0.0f));
  o.setRollingFriction(std::max(m.rollingFriction, 0.0f));
}

/// Sub-steps a body needs so that no sub-step moves it further than kSubStepTravel of its extent.
int SubStepsFor(float travel, float extent) {
  const float n = travel / (kSubStepTravel * std::max(extent, 1e-3f));
  if (!(n < static_cast<float>(kMaxSubSteps))) return kMaxSubSteps;  // also for a NaN speed
  return std::max(1, static_cast<int>(std::ceil(n)));
}

enum class EventKind { Enter, Stay, Exit };

// ---------------------------------------------------------------------------------------- Bullet's heap

/// Bullet's memory, pooled: blocks of a few sizes go back on free lists of their size when Bullet frees them
/// and are handed out again, so a world in steady play (broadphase leaves moving between trees, pairs and
/// manifolds coming and going, a collider switched off and on) never calls the C heap. Blocks above the
/// largest size (arrays growing to a new high) come from the C heap as before. Nothing is returned to the C
/// heap: the pools keep the peak of what Bullet held at once.
class BulletPool {
 public:
  static void Install() {
    static std::once_flag once;
    std::call_once(once, [] {
      btAlignedAllocSetCustomAligned(&AllocAligned, &Free);
      btAlignedAllocSetCustom(&Alloc, &Free);
    });
  }

 private:
  static constexpr std::size_t kHeader = 16;     // keeps the payload 16-aligned, as Bullet asks
  static constexpr std::size_t kStep = 32;       // size classes every 32 bytes (header included)
  static constexpr std::size_t kClasses = 48;    // blocks up to 1536 bytes
  static constexpr std::size_t kChunk = 32 * 1024;
  static constexpr std::uint32_t kMagic = 0x42756c6cu;
  static constexpr std::uint32_t kLarge = 0xffffffffu;

  struct Header {
    void* base;          // what the C heap returned, for a large block
    std::uint32_t size;  // size class, or kLarge
    std::uint32_t magic;
  };
  static_assert(sizeof(Header) <= kHeader);
  struct FreeBlock {
    FreeBlock* next;
  };

  struct Lists {
    std::mutex mutex;  // the physics runs on the main thread; the lock only keeps the pools sound regardless
    FreeBlock* free[kClasses] = {};
  };
  static Lists& lists() {
    static Lists* l = new Lists;  // never destroyed: Bullet may free blocks while statics go away
    return *l;
  }

  static void* Alloc(std::size_t size) { return AllocAligned(size, 16); }

  static void* AllocAligned(std::size_t size, int alignment) {
    const std::size_t align = alignment > 16 ? static_cast<std::size_t>(alignment) : 16;
    const std::size_t cls = (size + kHeader + kStep - 1) / kStep;
    if (align > 16 || cls >= kClasses) {
      char* base = static_cast<char*>(std::malloc(size + kHeader + align));
      if (!base) return nullptr;
      const auto at = (reinterpret_cast<std::uintptr_t>(base) + kHeader + align - 1) & ~(align - 1);
      char* payload = reinterpret_cast<char*>(at);
      *reinterpret_cast<Header*>(payload - kHeader) = {base, kLarge, kMagic};
      return payload;
    }
    Lists& l = lists();
    std::lock_guard lock(l.mutex);
    if (!l.free[cls]) {
      // A chunk of blocks of this size, threaded onto the free list.
      const std::size_t block = cls * kStep;
      char* chunk = static_cast<char*>(std::malloc(kChunk));
      if (!chunk) return nullptr;
      for (std::size_t at = 0; at + block <= kChunk; at += block) {
        auto* f = reinterpret_cast<FreeBlock*>(chunk + at);
        f->next = l.free[cls];
        l.free[cls] = f;
      }
    }
    FreeBlock* f = l.free[cls];
    l.free[cls] = f->next;
    char* payload = reinterpret_cast<char*>(f) + kHeader;
    *reinterpret_cast<Header*>(f) = {f, static_cast<std::uint32_t>(cls), kMagic};
    return payload;
  }

  static void Free(void* p) {
    if (!p) return;
    char* payload = static_cast<char*>(p);
    const Header h = *reinterpret_cast<const Header*>(payload - kHeader);
    if (h.magic != kMagic) {
      std::free(reinterpret_cast<void**>(p)[-1]);  // Bullet's own layout, from before the pool was installed
      return;
    }
    if (h.size == kLarge) {
      std::free(h.base);
      return;
    }
    Lists& l = lists();
    std::lock_guard lock(l.mutex);
    auto* f = reinterpret_cast<FreeBlock*>(payload - kHeader);
    f->next = l.free[h.size];
    l.free[h.size] = f;
  }
};

/// Bullet's solver with room made up front for more bodies and contacts than a match has at once, so its
/// scratch arrays never grow in play (a growth to a new high would reach the C heap).
class RoomySolver : public btSequentialImpulseConstraintSolver {
 public:
  explicit RoomySolver(int room) {
    m_tmpSolverBodyPool.reserve(room);
    m_tmpSolverContactConstraintPool.reserve(room * 4);
    m_tmpSolverNonContactConstraintPool.reserve(room);
    m_tmpSolverContactFrictionConstraintPool.reserve(room * 8);
    m_tmpSolverContactRollingFrictionConstraintPool.reserve(room * 12);
    m_orderTmpConstraintPool.reserve(room * 4);
    m_orderNonContactConstraintPool.reserve(room);
    m_orderFrictionConstraintPool.reserve(room * 8);
    m_tmpConstraintSizesPool.reserve(room);
  }
};

/// Installs the pool before anything of Bullet's is made: the first member of the world.
struct UseBulletPool {
  UseBulletPool() { BulletPool::Install(); }
};

}  // namespace

struct PhysicsWorld::Impl {
  // A pair of colliders in canonical order (a registered before b).
  struct Pair {
    ColliderNative* a = nullptr;
    ColliderNative* b = nullptr;
    Collider* ca = nullptr;
    Collider* cb = nullptr;
    std::uint64_t ka = 0, kb = 0;
    bool trigger = false;
    bool entered = false;  // Enter was delivered; only then does a removal owe an Exit
    bool operator<(const Pair& o) const { return ka != o.ka ? ka < o.ka : kb < o.kb; }
    bool SameAs(const Pair& o) const { return ka == o.ka && kb == o.kb; }
  };
  struct Contact {
    Pair pair;
    int subStep = 0;
    float distance = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // from b toward a
  };
  struct Event {
    EventKind kind;
    Contact contact;
  };

  Impl(Runtime& rt, PhysicsWorld& w)
      : runtime(rt),
        owner(w),
        dispatcher(&configuration),
        world(&dispatcher, &broadphase, &solver, &configuration) {
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRollingFrictionCallback = &AverageRollingFriction;
    world.setGravity(ToBt(owner.gravity_));
    world.setForceUpdateAllAabbs(false);
    // The main thread's stack for broadphase ray and sweep walks, deep enough for any tree a match builds.
    if (broadphase.m_rayTestStacks.size() > 0) broadphase.m_rayTestStacks[0].reserve(1024);
    touching.reserve(64);
    found.reserve(256);
    events.reserve(128);
    triggerSlots.reserve(64);
    triggerCores.reserve(64);
    moverSlots.reserve(64);
    posedMovers.reserve(64);
    reachBoxes.reserve(16);
    solidDynamics.reserve(16);
    dynamicBodies.reserve(16);
    ownWatch.reserve(128);
    candidates.reserve(128);
    lastTriggers.reserve(64);
    spare.reserve(16);
    graveyard.reserve(16);
    lostPairs.resize(4);
    for (auto& l : lostPairs) l.reserve(16);
  }

  ~Impl() {
    for (auto& c : colliders) {
      if (c->object) Leave(*c->object);
      if (c->owner) c->owner->native_ = nullptr;
    }
    for (auto& b : bodies) {
      Leave(*b->body);
      if (b->owner) b->owner->native_ = nullptr;
    }
    for (auto& c : graveyard)
      if (c->object) Leave(*c->object);
  }

  UseBulletPool pool;  // before every Bullet member
  Runtime& runtime;
  PhysicsWorld& owner;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  RoomySolver solver{64};
  btDiscreteDynamicsWorld world;

  std::vector<std::unique_ptr<ColliderNative>> colliders;  // registration order
  std::vector<std::unique_ptr<BodyNative>> bodies;
  // Records removed while callbacks run stay here until the outermost delivery ends.
  std::vector<std::unique_ptr<ColliderNative>> graveyard;
  // Records of removed colliders kept for the next one registered: a collider switched off and on again (or
  // another) reuses a record, its lists' room and its Bullet objects' memory instead of the heap.
  std::vector<std::unique_ptr<ColliderNative>> spare;
  // The pairs a removed collider leaves, one list per nesting of removals inside exit callbacks.
  std::vector<std::vector<Pair>> lostPairs;
  int removing = 0;
  std::vector<std::unique_ptr<BodyNative>> bodyGraveyard;
  int delivering = 0;
  std::uint64_t nextId = 1;

  std::vector<Pair> touching;  // sorted; pairs touching after the last step
  std::vector<Contact> found;  // scratch: contacts seen during this step
  std::vector<Event> events;   // scratch: this step's callbacks

  /// A collider's world bounds, packed for the trigger tests.
  struct Slot {
    glm::vec3 lo, hi;
    ColliderNative* collider = nullptr;
    const BodyNative* body = nullptr;  // the collider's, copied so the tests need not chase it
    std::uint64_t id = 0;
    bool trigger = false;
  };
  std::vector<Slot> triggerSlots;  // scratch: this step's triggers
  /// Of a trigger that is an unturned box: its bounds drawn in by far more than rounding (see SurelyMeets).
  /// Empty (lo above hi) for the other triggers.
  struct Core {
    glm::vec3 lo, hi;
  };
  std::vector<Core> triggerCores;  // scratch: one a trigger slot
  std::vector<Slot> staticSlots;   // scratch: static solids, when a trigger on a body may meet them
  std::vector<Slot> moverSlots;    // scratch: colliders on bodies, their bounds in the current sub-step
  std::vector<Slot> reachBoxes;    // scratch: where the dynamic bodies may get to this step
  std::vector<const BodyNative*> solidDynamics;  // scratch: this step's dynamic bodies with solids
  std::vector<BodyNative*> dynamicBodies;        // scratch: all of this step's dynamic bodies
  // This step's fastest speeds of each kind, squared (the root of the largest square is the largest root).
  float kinematicSpeed2 = 0.0f, dynamicSpeed2 = 0.0f;
  bool wildSpeed = false;  // a huge or NaN speed: every kinematic body stays awake
  struct Candidate {
    std::uint32_t trigger, mover;  // indices into triggerSlots and moverSlots
    bool found;                    // already touching in an earlier sub-step of this step
  };
  std::vector<Candidate> candidates;  // scratch: pairs of a trigger and a collider on a body that may meet
  std::vector<Slot> lastTriggers;     // the triggers of the previous step, to see whether any changed
  std::uint64_t triggerEpoch = 1;     // changes whenever a trigger comes, goes, moves or resizes
  // The trigger and static lists need making again: a collider came, went or was synced since they were made.
  bool slotsDirty = true;
  /// A transform of the chain of a collider with its own object, with its version when last seen.
  struct Watch {
    const Transform* transform;
    std::uint32_t version;
  };
  // Every link of the chains of the colliders with their own objects: while no version among them changed,
  // none of those colliders can need a sync, and one pass over this list answers for all of them.
  std::vector<Watch> ownWatch;
  bool ownWatchValid = false;  // false whenever a collider came, went or was synced
  // Mover slots (indices into moverSlots) of solids that some trigger may meet this step: only they are posed
  // at each sub-step.
  std::vector<std::uint32_t> posedMovers;

  // ------------------------------------------------------------------------------------------ bodies

  BodyNative* NearestBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
      for (const auto& comp : t->gameObject().components())
        if (auto* body = dynamic_cast<RigidBody*>(comp.get()); body && body->native_) return body->native_;
    return nullptr;
  }

  static bool Live(const Component& c) { return c.isActiveAndEnabled() && !c.gameObject().destroyPending(); }

  void AddBody(RigidBody& rb) {
    auto native = std::make_unique<BodyNative>();
    BodyNative* b = native.get();
    b->owner = &rb;
    rb.native_ = b;
    b->kinematic = rb.kinematic_;
    b->syncedPosition = rb.transform().position();
    b->syncedRotation = rb.transform().rotation();
    bodies.push_back(std::move(native));
    BuildBody(*b, true);
    // Colliders already in the world whose nearest body is now this one move onto it.
    Readopt([&](ColliderNative& c) { return c.body != b && NearestBody(*c.owner) == b; }, true);
  }

  void RemoveBody(RigidBody& rb, bool deliver) {
    BodyNative* b = rb.native_;
    if (!b) return;
    // Keep the velocity the component reports once it is out of the world.
    if (!b->kinematic) {
      rb.velocity_ = ToGlm(b->body->getLinearVelocity());
      rb.angularVelocity_ = ToGlm(b->body->getAngularVelocity());
    }
    rb.native_ = nullptr;
    b->owner = nullptr;
    // Out of the world first: its shape may be a collider's own, which goes with that collider.
    Leave(*b->body);
    // Its colliders go back in as static ones (or onto a body further up).
    Readopt([&](ColliderNative& c) { return c.body == b; }, deliver);
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](const auto& p) { return p.get() == b; });
    if (it == bodies.end()) return;
    if (delivering > 0)
      bodyGraveyard.push_back(std::move(*it));
    bodies.erase(it);
  }

  /// Re-registers the colliders the predicate picks, so that each lands on its nearest body.
  template <class Pred>
  void Readopt(Pred pick, bool deliver) {
    std::vector<Collider*> moving;
    for (auto& c : colliders)
      if (c->owner && pick(*c)) moving.push_back(c->owner);
    for (Collider* c : moving) {
      RemoveCollider(*c, deliver);
      if (Live(*c)) AddCollider(*c);
    }
  }

  int BodyGroup(const BodyNative& b) const { return b.kinematic ? kKinematic : kDynamic; }

  /// The body's own pose.
  static btTransform BodyPose(const BodyNative& b) {
    return b.kinematic ? btTransform(b.turn, b.origin) : b.body->getWorldTransform();
  }
  /// Puts the body there, in Bullet too (with the offset of a folded body).
  static void SetBodyPose(BodyNative& b, const btQuaternion& turn, const btVector3& origin) {
    b.origin = origin;
    b.turn = turn;
    const btTransform pose(turn, origin);
    b.body->setWorldTransform(b.folded ? pose * b.offset : pose);
    b.bulletStale = false;
  }
  /// Bullet's transform of a kinematic body that was asleep, brought to where the body is.
  static void WriteBulletPose(BodyNative& b) {
    SetBodyPose(b, b.turn, b.origin);
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
  }

  static bool InWorld(const btCollisionObject& o) { return o.getBroadphaseHandle() != nullptr; }
  void Leave(btCollisionObject& o) {
    if (InWorld(o)) world.removeCollisionObject(&o);
  }
  void Leave(btRigidBody& b) {
    if (InWorld(b)) world.removeRigidBody(&b);
  }
  void UpdateBounds(btCollisionObject& o) {
    if (InWorld(o)) world.updateSingleAabb(&o);
  }

  /// (Re)creates the Bullet body from the component's settings and its solid colliders.
  void BuildBody(BodyNative& b, bool fresh) {
    RigidBody& rb = *b.owner;
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    btTransform pose;
    pose.setIdentity();
    pose.setOrigin(ToBt(rb.transform().position()));
    pose.setRotation(ToBt(rb.transform().rotation()));
    const bool wasKinematic = b.kinematic;
    if (b.body) {
      linear = b.body->getLinearVelocity();
      angular = b.body->getAngularVelocity();
      pose = BodyPose(b);
      Leave(*b.body);
    }
    b.kinematic = rb.kinematic_;
    if (fresh || (wasKinematic && !b.kinematic)) {
      // A body entering the simulation starts from the velocity set on the component.
      linear = ToBt(rb.velocity_);
      angular = ToBt(rb.angularVelocity_);
    }
    if (b.kinematic) linear = angular = btVector3(0, 0, 0);

    // A lone solid stands for the body itself when no compound is needed to place it: always on a kinematic
    // body (mass and inertia do not matter, the offset goes into Bullet's transform), and on a dynamic body
    // when it sits on the body's centre (the centre of mass stays where it is).
    std::unique_ptr<btCompoundShape> previous = std::move(b.compound);  // the body may still refer to it
    b.direct = b.solids.size() == 1 && (b.kinematic || IsIdentity(b.solids[0]->childTransform));
    b.folded = b.direct && !IsIdentity(b.solids[0]->childTransform);
    b.offset = b.folded ? b.solids[0]->childTransform : btTransform::getIdentity();
    b.minExtent = 0.5f;
    bool first = true;
    for (ColliderNative* c : b.solids) {
      const float e = MinExtent(c->shape);
      b.minExtent = first ? e : std::min(b.minExtent, e);
      first = false;
    }
    UpdateReach(b);
    btCollisionShape* shape = nullptr;
    if (b.solids.empty()) {
      if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.01f);
      shape = b.placeholder.get();
    } else if (b.direct) {
      shape = b.solids[0]->btShape.get();
    } else {
      b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
      for (ColliderNative* c : b.solids) b.compound->addChildShape(c->childTransform, c->btShape.get());
      shape = b.compound.get();
    }

    const float mass = b.kinematic ? 0.0f : rb.mass_;
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) {
      if (b.solids.size() == 1 && b.solids[0]->childTransform.getOrigin().length2() < 1e-10f)
        b.solids[0]->btShape->calculateLocalInertia(mass, inertia);  // exact for a lone centred shape
      else if (!b.solids.empty())
        b.compound->calculateLocalInertia(mass, inertia);
      else
        inertia = btVector3(1, 1, 1) * (0.1f * mass);
    }

    if (!b.body) {
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
      b.body = std::make_unique<btRigidBody>(info);
    } else {
      b.body->setCollisionShape(shape);
      b.body->setMassProps(mass, inertia);
    }
    btRigidBody& body = *b.body;
    body.setUserPointer(&b);
    body.setUserIndex(kOwnerBody);
    body.setDamping(0, 0);  // drag is ours, applied per step
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    int flags = body.getCollisionFlags();
    flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.forceActivationState(DISABLE_DEACTIVATION);
    if (!b.solids.empty()) ApplyMaterial(body, b.solids[0]->owner ? b.solids[0]->owner->material() : PhysicMaterial{});
    SetBodyPose(b, pose.getRotation(), pose.getOrigin());
    body.setInterpolationWorldTransform(body.getWorldTransform());
    body.setLinearVelocity(linear);
    body.setAngularVelocity(angular);
    body.setInterpolationLinearVelocity(linear);
    body.setInterpolationAngularVelocity(angular);
    body.updateInertiaTensor();
    ApplyGravity(b);
    if (rb.continuous_ && !b.kinematic) {
      // Bullet's own sweep is the safety net beyond the sub-step limit.
      body.setCcdMotionThreshold(b.minExtent);
      body.setCcdSweptSphereRadius(b.minExtent * 0.8f);
    } else {
      body.setCcdMotionThreshold(0);
    }
    const int group = BodyGroup(b);
    world.addRigidBody(&body, group, b.solids.empty() ? 0 : MaskOf(group));
    b.awake = true;
  }

  static void UpdateReach(BodyNative& b) {
    b.reach = 0.0f;
    for (const ColliderNative* c : b.solids)
      b.reach = std::max(b.reach, glm::length(c->childPosition) + MaxExtent(c->shape));
  }

  void ApplyGravity(BodyNative& b) {
    const bool on = b.owner && b.owner->useGravity_ && !b.kinematic;
    b.body->setGravity(on ? ToBt(owner.gravity_) : btVector3(0, 0, 0));
  }

  // --------------------------------------------------------------------------------------- colliders

  /// A clean record, from the spares when there is one (its lists keep their room): the collider's own from
  /// when it was last registered if it is there (a collider switched off and on gets the lists sized for it).
  std::unique_ptr<ColliderNative> TakeRecord(const Collider& col) {
    if (spare.empty()) return std::make_unique<ColliderNative>();
    auto pick = std::find_if(spare.rbegin(), spare.rend(), [&](const auto& r) { return r->collider == &col; });
    if (pick == spare.rend())  // else the one with the most room for nearby triggers
      pick = std::max_element(spare.rbegin(), spare.rend(), [](const auto& a, const auto& b) {
        return a->nearTriggers.capacity() < b->nearTriggers.capacity();
      });
    std::unique_ptr<ColliderNative> r = std::move(*pick);
    spare.erase(std::next(pick).base());
    std::vector<std::uint32_t> near = std::move(r->nearTriggers);
    std::vector<PoseKey> key = std::move(r->key);
    *r = ColliderNative{};
    near.clear();
    key.clear();
    r->nearTriggers = std::move(near);
    r->key = std::move(key);
    return r;
  }

  void AddCollider(Collider& col) {
    if (col.native_) return;
    slotsDirty = true;
    ownWatchValid = false;
    auto native = TakeRecord(col);
    ColliderNative* c = native.get();
    c->owner = &col;
    c->collider = &col;
    c->id = nextId++;
    c->trigger = col.isTrigger();
    c->body = NearestBody(col);
    c->shape = ComputeWorldShape(col);
    c->btShape = MakeShape(c->shape);
    c->bounds = ShapeBounds(c->shape);
    c->live = c->shape;
    col.native_ = c;
    colliders.push_back(std::move(native));
    StoreKey(*c);
    if (c->body && !c->trigger) {
      SetChild(*c, ChildTransform(*c->body, c->shape));
      c->body->solids.push_back(c);
      BuildBody(*c->body, false);
      return;
    }
    if (c->body) c->body->triggers.push_back(c);
    MakeOwnObject(*c);
  }

  void MakeOwnObject(ColliderNative& c) {
    c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.btShape.get());
    o.setUserPointer(&c);
    o.setUserIndex(kOwnerCollider);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // Asleep, Bullet leaves its bounds alone each step; SyncCollider updates them when the collider moves.
    o.forceActivationState(ISLAND_SLEEPING);
    ApplyMaterial(o, c.owner->material());
    o.setWorldTransform(ShapePose(c.shape));
    if (!c.trigger) world.addCollisionObject(&o, kStatic, MaskOf(kStatic));
  }

  static btTransform ShapePose(const WorldShape& w) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(ToBt(w.center));
    t.setRotation(ToBt(w.rotation));
    return t;
  }

  /// Pose of a solid collider's shape in its body's frame (the body sits at its transform's pose).
  static btTransform ChildTransform(const BodyNative& b, const WorldShape& w) {
    const Transform& t = b.owner->transform();
    const glm::quat inv = glm::inverse(t.rotation());
    btTransform out;
    out.setIdentity();
    out.setOrigin(ToBt(inv * (w.center - t.position())));
    out.setRotation(ToBt(glm::normalize(inv * w.rotation)));
    return out;
  }

  void RemoveCollider(Collider& col, bool deliver) {
    ColliderNative* c = col.native_;
    if (!c) return;
    slotsDirty = true;
    ownWatchValid = false;
    col.native_ = nullptr;
    c->owner = nullptr;

    // Pairs it was part of end now; their survivors hear about it below.
    const auto depth = static_cast<size_t>(removing);
    if (depth >= lostPairs.size()) lostPairs.resize(depth + 1);
    lostPairs[depth].clear();
    for (const Pair& p : touching)
      if ((p.a == c || p.b == c) && p.entered) lostPairs[depth].push_back(p);
    std::erase_if(touching, [&](const Pair& p) { return p.a == c || p.b == c; });

    if (c->object) Leave(*c->object);
    if (BodyNative* b = c->body) {
      if (c->trigger) {
        std::erase(b->triggers, c);
      } else {
        std::erase(b->solids, c);
        if (b->owner) BuildBody(*b, false);
      }
    }

    auto it = std::find_if(colliders.begin(), colliders.end(), [&](const auto& p) { return p.get() == c; });
    std::unique_ptr<ColliderNative> record;
    if (it != colliders.end()) {
      record = std::move(*it);
      colliders.erase(it);
    }
    if (deliver && !lostPairs[depth].empty()) {
      ++delivering;
      ++removing;
      // By index: a callback removing another collider may grow the outer list.
      for (size_t i = 0; i < lostPairs[depth].size(); ++i) {
        Contact none;
        none.pair = lostPairs[depth][i];
        DeliverPair(EventKind::Exit, none);
      }
      --removing;
      EndDelivery();
    }
    if (record) (delivering > 0 ? graveyard : spare).push_back(std::move(record));
  }

  void ColliderChanged(Collider& col) {
    ColliderNative* c = col.native_;
    if (!c) return;
    if (c->trigger != col.isTrigger()) {
      // A trigger becoming solid (or back) is a different kind of collider: register it afresh.
      RemoveCollider(col, true);
      AddCollider(col);
      return;
    }
    if (c->object) ApplyMaterial(*c->object, col.material());
    if (c->body && !c->trigger && !c->body->solids.empty() && c->body->solids[0] == c)
      ApplyMaterial(*c->body->body, col.material());
    SyncCollider(*c);
  }

  /// The transform whose own move a solid's body carries, or null for a collider that has its own object.
  static const Transform* CarrierOf(const ColliderNative& c) {
    return c.body && !c.trigger && c.body->owner ? &c.body->owner->transform() : nullptr;
  }

  /// True when no transform the collider's shape and pose depend on has changed since StoreKey: its own
  /// chain up to the root, except the position (and, at the root, the rotation) of the body carrying it. A
  /// link whose version is unchanged is unchanged; one written since is compared bit for bit (cheap, and a
  /// value that only looks different costs one needless sync), and its version is kept when it still matches.
  static bool KeyMatches(ColliderNative& c) {
    const Transform* carrier = CarrierOf(c);
    PoseKey* k = c.key.data();
    PoseKey* const end = std::to_address(c.key.end());
    for (const Transform* t = &c.owner->transform(); t; t = t->parent(), ++k) {
      if (k == end || k->transform != t) return false;
      if (k->version == t->version()) continue;
      if (!SameBits(k->scale, t->localScale())) return false;
      if (t == carrier) {
        if (t->parent() && !SameBits(k->rotation, t->localRotation())) return false;
      } else if (!SameBits(k->position, t->localPosition()) || !SameBits(k->rotation, t->localRotation())) {
        return false;
      }
      k->version = t->version();
    }
    return k == end;
  }

  static void StoreKey(ColliderNative& c) {
    c.key.clear();
    for (const Transform* t = &c.owner->transform(); t; t = t->parent())
      c.key.push_back({t, t->version(), t->localPosition(), t->localRotation(), t->localScale()});
  }

  /// Brings one collider's Bullet shape and pose in line with its component and transform. Callers that only
  /// follow transforms check KeyMatches first: a collider whose transforms did not move costs that only.
  void SyncCollider(ColliderNative& c) {
    slotsDirty = true;
    ownWatchValid = false;
    StoreKey(c);
    c.liveValid = false;
    const WorldShape w = ComputeWorldShape(*c.owner);
    const bool reshape = !SameDimensions(w, c.shape);
    if (c.body && !c.trigger) {
      BodyNative& b = *c.body;
      if (reshape) {
        // The old shape stays alive until the body no longer refers to it.
        std::unique_ptr<btCollisionShape> old = std::move(c.btShape);
        c.shape = w;
        c.btShape = MakeShape(w);
        SetChild(c, ChildTransform(b, w));
        BuildBody(b, false);
        return;
      }
      c.shape = w;
      const btTransform rel = ChildTransform(b, w);
      if (!Near(ToGlm(rel.getOrigin()), ToGlm(c.childTransform.getOrigin()), 1e-5f) ||
          !Near(ToGlm(rel.getRotation()), ToGlm(c.childTransform.getRotation()))) {
        SetChild(c, rel);
        if (b.direct) {
          BuildBody(b, false);  // the offset lives in the body's transform (or now needs a compound)
          return;
        }
        const auto index = std::find(b.solids.begin(), b.solids.end(), &c) - b.solids.begin();
        if (b.compound && index < b.compound->getNumChildShapes()) {
          b.compound->updateChildTransform(static_cast<int>(index), rel, true);
          UpdateBounds(*b.body);
          UpdateReach(b);
        }
      }
      return;
    }
    if (!c.object) return;
    if (reshape) {
      // A new shape may need another collision algorithm: take the object out and back in.
      const bool inWorld = InWorld(*c.object);
      Leave(*c.object);
      c.shape = w;
      c.bounds = ShapeBounds(w);
      c.btShape = MakeShape(w);
      c.object->setCollisionShape(c.btShape.get());
      c.object->setWorldTransform(ShapePose(w));
      if (inWorld) world.addCollisionObject(c.object.get(), kStatic, MaskOf(kStatic));
      return;
    }
    if (!Near(w.center, c.shape.center, 0.0f) || !Near(w.rotation, c.shape.rotation)) {
      c.shape = w;
      c.bounds = ShapeBounds(w);
      c.object->setWorldTransform(ShapePose(w));
      UpdateBounds(*c.object);
    }
  }

  static void SetChild(ColliderNative& c, const btTransform& rel) {
    c.childTransform = rel;
    c.childPosition = ToGlm(rel.getOrigin());
    c.childRotation = ToGlm(rel.getRotation());
  }

  // ------------------------------------------------------------------------------------------ stepping

  void Step(float dt) {
    // Colliders and bodies follow the components and transforms the game changed since the last step.
    SyncOwnObjects();

    int subSteps = 1;
    kinematicSpeed2 = dynamicSpeed2 = 0.0f;
    wildSpeed = false;
    solidDynamics.clear();
    dynamicBodies.clear();
    for (auto& bp : bodies) {
      BodyNative& b = *bp;
      RigidBody& rb = *b.owner;
      btRigidBody& body = *b.body;
      const Transform& t = rb.transform();
      const glm::vec3 p = t.position();
      const glm::quat q = t.rotation();
      if (b.kinematic) {
        b.moveFrom = b.origin;  // the body's own pose, whatever Bullet's transform holds
        b.moveTo = ToBt(p);
        b.moveRotation = ToBt(q);
        const float travel = (b.moveTo - b.moveFrom).length();
        b.teleport = travel > kKinematicTeleport;
        b.stepVelocity = b.teleport ? glm::vec3(0.0f) : ToGlm(b.moveTo - b.moveFrom) / dt;
        if (rb.continuous_ && !b.teleport) subSteps = std::max(subSteps, SubStepsFor(travel, b.minExtent));
        const glm::vec3 from = b.teleport ? p : ToGlm(b.moveFrom);
        b.moveLo = glm::min(from, p);
        b.moveHi = glm::max(from, p);
        const float speed2 = glm::dot(b.stepVelocity, b.stepVelocity);
        wildSpeed = wildSpeed || !(speed2 < 1e10f);
        kinematicSpeed2 = std::max(kinematicSpeed2, speed2);
      } else {
        if (!Near(p, b.syncedPosition, 1e-5f) || !Near(q, b.syncedRotation)) {
          // The game moved the transform: the body jumps there and keeps its velocity.
          SetBodyPose(b, ToBt(q), ToBt(p));
          body.setInterpolationWorldTransform(body.getWorldTransform());
          body.updateInertiaTensor();
          UpdateBounds(body);
          b.syncedPosition = p;
          b.syncedRotation = q;
        }
        const float m = rb.mass_;
        glm::vec3 v = ToGlm(body.getLinearVelocity());
        v += (rb.force_ / m + rb.acceleration_) * dt + rb.impulse_ / m + rb.velocityChange_;
        v *= std::max(0.0f, 1.0f - rb.drag_ * dt);
        glm::vec3 w = ToGlm(body.getAngularVelocity());
        const btMatrix3x3& invI = body.getInvInertiaTensorWorld();
        w += ToGlm(invI * ToBt(rb.torque_ * dt + rb.angularImpulse_)) +
             rb.angularAcceleration_ * dt + rb.angularVelocityChange_;
        w *= std::max(0.0f, 1.0f - rb.angularDrag_ * dt);
        body.setLinearVelocity(ToBt(v));
        body.setAngularVelocity(ToBt(w));
        b.stepVelocity = v;
        if (rb.continuous_) subSteps = std::max(subSteps, SubStepsFor(glm::length(v) * dt, b.minExtent));
        const float speed2 = glm::dot(v, v);
        wildSpeed = wildSpeed || !(speed2 < 1e10f);
        dynamicBodies.push_back(&b);
        if (!b.solids.empty()) {
          dynamicSpeed2 = std::max(dynamicSpeed2, speed2);
          solidDynamics.push_back(&b);
        }
      }
      if (rb.queued_) {
        rb.force_ = rb.acceleration_ = rb.impulse_ = rb.velocityChange_ = glm::vec3(0.0f);
        rb.torque_ = rb.angularAcceleration_ = rb.angularImpulse_ = rb.angularVelocityChange_ = glm::vec3(0.0f);
        rb.queued_ = false;
      }
      for (ColliderNative* c : b.solids)
        if (!KeyMatches(*c)) SyncCollider(*c);
    }

    SettleKinematics(dt);
    GatherTriggers();
    const bool anyTrigger = !triggerSlots.empty();
    if (anyTrigger) PrepareMovers();

    found.clear();
    const float h = dt / static_cast<float>(subSteps);
    for (int s = 1; s <= subSteps; ++s) {
      const float f = static_cast<float>(s) / static_cast<float>(subSteps);
      for (auto& bp : bodies) {
        BodyNative& b = *bp;
        if (!b.kinematic) continue;
        btRigidBody& body = *b.body;
        const btVector3 at = b.teleport ? b.moveTo : b.moveFrom.lerp(b.moveTo, f);
        b.at = at;
        if (!b.awake) {
          // Asleep: Bullet's transform is written when it is next needed.
          if (s == subSteps) {
            b.origin = at;
            b.turn = b.moveRotation;
            b.bulletStale = true;
          }
          continue;
        }
        // Turning is taken as instant: only the move along the path gives the body a velocity. Bullet takes
        // it from the interpolation transform (the last sub-step's pose) to this one.
        const btMatrix3x3 basis(b.moveRotation);
        const btVector3 from = b.teleport ? at : b.origin;
        b.origin = at;
        b.turn = b.moveRotation;
        if (b.folded) {
          // pose * offset for both poses, sharing the turned offset: the same sums as the two products.
          const btMatrix3x3 turned = basis * b.offset.getBasis();
          const btVector3 lift = b.offset.getOrigin().dot3(basis[0], basis[1], basis[2]);
          body.setWorldTransform(btTransform(turned, lift + at));
          body.setInterpolationWorldTransform(btTransform(turned, lift + from));
        } else {
          body.setWorldTransform(btTransform(basis, at));
          body.setInterpolationWorldTransform(btTransform(basis, from));
        }
      }
      if (anyTrigger) PoseSolids();
      if (owner.timingBullet_) {
        const auto t0 = std::chrono::steady_clock::now();
        world.stepSimulation(h, 0, h);
        owner.bulletSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      } else {
        world.stepSimulation(h, 0, h);
      }
      CollectContacts(s);
      if (anyTrigger) TriggerPass(s);
    }

    for (BodyNative* dynamic : dynamicBodies) {
      BodyNative& b = *dynamic;
      Transform& t = b.owner->transform();
      const btTransform pose = BodyPose(b);
      t.SetPosition(ToGlm(pose.getOrigin()));
      t.SetRotation(ToGlm(pose.getRotation()));
      b.syncedPosition = t.position();
      b.syncedRotation = t.rotation();
    }

    BuildEvents();
    Deliver();
  }

  /// The collider a manifold point belongs to on one side, or null.
  static ColliderNative* Side(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == kOwnerCollider) return static_cast<ColliderNative*>(o->getUserPointer());
    if (o->getUserIndex() != kOwnerBody) return nullptr;
    const auto* b = static_cast<const BodyNative*>(o->getUserPointer());
    if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) {
      if (b->solids.size() == 1 && childIndex < 0) return b->solids[0];
      return nullptr;
    }
    return b->solids[static_cast<size_t>(childIndex)];
  }

  static bool HasDynamicBody(const ColliderNative& c) { return c.body && !c.body->kinematic; }

  void CollectContacts(int subStep) {
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const btCollisionObject* o0 = m->getBody0();
      const btCollisionObject* o1 = m->getBody1();
      for (int k = 0; k < m->getNumContacts(); ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        ColliderNative* c0 = Side(o0, pt.m_index0);
        ColliderNative* c1 = Side(o1, pt.m_index1);
        if (!c0 || !c1 || c0 == c1 || !c0->owner || !c1->owner) continue;
        if (c0->body && c0->body == c1->body) continue;  // parts of one body
        if (c0->trigger || c1->trigger) continue;  // never paired; TriggerPass answers for them
        if (!HasDynamicBody(*c0) && !HasDynamicBody(*c1)) continue;
        if (pt.getDistance() >= kContactSlop) continue;
        Contact c;
        const bool swap = c1->id < c0->id;
        c.pair.a = swap ? c1 : c0;
        c.pair.b = swap ? c0 : c1;
        c.pair.ca = c.pair.a->owner;
        c.pair.cb = c.pair.b->owner;
        c.pair.ka = c.pair.a->id;
        c.pair.kb = c.pair.b->id;
        c.pair.trigger = false;
        c.subStep = subStep;
        c.distance = pt.getDistance();
        c.point = (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f;
        // Bullet's normal points from body 1 toward body 0.
        const glm::vec3 n01 = glm::normalize(ToGlm(pt.m_normalWorldOnB));
        c.normal = swap ? -n01 : n01;
        found.push_back(c);
      }
    }
  }


  /// Kinematic bodies only ever touch dynamic ones. One that cannot come within reach of any dynamic body
  /// during this step sleeps in Bullet for the step, and no contact is lost, since nothing it could touch
  /// comes near. The reach is generous: the dynamic body's own speed, what a push or a bounce could add
  /// within the step, and a margin.
  void SettleKinematics(float dt) {
    // The step's body pass has found the speeds and the dynamic bodies.
    const bool wild = wildSpeed;
    const bool dynamics = !solidDynamics.empty();
    const float kinematicSpeed = std::sqrt(kinematicSpeed2), dynamicSpeed = std::sqrt(dynamicSpeed2);
    constexpr float kExtraSpeed = 10.0f;  // units per second: penetration recovery, gravity, rounding
    constexpr float kMargin = 1.0f;       // units
    const float gain = 2.0f * (kinematicSpeed + dynamicSpeed) + kExtraSpeed + glm::length(owner.gravity_) * dt;
    reachBoxes.clear();
    for (const BodyNative* dynamic : solidDynamics) {
      const BodyNative& b = *dynamic;
      const glm::vec3 at = ToGlm(b.body->getWorldTransform().getOrigin());
      const float r = b.reach + (glm::length(b.stepVelocity) + gain) * dt + kMargin;
      reachBoxes.push_back({at - glm::vec3(r), at + glm::vec3(r), nullptr});
    }
    for (auto& bp : bodies) {
      BodyNative& b = *bp;
      if (!b.kinematic) continue;
      bool near = wild && !b.solids.empty();
      if (!near && !b.solids.empty() && dynamics) {
        const glm::vec3 lo = b.moveLo - glm::vec3(b.reach), hi = b.moveHi + glm::vec3(b.reach);
        for (const Slot& r : reachBoxes) near = near || Overlap({lo, hi, nullptr}, r);
      }
      if (near != b.awake) near ? Wake(b) : Sleep(b);
    }
  }

  /// Asleep, Bullet skips the body's bounds and velocity. Its pose will lag, so it must not meet anything
  /// meanwhile: its pairs go and its broadphase filter admits none. Nothing is allocated or freed.
  void Sleep(BodyNative& b) {
    b.awake = false;
    b.body->forceActivationState(ISLAND_SLEEPING);
    if (btBroadphaseProxy* proxy = b.body->getBroadphaseHandle()) {
      broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy, &dispatcher);
      proxy->m_collisionFilterGroup = 0;
      proxy->m_collisionFilterMask = 0;
    }
  }

  /// Back where it is now, and paired again with every dynamic body its bounds meet (the broadphase would
  /// not look again while the body stays within its old bounds).
  void Wake(BodyNative& b) {
    b.awake = true;
    if (b.bulletStale) WriteBulletPose(b);
    b.body->forceActivationState(DISABLE_DEACTIVATION);
    btBroadphaseProxy* proxy = b.body->getBroadphaseHandle();
    if (!proxy) return;
    proxy->m_collisionFilterGroup = kKinematic;
    proxy->m_collisionFilterMask = MaskOf(kKinematic);
    world.updateSingleAabb(b.body.get());
    for (auto& dp : bodies) {
      const btBroadphaseProxy* other = dp->body->getBroadphaseHandle();
      if (dp->kinematic || !other) continue;
      if (TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, other->m_aabbMin, other->m_aabbMax))
        broadphase.getOverlappingPairCache()->addOverlappingPair(proxy, const_cast<btBroadphaseProxy*>(other));
    }
  }

  /// Bullet's transforms of the kinematic bodies out of the world, brought to their poses for a query.
  void PoseSleepers() {
    for (auto& bp : bodies)
      if (bp->bulletStale) WriteBulletPose(*bp);
  }

  static const WorldShape& LiveShape(const ColliderNative& c) { return c.body && !c.trigger ? c.live : c.shape; }
  static Slot SlotOf(ColliderNative& c) { return {c.bounds.min(), c.bounds.max(), &c, c.body, c.id, c.trigger}; }

  /// This step's triggers, and the static solids when a trigger on a body may meet them.
  void GatherTriggers() {
    // Kept from the last step while no collider came, went or moved: none of the slots' values can differ.
    if (!slotsDirty) return;
    slotsDirty = false;
    triggerSlots.clear();
    staticSlots.clear();
    bool bodyTrigger = false;
    triggerCores.clear();
    for (auto& cp : colliders)
      if (cp->trigger && cp->owner) {
        triggerSlots.push_back(SlotOf(*cp));
        triggerCores.push_back(CoreOf(triggerSlots.back(), cp->shape));
        bodyTrigger = bodyTrigger || cp->body;
      }
    if (bodyTrigger)
      for (auto& cp : colliders)
        if (!cp->body && !cp->trigger && cp->owner) staticSlots.push_back(SlotOf(*cp));
    // Every solid on a body gets room for all triggers now, also a dynamic one that may turn kinematic later
    // (the ball when it is carried): its nearby-trigger list then never grows in play.
    for (auto& cp : colliders)
      if (cp->body && !cp->trigger && cp->nearTriggers.capacity() < triggerSlots.size())
        cp->nearTriggers.reserve(triggerSlots.size());
    const auto same = [](const Slot& a, const Slot& b) {
      return a.collider == b.collider && a.id == b.id && SameBits(a.lo, b.lo) && SameBits(a.hi, b.hi);
    };
    if (!std::equal(triggerSlots.begin(), triggerSlots.end(), lastTriggers.begin(), lastTriggers.end(), same)) {
      ++triggerEpoch;
      lastTriggers = triggerSlots;
    }
  }

  /// The pairs of a trigger and a collider on a body that may meet during this step. A kinematic body turns
  /// at once and then moves in a straight line, so its solids' bounds over the whole step are known now, and
  /// the triggers near them change seldom; a trigger on a body keeps its pose for the step; a dynamic body's
  /// way is not known, so it is a candidate of every trigger.
  void PrepareMovers() {
    constexpr float kNearMargin = 1.0f;  // units; a player crosses it in some ten steps
    moverSlots.clear();
    candidates.clear();
    posedMovers.clear();
    const auto triggerCount = static_cast<std::uint32_t>(triggerSlots.size());
    const auto pairUp = [&](std::uint32_t i) {
      const Slot& m = moverSlots[i];
      for (std::uint32_t j = 0; j < triggerCount; ++j) {
        const Slot& t = triggerSlots[j];
        if (!Overlap(t, m) || m.body == t.body) continue;
        if (t.body && m.trigger && m.id < t.id) continue;  // two triggers on bodies meet once
        candidates.push_back({j, i, false});
      }
    };
    for (auto& bp : bodies) {
      BodyNative& b = *bp;
      if (b.kinematic) {
        const glm::quat rotation = ToGlm(b.moveRotation);
        for (ColliderNative* c : b.solids) {
          if (!c->liveValid || !SameBits(c->liveTurn, b.moveRotation)) {
            c->live = c->shape;
            c->live.rotation = rotation * c->childRotation;
            c->liveOffset = rotation * c->childPosition;
            c->live.center = glm::vec3(0.0f);
            c->liveHalf = HalfSize(c->live);
            c->liveTurn = b.moveRotation;
            c->liveValid = true;
          }
          const glm::vec3 lo = b.moveLo + c->liveOffset - c->liveHalf;
          const glm::vec3 hi = b.moveHi + c->liveOffset + c->liveHalf;
          if (c->nearEpoch != triggerEpoch || !Inside(lo, hi, c->nearLo, c->nearHi)) {
            c->nearEpoch = triggerEpoch;
            c->nearLo = lo - glm::vec3(kNearMargin);
            c->nearHi = hi + glm::vec3(kNearMargin);
            const Slot near{c->nearLo, c->nearHi, c, c->body, c->id, false};
            c->nearTriggers.clear();
            // Room for every trigger once, so a player walking into a crowd of volumes never allocates.
            if (c->nearTriggers.capacity() < triggerCount) c->nearTriggers.reserve(triggerCount);
            for (std::uint32_t j = 0; j < triggerCount; ++j)
              if (triggerSlots[j].body != c->body && Overlap(triggerSlots[j], near)) c->nearTriggers.push_back(j);
          }
          // A solid no trigger is near gets no slot: nothing looks at it this step.
          if (c->nearTriggers.empty()) continue;
          const auto i = static_cast<std::uint32_t>(moverSlots.size());
          moverSlots.push_back({lo, hi, c, c->body, c->id, false});
          posedMovers.push_back(i);
          for (const std::uint32_t j : c->nearTriggers) candidates.push_back({j, i, false});
        }
      } else {
        for (ColliderNative* c : b.solids) {
          Slot anywhere = SlotOf(*c);
          anywhere.lo = glm::vec3(-std::numeric_limits<float>::infinity());
          anywhere.hi = glm::vec3(std::numeric_limits<float>::infinity());
          moverSlots.push_back(anywhere);
          const size_t before = candidates.size();
          pairUp(static_cast<std::uint32_t>(moverSlots.size() - 1));
          if (candidates.size() != before) posedMovers.push_back(static_cast<std::uint32_t>(moverSlots.size() - 1));
        }
      }
      for (ColliderNative* c : b.triggers) {
        moverSlots.push_back(SlotOf(*c));
        pairUp(static_cast<std::uint32_t>(moverSlots.size() - 1));
      }
    }
  }

  /// Half the size of the shape's bounds: ShapeBounds(w).extents(), without making the bounds of a capsule.
  static glm::vec3 HalfSize(const WorldShape& w) {
    if (w.kind != Collider::Kind::Capsule) return ShapeBounds(w).extents();
    glm::vec3 axis(0.0f);
    axis[w.axis] = 1.0f;
    return glm::abs(w.rotation * axis) * w.halfSegment + glm::vec3(w.radius);  // what the bounds double
  }

  /// True when the box lo-hi lies within the box outerLo-outerHi.
  static bool Inside(glm::vec3 lo, glm::vec3 hi, glm::vec3 outerLo, glm::vec3 outerHi) {
    return lo.x >= outerLo.x && lo.y >= outerLo.y && lo.z >= outerLo.z && hi.x <= outerHi.x &&
           hi.y <= outerHi.y && hi.z <= outerHi.z;
  }

  /// Poses the bodies' solids where this sub-step's collision detection sees them: a kinematic body where its
  /// move has put it, a dynamic one where it starts the sub-step.
  /// Only the solids some trigger may meet this step are posed: the others' shapes are not looked at.
  void PoseSolids() {
    for (const std::uint32_t i : posedMovers) {
      Slot& slot = moverSlots[i];
      ColliderNative* c = slot.collider;
      const BodyNative& b = *slot.body;
      if (b.kinematic) {
        c->live.center = ToGlm(b.at) + c->liveOffset;
        slot.lo = c->live.center - c->liveHalf;
        slot.hi = c->live.center + c->liveHalf;
      } else {
        const btTransform& pose = b.body->getWorldTransform();
        const glm::vec3 position = ToGlm(pose.getOrigin());
        const glm::quat rotation = ToGlm(pose.getRotation());
        c->liveValid = false;
        c->live = c->shape;
        c->live.center = position + rotation * c->childPosition;
        c->live.rotation = rotation * c->childRotation;
        c->bounds = ShapeBounds(c->live);
        slot.lo = c->bounds.min();
        slot.hi = c->bounds.max();
      }
    }
  }

  /// This sub-step's trigger overlaps among the candidates not yet found this step (a trigger needs only the
  /// first sub-step of a touch): bounds first, then the exact test of the shapes.
  void TriggerPass(int subStep) {
    for (Candidate& k : candidates) {
      if (k.found) continue;
      const Slot& t = triggerSlots[k.trigger];
      const Slot& m = moverSlots[k.mover];
      if (Overlap(t, m) && TestTrigger(*t.collider, *m.collider, triggerCores[k.trigger], m, subStep))
        k.found = true;
    }
    if (!staticSlots.empty())
      for (const Slot& t : triggerSlots)
        if (t.body)
          for (const Slot& x : staticSlots)
            if (Overlap(t, x)) TestTrigger(*t.collider, *x.collider, subStep);
  }

  static bool Overlap(const Slot& a, const Slot& b) {
    return a.lo.x < b.hi.x && b.lo.x < a.hi.x && a.lo.y < b.hi.y && b.lo.y < a.hi.y && a.lo.z < b.hi.z &&
           b.lo.z < a.hi.z;
  }

  static Core CoreOf(const Slot& slot, const WorldShape& shape) {
    const glm::quat q = shape.rotation;
    if (shape.kind != Collider::Kind::Box || q.w != 1.0f || q.x != 0.0f || q.y != 0.0f || q.z != 0.0f)
      return {glm::vec3(1.0f), glm::vec3(-1.0f)};
    const glm::vec3 far = glm::max(glm::abs(slot.lo), glm::abs(slot.hi));
    const float margin = 1e-4f * (1.0f + std::max({far.x, far.y, far.z}));
    return {slot.lo + glm::vec3(margin), slot.hi - glm::vec3(margin)};
  }

  /// True when a mover certainly meets the unturned box of this core, with no exact test: its bounds reach
  /// into the core along every axis and lie within it along two. Every shape is convex and spans its bounds
  /// along each axis, so some point of it sits inside the box on the third axis too, deeper than rounding.
  static bool SurelyMeets(const Slot& mover, const Core& core) {
    int within = 0;
    for (int i = 0; i < 3; ++i) {
      if (!(mover.lo[i] < core.hi[i] && mover.hi[i] > core.lo[i])) return false;
      within += mover.lo[i] >= core.lo[i] && mover.hi[i] <= core.hi[i];
    }
    return within >= 2;
  }

  bool TestTrigger(ColliderNative& t, ColliderNative& m, const Core& core, const Slot& mover, int subStep) {
    if (!SurelyMeets(mover, core) && !ShapesOverlap(LiveShape(t), LiveShape(m))) return false;
    return AddTrigger(t, m, subStep);
  }

  bool TestTrigger(ColliderNative& t, ColliderNative& m, int subStep) {
    if (!ShapesOverlap(LiveShape(t), LiveShape(m))) return false;
    return AddTrigger(t, m, subStep);
  }

  bool AddTrigger(ColliderNative& t, ColliderNative& m, int subStep) {
    Contact c;
    const bool swap = m.id < t.id;
    c.pair.a = swap ? &m : &t;
    c.pair.b = swap ? &t : &m;
    c.pair.ca = c.pair.a->owner;
    c.pair.cb = c.pair.b->owner;
    c.pair.ka = c.pair.a->id;
    c.pair.kb = c.pair.b->id;
    c.pair.trigger = true;
    c.subStep = subStep;
    found.push_back(c);
    return true;
  }

  void BuildEvents() {
    std::sort(found.begin(), found.end(), [](const Contact& x, const Contact& y) {
      if (!x.pair.SameAs(y.pair)) return x.pair < y.pair;
      if (x.subStep != y.subStep) return x.subStep < y.subStep;
      return x.distance < y.distance;
    });
    // First contact of each pair: the earliest sub-step, the deepest point.
    found.erase(std::unique(found.begin(), found.end(),
                            [](const Contact& x, const Contact& y) { return x.pair.SameAs(y.pair); }),
                found.end());
    events.clear();
    size_t i = 0, j = 0;
    while (i < touching.size() || j < found.size()) {
      if (j == found.size() || (i < touching.size() && touching[i] < found[j].pair)) {
        Contact gone;
        gone.pair = touching[i++];
        events.push_back({EventKind::Exit, gone});
      } else if (i == touching.size() || found[j].pair < touching[i]) {
        found[j].pair.entered = false;
        events.push_back({EventKind::Enter, found[j++]});
      } else {
        found[j].pair.entered = touching[i].entered;
        events.push_back({touching[i].entered ? EventKind::Stay : EventKind::Enter, found[j++]});
        ++i;
      }
    }
    touching.clear();
    for (const Contact& c : found) touching.push_back(c.pair);
  }

  void Deliver() {
    ++delivering;
    for (size_t i = 0; i < events.size(); ++i) {
      const Event& e = events[i];
      const Pair& p = e.contact.pair;
      if (e.kind != EventKind::Exit) {
        if (!p.a->owner || !p.b->owner) continue;  // removed by an earlier callback
        if (e.kind == EventKind::Enter) {
          auto it = std::lower_bound(touching.begin(), touching.end(), p);
          if (it == touching.end() || !it->SameAs(p)) continue;
          it->entered = true;
        }
      }
      DeliverPair(e.kind, e.contact);
    }
    EndDelivery();
  }

  void EndDelivery() {
    if (--delivering > 0) return;
    for (auto& r : graveyard) spare.push_back(std::move(r));
    graveyard.clear();
    bodyGraveyard.clear();
  }

  static RigidBody* BodyOf(const ColliderNative& c) { return c.body ? c.body->owner : nullptr; }

  void DeliverPair(EventKind kind, const Contact& contact) {
    const Pair& p = contact.pair;
    const glm::vec3 va = p.a->body ? p.a->body->stepVelocity : glm::vec3(0.0f);
    const glm::vec3 vb = p.b->body ? p.b->body->stepVelocity : glm::vec3(0.0f);
    DeliverSide(kind, p.trigger, *p.ca, BodyOf(*p.a), *p.cb, BodyOf(*p.b), contact.point, contact.normal, vb - va);
    DeliverSide(kind, p.trigger, *p.cb, BodyOf(*p.b), *p.ca, BodyOf(*p.a), contact.point, -contact.normal, va - vb);
  }

  struct Hook {
    EventKind kind;
    bool trigger;
    Collider* other;
    const Collision* collision;
  };

  /// Calls the hooks of the receiving collider's object, and of its body's object when that is another.
  void DeliverSide(EventKind kind, bool trigger, Collider& self, RigidBody* selfBody, Collider& other,
                   RigidBody* otherBody, glm::vec3 point, glm::vec3 normal, glm::vec3 relativeVelocity) {
    Collision collision;
    collision.collider = &other;
    collision.gameObject = &other.gameObject();
    collision.rigidbody = otherBody;
    if (kind != EventKind::Exit) {
      collision.point = point;
      collision.normal = normal;
      collision.relativeVelocity = relativeVelocity;
    }
    const Hook hook{kind, trigger, &other, &collision};
    const char* name = trigger ? (kind == EventKind::Enter   ? "OnTriggerEnter"
                                  : kind == EventKind::Stay ? "OnTriggerStay"
                                                            : "OnTriggerExit")
                               : (kind == EventKind::Enter   ? "OnCollisionEnter"
                                  : kind == EventKind::Stay ? "OnCollisionStay"
                                                            : "OnCollisionExit");
    auto call = [&hook](Component& c) {
      if (hook.trigger) {
        if (hook.kind == EventKind::Enter) c.OnTriggerEnter(*hook.other);
        else if (hook.kind == EventKind::Stay) c.OnTriggerStay(*hook.other);
        else c.OnTriggerExit(*hook.other);
      } else {
        if (hook.kind == EventKind::Enter) c.OnCollisionEnter(*hook.collision);
        else if (hook.kind == EventKind::Stay) c.OnCollisionStay(*hook.collision);
        else c.OnCollisionExit(*hook.collision);
      }
    };
    SceneObject& own = self.gameObject();
    runtime.ForEachComponent(own, name, call);
    if (selfBody && &selfBody->gameObject() != &own) runtime.ForEachComponent(selfBody->gameObject(), name, call);
  }

  // ------------------------------------------------------------------------------------------ queries

  /// Static colliders and triggers take the poses and sizes of their transforms.
  void SyncOwnObjects() {
    if (ownWatchValid) {
      bool same = true;
      for (const Watch& w : ownWatch) same = same && w.transform->version() == w.version;
      if (same) return;
    }
    for (size_t i = 0; i < colliders.size(); ++i)
      if (colliders[i]->owner && colliders[i]->object && !KeyMatches(*colliders[i])) SyncCollider(*colliders[i]);
    // Every key now holds its transforms' current versions (matched or taken afresh).
    ownWatch.clear();
    for (const auto& c : colliders)
      if (c->owner && c->object)
        for (const PoseKey& k : c->key) ownWatch.push_back({k.transform, k.version});
    // Colliders under one object share its links: each needs looking at once.
    std::sort(ownWatch.begin(), ownWatch.end(), [](const Watch& a, const Watch& b) {
      return std::less<const Transform*>()(a.transform, b.transform);
    });
    ownWatch.erase(std::unique(ownWatch.begin(), ownWatch.end(),
                               [](const Watch& a, const Watch& b) { return a.transform == b.transform; }),
                   ownWatch.end());
    ownWatchValid = true;
  }

  bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance, bool hitTriggers) {
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0.0f) || colliders.empty()) return false;
    // Bodies stay where the last step left them; static colliders may have been moved since.
    SyncOwnObjects();
    PoseSleepers();
    const glm::vec3 dir = direction / len;
    // Never cast further than the far corner of everything there is: keeps the hit precise.
    glm::vec3 lo(0.0f), hi(0.0f);
    if (world.getNumCollisionObjects() > 0) {
      btVector3 blo, bhi;
      broadphase.getBroadphaseAabb(blo, bhi);
      lo = ToGlm(blo);
      hi = ToGlm(bhi);
    }
    for (auto& c : colliders)
      if (c->trigger && c->owner) {
        lo = glm::min(lo, c->bounds.min());
        hi = glm::max(hi, c->bounds.max());
      }
    for (auto& b : bodies)
      if (!b->awake) {
        const glm::vec3 at = ToGlm(b->origin);
        lo = glm::min(lo, at - glm::vec3(b->reach));
        hi = glm::max(hi, at + glm::vec3(b->reach));
      }
    const glm::vec3 o = origin;
    const glm::vec3 far = glm::max(glm::abs(lo - o), glm::abs(hi - o));
    const float span = glm::length(far) + 1.0f;
    const float length = std::min(maxDistance, span);

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      Callback(const btVector3& from, const btVector3& to, bool triggers)
          : ClosestRayResultCallback(from, to), triggers(triggers) {}
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!triggers && !obj->hasContactResponse()) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
      }
      btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
      }
      bool triggers;
      int child = -1;
    };
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    Callback cb(from, to, hitTriggers);
    cb.m_collisionFilterGroup = kRay;
    cb.m_collisionFilterMask = kDynamic | kKinematic | kStatic | kTrigger;
    world.rayTest(from, to, cb);
    // What Bullet's rays do not see, one by one: triggers when asked for, kinematic bodies asleep.
    const btTransform fromPose(btQuaternion::getIdentity(), from), toPose(btQuaternion::getIdentity(), to);
    if (hitTriggers)
      for (auto& c : colliders)
        if (c->trigger && c->owner && c->object)
          btCollisionWorld::rayTestSingle(fromPose, toPose, c->object.get(), c->btShape.get(),
                                          c->object->getWorldTransform(), cb);
    for (auto& b : bodies)
      if (!b->awake && !b->solids.empty())
        btCollisionWorld::rayTestSingle(fromPose, toPose, b->body.get(), b->body->getCollisionShape(),
                                        b->body->getWorldTransform(), cb);
    if (!cb.hasHit()) return false;
    ColliderNative* c = Side(cb.m_collisionObject, cb.child);
    if (!c || !c->owner) return false;
    hit.collider = c->owner;
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    const glm::vec3 n = ToGlm(cb.m_hitNormalWorld);
    hit.normal = glm::length(n) > 0 ? glm::normalize(n) : -dir;
    return true;
  }
};

// -------------------------------------------------------------------------------------------- service

PhysicsWorld::PhysicsWorld(Runtime& runtime) : System(runtime), impl_(std::make_unique<Impl>(runtime, *this)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) {
  if (!(dt > 0.0f)) return;
  ++steps_;
  impl_->Step(dt);
}

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                           bool hitTriggers) {
  return impl_->Raycast(origin, direction, hit, maxDistance, hitTriggers);
}

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
  gravity_ = gravity;
  impl_->world.setGravity(ToBt(gravity));
  for (auto& b : impl_->bodies) impl_->ApplyGravity(*b);
}

void PhysicsWorld::Register(RigidBody& body) {
  if (!body.native_) impl_->AddBody(body);
}

void PhysicsWorld::Unregister(RigidBody& body, bool deliverExits) { impl_->RemoveBody(body, deliverExits); }

void PhysicsWorld::BodyChanged(RigidBody& body) {
  if (!body.native_) return;
  if (body.kinematic_ && !body.native_->kinematic) body.velocity_ = body.angularVelocity_ = glm::vec3(0.0f);
  impl_->BuildBody(*body.native_, false);
}

void PhysicsWorld::Register(Collider& collider) { impl_->AddCollider(collider); }

void PhysicsWorld::Unregister(Collider& collider, bool deliverExits) {
  impl_->RemoveCollider(collider, deliverExits);
}

void PhysicsWorld::ColliderChanged(Collider& collider) { impl_->ColliderChanged(collider); }

glm::vec3 PhysicsWorld::BodyVelocity(const RigidBody& body) const {
  const BodyNative* b = body.native_;
  if (!b) return body.velocity_;
  if (b->kinematic) return b->stepVelocity;
  return ToGlm(b->body->getLinearVelocity());
}

glm::vec3 PhysicsWorld::BodyAngularVelocity(const RigidBody& body) const {
  const BodyNative* b = body.native_;
  if (!b) return body.angularVelocity_;
  if (b->kinematic) return glm::vec3(0.0f);
  return ToGlm(b->body->getAngularVelocity());
}

void PhysicsWorld::PushVelocity(RigidBody& body) {
  BodyNative* b = body.native_;
  if (!b || b->kinematic) return;
  b->body->setLinearVelocity(ToBt(body.velocity_));
  b->body->setAngularVelocity(ToBt(body.angularVelocity_));
}

void PhysicsWorld::Teleport(RigidBody& body, glm::vec3 position, glm::quat rotation) {
  BodyNative* b = body.native_;
  if (!b) return;
  Impl::SetBodyPose(*b, ToBt(rotation), ToBt(position));
  b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
  b->body->updateInertiaTensor();
  impl_->UpdateBounds(*b->body);
  b->syncedPosition = body.transform().position();
  b->syncedRotation = body.transform().rotation();
}

void PhysicsWorld::Pose(const RigidBody& body, glm::vec3& position, glm::quat& rotation) const {
  const BodyNative* b = body.native_;
  if (!b) {
    position = body.transform().position();
    rotation = body.transform().rotation();
    return;
  }
  if (b->kinematic) {
    position = ToGlm(b->origin);
    rotation = ToGlm(b->turn);
    return;
  }
  const btTransform& t = b->body->getWorldTransform();
  position = ToGlm(t.getOrigin());
  rotation = ToGlm(t.getRotation());
}

Transform& Collision::transform() const {
  return rigidbody ? rigidbody->transform() : collider->transform();
}

namespace Physics {

bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance, bool hitTriggers) {
  return Runtime::Current().Get<PhysicsWorld>().Raycast(origin, direction, hit, maxDistance, hitTriggers);
}

glm::vec3 gravity() { return Runtime::Current().Get<PhysicsWorld>().gravity(); }

void SetGravity(glm::vec3 gravity) { Runtime::Current().Get<PhysicsWorld>().SetGravity(gravity); }

}  // namespace Physics

}  // namespace eng
