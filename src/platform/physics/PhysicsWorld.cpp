// The physics world over Bullet: keeps Bullet objects in step with components and transforms, runs the
// fixed step (finer sub-steps for fast continuous bodies) and turns contact manifolds into callbacks.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"
#include "platform/physics/ShapeMath.h"

namespace eng {
namespace physics_detail {

// Broadphase groups: which kinds of collider can ever touch. Kinematic and static colliders never touch
// each other, two colliders without a body never report anything, and rays see every kind.
enum Group : int {
  kDynamic = 1 << 0,
  kKinematic = 1 << 1,
  kStatic = 1 << 2,
  kStaticTrigger = 1 << 3,
  kBodyTrigger = 1 << 4,
  kRay = 1 << 5,
};

int MaskOf(int group) {
  switch (group) {
    case kDynamic: return kDynamic | kKinematic | kStatic | kStaticTrigger | kBodyTrigger | kRay;
    case kKinematic: return kDynamic | kStaticTrigger | kBodyTrigger | kRay;
    case kStatic: return kDynamic | kBodyTrigger | kRay;
    case kStaticTrigger: return kDynamic | kKinematic | kBodyTrigger | kRay;
    case kBodyTrigger: return kDynamic | kKinematic | kStatic | kStaticTrigger | kBodyTrigger | kRay;
    default: return 0;
  }
}

// What the user index of a Bullet object says its user pointer is.
enum Owner : int { kOwnerCollider = 1, kOwnerBody = 2 };

struct BodyNative;

struct ColliderNative {
  Collider* owner = nullptr;  // null once unregistered (the record may outlive it until callbacks end)
  Collider* collider = nullptr;  // the component, kept for exit callbacks after unregistering
  std::uint64_t id = 0;       // registration order; orders pairs and callbacks deterministically
  BodyNative* body = nullptr;
  bool trigger = false;
  WorldShape shape;           // as last given to Bullet
  std::unique_ptr<btCollisionShape> btShape;
  std::unique_ptr<btCollisionObject> object;  // own Bullet object: static colliders and every trigger
  btTransform childTransform;  // solid collider of a body: pose in the body's frame
};

struct BodyNative {
  RigidBody* owner = nullptr;
  bool kinematic = false;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;  // a body without solid colliders still moves
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderNative*> solids;  // compound children, in child order
  std::vector<ColliderNative*> triggers;
  float minExtent = 0.5f;      // smallest radius or half thickness among the solids
  glm::vec3 syncedPosition{0.0f};  // transform pose the body last agreed with
  glm::quat syncedRotation{1, 0, 0, 0};
  btVector3 moveFrom{0, 0, 0}, moveTo{0, 0, 0};  // kinematic: this step's move
  btQuaternion moveRotation = btQuaternion::getIdentity();
  bool teleport = false;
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
    touching.reserve(64);
    found.reserve(128);
    events.reserve(128);
  }

  ~Impl() {
    for (auto& c : colliders) {
      if (c->object) world.removeCollisionObject(c->object.get());
      if (c->owner) c->owner->native_ = nullptr;
    }
    for (auto& b : bodies) {
      world.removeRigidBody(b->body.get());
      if (b->owner) b->owner->native_ = nullptr;
    }
    for (auto& c : graveyard)
      if (c->object && c->object->getBroadphaseHandle()) world.removeCollisionObject(c->object.get());
  }

  Runtime& runtime;
  PhysicsWorld& owner;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;

  std::vector<std::unique_ptr<ColliderNative>> colliders;  // registration order
  std::vector<std::unique_ptr<BodyNative>> bodies;
  // Records removed while callbacks run stay here until the outermost delivery ends.
  std::vector<std::unique_ptr<ColliderNative>> graveyard;
  std::vector<std::unique_ptr<BodyNative>> bodyGraveyard;
  int delivering = 0;
  std::uint64_t nextId = 1;

  std::vector<Pair> touching;  // sorted; pairs touching after the last step
  std::vector<Contact> found;  // scratch: contacts seen during this step
  std::vector<Event> events;   // scratch: this step's callbacks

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
    // Its colliders go back in as static ones (or onto a body further up).
    Readopt([&](ColliderNative& c) { return c.body == b; }, deliver);
    world.removeRigidBody(b->body.get());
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
      pose = b.body->getWorldTransform();
      world.removeRigidBody(b.body.get());
    }
    b.kinematic = rb.kinematic_;
    if (fresh || (wasKinematic && !b.kinematic)) {
      // A body entering the simulation starts from the velocity set on the component.
      linear = ToBt(rb.velocity_);
      angular = ToBt(rb.angularVelocity_);
    }
    if (b.kinematic) linear = angular = btVector3(0, 0, 0);

    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    b.minExtent = 0.5f;
    bool first = true;
    for (ColliderNative* c : b.solids) {
      b.compound->addChildShape(c->childTransform, c->btShape.get());
      const float e = MinExtent(c->shape);
      b.minExtent = first ? e : std::min(b.minExtent, e);
      first = false;
    }
    btCollisionShape* shape = b.compound.get();
    if (b.solids.empty()) {
      if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.01f);
      shape = b.placeholder.get();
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
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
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
  }

  void ApplyGravity(BodyNative& b) {
    const bool on = b.owner && b.owner->useGravity_ && !b.kinematic;
    b.body->setGravity(on ? ToBt(owner.gravity_) : btVector3(0, 0, 0));
  }

  // --------------------------------------------------------------------------------------- colliders

  void AddCollider(Collider& col) {
    if (col.native_) return;
    auto native = std::make_unique<ColliderNative>();
    ColliderNative* c = native.get();
    c->owner = &col;
    c->collider = &col;
    c->id = nextId++;
    c->trigger = col.isTrigger();
    c->body = NearestBody(col);
    c->shape = ComputeWorldShape(col);
    c->btShape = MakeShape(c->shape);
    col.native_ = c;
    colliders.push_back(std::move(native));
    if (c->body && !c->trigger) {
      c->childTransform = ChildTransform(*c->body, c->shape);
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
    o.forceActivationState(DISABLE_DEACTIVATION);
    ApplyMaterial(o, c.owner->material());
    o.setWorldTransform(ShapePose(c.shape));
    const int group = c.trigger ? (c.body ? kBodyTrigger : kStaticTrigger) : kStatic;
    world.addCollisionObject(&o, group, MaskOf(group));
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
    col.native_ = nullptr;
    c->owner = nullptr;

    // Pairs it was part of end now; their survivors hear about it below.
    std::vector<Pair> lost;
    for (const Pair& p : touching)
      if ((p.a == c || p.b == c) && p.entered) lost.push_back(p);
    std::erase_if(touching, [&](const Pair& p) { return p.a == c || p.b == c; });

    if (c->object) world.removeCollisionObject(c->object.get());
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
    if (deliver && !lost.empty()) {
      ++delivering;
      for (const Pair& p : lost) {
        Contact none;
        none.pair = p;
        DeliverPair(EventKind::Exit, none);
      }
      EndDelivery();
    }
    if (record && delivering > 0) graveyard.push_back(std::move(record));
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

  /// Brings one collider's Bullet shape and pose in line with its component and transform.
  void SyncCollider(ColliderNative& c) {
    const WorldShape w = ComputeWorldShape(*c.owner);
    const bool reshape = !SameDimensions(w, c.shape);
    if (c.body && !c.trigger) {
      BodyNative& b = *c.body;
      if (reshape) {
        // The old shape stays alive until the body no longer refers to it.
        std::unique_ptr<btCollisionShape> old = std::move(c.btShape);
        c.shape = w;
        c.btShape = MakeShape(w);
        c.childTransform = ChildTransform(b, w);
        BuildBody(b, false);
        return;
      }
      c.shape = w;
      const btTransform rel = ChildTransform(b, w);
      if (!Near(ToGlm(rel.getOrigin()), ToGlm(c.childTransform.getOrigin()), 1e-5f) ||
          !Near(ToGlm(rel.getRotation()), ToGlm(c.childTransform.getRotation()))) {
        c.childTransform = rel;
        const auto index = std::find(b.solids.begin(), b.solids.end(), &c) - b.solids.begin();
        if (index < b.compound->getNumChildShapes()) {
          b.compound->updateChildTransform(static_cast<int>(index), rel, true);
          world.updateSingleAabb(b.body.get());
        }
      }
      return;
    }
    if (!c.object) return;
    if (reshape) {
      // A new shape may need another collision algorithm: take the object out and back in.
      const int group = c.object->getBroadphaseHandle()->m_collisionFilterGroup;
      world.removeCollisionObject(c.object.get());
      c.shape = w;
      c.btShape = MakeShape(w);
      c.object->setCollisionShape(c.btShape.get());
      c.object->setWorldTransform(ShapePose(w));
      world.addCollisionObject(c.object.get(), group, MaskOf(group));
      return;
    }
    if (!Near(w.center, c.shape.center, 0.0f) || !Near(w.rotation, c.shape.rotation)) {
      c.shape = w;
      c.object->setWorldTransform(ShapePose(w));
      world.updateSingleAabb(c.object.get());
    }
  }

  // ------------------------------------------------------------------------------------------ stepping

  void Step(float dt) {
    // Colliders and bodies follow the components and transforms the game changed since the last step.
    SyncOwnObjects();

    int subSteps = 1;
    for (auto& bp : bodies) {
      BodyNative& b = *bp;
      RigidBody& rb = *b.owner;
      btRigidBody& body = *b.body;
      const Transform& t = rb.transform();
      const glm::vec3 p = t.position();
      const glm::quat q = t.rotation();
      if (b.kinematic) {
        b.moveFrom = body.getWorldTransform().getOrigin();
        b.moveTo = ToBt(p);
        b.moveRotation = ToBt(q);
        const float travel = (b.moveTo - b.moveFrom).length();
        b.teleport = travel > kKinematicTeleport;
        b.stepVelocity = b.teleport ? glm::vec3(0.0f) : ToGlm(b.moveTo - b.moveFrom) / dt;
        if (rb.continuous_ && !b.teleport) subSteps = std::max(subSteps, SubStepsFor(travel, b.minExtent));
      } else {
        if (!Near(p, b.syncedPosition, 1e-5f) || !Near(q, b.syncedRotation)) {
          // The game moved the transform: the body jumps there and keeps its velocity.
          btTransform pose(ToBt(q), ToBt(p));
          body.setWorldTransform(pose);
          body.setInterpolationWorldTransform(pose);
          body.updateInertiaTensor();
          world.updateSingleAabb(&body);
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
      }
      rb.force_ = rb.acceleration_ = rb.impulse_ = rb.velocityChange_ = glm::vec3(0.0f);
      rb.torque_ = rb.angularAcceleration_ = rb.angularImpulse_ = rb.angularVelocityChange_ = glm::vec3(0.0f);
      for (ColliderNative* c : b.solids) SyncCollider(*c);
    }

    found.clear();
    const float h = dt / static_cast<float>(subSteps);
    for (int s = 1; s <= subSteps; ++s) {
      const float f = static_cast<float>(s) / static_cast<float>(subSteps);
      for (auto& bp : bodies) {
        BodyNative& b = *bp;
        if (!b.kinematic) continue;
        btRigidBody& body = *b.body;
        const btVector3 at = b.teleport ? b.moveTo : b.moveFrom.lerp(b.moveTo, f);
        btTransform pose(b.moveRotation, at);
        body.setWorldTransform(pose);
        // Turning is taken as instant: only the move along the path gives the body a velocity.
        btTransform before = body.getInterpolationWorldTransform();
        before.setRotation(b.moveRotation);
        if (b.teleport) before.setOrigin(at);
        body.setInterpolationWorldTransform(before);
      }
      world.stepSimulation(h, 0, h);
      CollectContacts(s);
    }

    for (auto& bp : bodies) {
      BodyNative& b = *bp;
      if (b.kinematic) continue;
      Transform& t = b.owner->transform();
      const btTransform& pose = b.body->getWorldTransform();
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
        const bool trigger = c0->trigger || c1->trigger;
        if (trigger) {
          if (!c0->body && !c1->body) continue;
          if (pt.getDistance() >= 0.0f) continue;
        } else {
          if (!HasDynamicBody(*c0) && !HasDynamicBody(*c1)) continue;
          if (pt.getDistance() >= kContactSlop) continue;
        }
        Contact c;
        const bool swap = c1->id < c0->id;
        c.pair.a = swap ? c1 : c0;
        c.pair.b = swap ? c0 : c1;
        c.pair.ca = c.pair.a->owner;
        c.pair.cb = c.pair.b->owner;
        c.pair.ka = c.pair.a->id;
        c.pair.kb = c.pair.b->id;
        c.pair.trigger = trigger;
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
    for (size_t i = 0; i < colliders.size(); ++i)
      if (colliders[i]->owner && colliders[i]->object) SyncCollider(*colliders[i]);
  }

  bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance, bool hitTriggers) {
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0.0f) || colliders.empty()) return false;
    // Bodies stay where the last step left them; static colliders may have been moved since.
    SyncOwnObjects();
    const glm::vec3 dir = direction / len;
    // Never cast further than the far corner of everything in the world: keeps the hit precise.
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    const glm::vec3 o = origin;
    const glm::vec3 far = glm::max(glm::abs(ToGlm(lo) - o), glm::abs(ToGlm(hi) - o));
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
    cb.m_collisionFilterMask = kDynamic | kKinematic | kStatic | kStaticTrigger | kBodyTrigger;
    world.rayTest(from, to, cb);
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
  btTransform pose(ToBt(rotation), ToBt(position));
  b->body->setWorldTransform(pose);
  b->body->setInterpolationWorldTransform(pose);
  b->body->updateInertiaTensor();
  impl_->world.updateSingleAabb(b->body.get());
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
