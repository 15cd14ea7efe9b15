// Shared set-up of the physics tests: a fresh runtime stepped one fixed step per frame, scene helpers
// (ground, ball, boxes, capsules) and a component that records every contact and trigger callback.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"
#include "support/EngineTest.h"

namespace physics_test {

constexpr float kStep = 0.02f;
constexpr float kBallRadius = 0.22f;
constexpr float kBallMass = 0.43f;

/// Counts callbacks and keeps the data of the latest ones (copied: the originals live for the callback).
struct ContactLog : eng::Component {
  int collisionEnter = 0, collisionStay = 0, collisionExit = 0;
  int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
  eng::Collision enter;                       // copy of the latest collision enter
  eng::Collider* lastTrigger = nullptr;       // other collider of the latest trigger callback
  std::vector<std::uint64_t> stayFrames;      // frame of each collision or trigger stay
  std::function<void()> onTriggerEnter;
  std::function<void()> onCollisionEnter;

  void OnCollisionEnter(const eng::Collision& c) override {
    ++collisionEnter;
    enter = c;
    if (onCollisionEnter) onCollisionEnter();
  }
  void OnCollisionStay(const eng::Collision&) override {
    ++collisionStay;
    stayFrames.push_back(eng::Time::frameCount());
  }
  void OnCollisionExit(const eng::Collision&) override { ++collisionExit; }
  void OnTriggerEnter(eng::Collider& other) override {
    ++triggerEnter;
    lastTrigger = &other;
    if (onTriggerEnter) onTriggerEnter();
  }
  void OnTriggerStay(eng::Collider& other) override {
    ++triggerStay;
    lastTrigger = &other;
    stayFrames.push_back(eng::Time::frameCount());
  }
  void OnTriggerExit(eng::Collider& other) override {
    ++triggerExit;
    lastTrigger = &other;
  }
  int total() const {
    return collisionEnter + collisionStay + collisionExit + triggerEnter + triggerStay + triggerExit;
  }
};

struct Ball {
  eng::SceneObject* object = nullptr;
  eng::RigidBody* body = nullptr;
  eng::SphereCollider* collider = nullptr;
  ContactLog* log = nullptr;
};

class PhysicsFixture : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    runtime.reset();  // one runtime at a time
    // Every frame is one game step of the length given, so a frame of kStep is exactly one physics step.
    runtime = std::make_unique<eng::Runtime>(eng::RuntimeConfig{.logicStep = 0.0f});
  }

  eng::PhysicsWorld& world() { return runtime->Get<eng::PhysicsWorld>(); }

  /// Runs n frames of exactly one fixed step each.
  void Steps(int n) { runtime->RunFrames(n, kStep); }

  /// A static box whose top face is at y = 0.
  eng::BoxCollider& Ground(eng::PhysicMaterial material = {}) {
    auto& o = runtime->CreateObject("Ground");
    o.transform().SetPosition({0, -0.5f, 0});
    auto& box = o.AddComponent<eng::BoxCollider>();
    box.SetSize({100, 1, 100});
    box.SetMaterial(material);
    return box;
  }

  Ball MakeBall(glm::vec3 at, eng::PhysicMaterial material = {}, bool continuous = true) {
    Ball b;
    b.object = &runtime->CreateObject("Ball");
    b.object->SetTag("Ball");
    b.object->transform().SetPosition(at);
    b.body = &b.object->AddComponent<eng::RigidBody>();
    b.body->SetMass(kBallMass);
    b.body->SetContinuous(continuous);
    b.collider = &b.object->AddComponent<eng::SphereCollider>();
    b.collider->SetRadius(kBallRadius);
    b.collider->SetMaterial(material);
    b.log = &b.object->AddComponent<ContactLog>();
    return b;
  }

  eng::BoxCollider& Box(const char* name, glm::vec3 at, glm::vec3 size, bool trigger = false) {
    auto& o = runtime->CreateObject(name);
    o.transform().SetPosition(at);
    auto& box = o.AddComponent<eng::BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return box;
  }

  eng::CapsuleCollider& Capsule(const char* name, glm::vec3 at, float radius, float height, bool kinematic) {
    auto& o = runtime->CreateObject(name);
    o.transform().SetPosition(at);
    if (kinematic) o.AddComponent<eng::RigidBody>().SetKinematic(true);
    auto& c = o.AddComponent<eng::CapsuleCollider>();
    c.SetRadius(radius);
    c.SetHeight(height);
    return c;
  }

  static ContactLog& LogOn(eng::Component& c) { return c.gameObject().AddComponent<ContactLog>(); }
};

}  // namespace physics_test
