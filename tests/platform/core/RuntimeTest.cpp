// The engine model: hook order, activity, destruction, scenes, lookups, failures and frame order.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/EngineTest.h"

using namespace eng;

namespace {

// Runs an engine runtime through whole frames and checks which hooks and services it calls, in
// what order and how often. Test components and services append strings to this shared list, and
// most checks compare the list exactly, so an extra, missing or misplaced call fails them. A test
// typically makes its objects, clears the list, runs one frame and compares, which keeps the setup
// calls out of the result. Tests that concern time instead count steps, physics steps and renders,
// because one display frame may run several game steps or none.
std::vector<std::string> calls;

// Writes one "id.Hook" entry per call, so one comparison covers order and number together. OnGUI
// is not overridden, which keeps the two GUI passes out of the expected lists.
struct Recorder : Component {
  explicit Recorder(std::string id) : id(std::move(id)) {}
  std::string id;
  void Awake() override { calls.push_back(id + ".Awake"); }
  void OnEnable() override { calls.push_back(id + ".OnEnable"); }
  void OnDisable() override { calls.push_back(id + ".OnDisable"); }
  void Start() override { calls.push_back(id + ".Start"); }
  void Update() override { calls.push_back(id + ".Update"); }
  void LateUpdate() override { calls.push_back(id + ".LateUpdate"); }
  void OnDestroy() override { calls.push_back(id + ".OnDestroy"); }
};

// The count goes up before the throw, so it tells how often the hook was entered even though no
// call ever returns normally.
struct Thrower : Component {
  int updates = 0;
  void Update() override {
    ++updates;
    throw std::runtime_error("boom");
  }
};

class RuntimeTest : public EngineTest {
 protected:
  // The list is a global that outlives each test, so entries left by the previous test would break
  // the exact comparisons. It is cleared last, after the base class has done its own setup.
  void SetUp() override {
    EngineTest::SetUp();
    calls.clear();
  }
};

TEST_F(RuntimeTest, BuildWakesAllThenEnablesThenStartsBeforeFirstUpdate) {
  // Objects made inside the callback have their hooks held back. When Build returns, every Awake
  // has run before the first OnEnable, so an OnEnable may rely on other objects being awake. Start
  // is not part of Build: it comes with the next frame.
  runtime->Build([&] {
    auto& a = runtime->CreateObject("a");
    a.AddComponent<Recorder>("A");
    auto& b = runtime->CreateObject("b");
    b.AddComponent<Recorder>("B");
    EXPECT_TRUE(calls.empty()) << "nothing wakes while the scene is built";
  });
  EXPECT_EQ(calls, (std::vector<std::string>{"A.Awake", "B.Awake", "A.OnEnable", "B.OnEnable"}));
  calls.clear();
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate",
                                             "B.LateUpdate"}));
}

// Outside Build there is nothing to wait for: AddComponent itself runs Awake and OnEnable before
// it returns, so no frame is needed here. Start is absent from the list because it still waits for
// a frame.
TEST_F(RuntimeTest, ObjectMadeWhileRunningWakesAtOnce) {
  auto& o = runtime->CreateObject("late");
  o.AddComponent<Recorder>("L");
  EXPECT_EQ(calls, (std::vector<std::string>{"L.Awake", "L.OnEnable"}));
}

TEST_F(RuntimeTest, InactiveObjectWakesOnFirstActivationAndChildrenFollowParent) {
  SceneObject* parent = nullptr;
  runtime->Build([&] {
    parent = &runtime->CreateObject("page");
    // Only the parent is switched off. The child keeps its own active flag, so it must be held
    // back through its parent and wake when the parent is activated.
    parent->SetActive(false);
    auto& child = runtime->CreateObject("button", &parent->transform());
    child.AddComponent<Recorder>("C");
  });
  Frames(2);
  EXPECT_TRUE(calls.empty());
  parent->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"C.Awake", "C.OnEnable"}));
  calls.clear();
  Frames(1);
  // Only the first entry matters here: Start has to come before the Update and LateUpdate of the
  // same frame.
  EXPECT_EQ(calls.front(), "C.Start");
  calls.clear();
  parent->SetActive(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"C.OnDisable"}));
  calls.clear();
  Frames(1);
  EXPECT_TRUE(calls.empty()) << "an inactive subtree gets no per-frame steps";
}

TEST_F(RuntimeTest, DestroyIsDeferredToEndOfFrameAndRefsEmpty) {
  // Asks for the destruction and reads the reference again within the same Update, which shows
  // that the object lives on until the frame ends. The early return keeps a later step from
  // dereferencing the reference once it is empty.
  struct Killer : Component {
    Ref<SceneObject> victim;
    bool sawAliveAfterDestroy = false;
    void Update() override {
      if (!victim) return;
      runtime().Destroy(*victim);
      sawAliveAfterDestroy = static_cast<bool>(victim);
    }
  };
  auto& victim = runtime->CreateObject("victim");
  victim.AddComponent<Recorder>("V");
  auto& child = runtime->CreateObject("child", &victim.transform());
  Ref<SceneObject> childRef(&child);
  auto& killer = runtime->CreateObject("killer").AddComponent<Killer>();
  killer.victim = Ref<SceneObject>(&victim);
  // With childRef and the killer's victim this makes three references, to a component, a child and
  // the object itself. One Destroy of the object has to empty them all by the end of the frame.
  Ref<Recorder> rec(victim.GetComponent<Recorder>());
  Frames(1);
  EXPECT_TRUE(killer.sawAliveAfterDestroy);
  EXPECT_FALSE(killer.victim);
  EXPECT_FALSE(rec);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_EQ(calls.back(), "V.OnDestroy");
}

// A reference always holds a token to read, so the empty ones (never set, set to null, reset, moved from,
// converted from an empty one) must read as empty like one whose target died.
TEST_F(RuntimeTest, EveryKindOfEmptyRefReadsAsEmpty) {
  auto& rec = runtime->CreateObject("a").AddComponent<Recorder>("A");
  Ref<Recorder> live(rec);
  Ref<Recorder> moved(rec);
  // Moving hands the target over: "into" now refers to the recorder and "moved" is empty. The
  // assignment below does the same through move assignment, so both ways of moving are covered.
  Ref<Recorder> into(std::move(moved));
  Ref<Recorder> assignedFrom(rec);
  Ref<Recorder> assigned;
  assigned = std::move(assignedFrom);
  Ref<Recorder> wasReset(rec);
  wasReset.reset();
  const Ref<Component> widened(into);
  // Copying the moved-from and reset references into the array also checks that a copy of an empty
  // reference is empty.
  const Ref<Recorder> empties[] = {Ref<Recorder>(), Ref<Recorder>(nullptr), Ref<Recorder>(static_cast<Recorder*>(nullptr)),
                                   moved, assignedFrom, wasReset, Ref<Recorder>(Ref<Recorder>())};
  for (const Ref<Recorder>& e : empties) {
    EXPECT_EQ(e.get(), nullptr);
    EXPECT_FALSE(e);
    EXPECT_TRUE(e == nullptr);
  }
  EXPECT_EQ(into.get(), &rec);
  EXPECT_EQ(assigned.get(), &rec);
  EXPECT_EQ(widened.get(), &rec);
  EXPECT_TRUE(live == into);
  // The second way to become empty: these references were valid until now and nobody touches them.
  // The frame is needed because Destroy takes effect only at its end, after which the copy, the
  // moved ones and the one widened to the base type must all read null.
  runtime->Destroy(rec.gameObject());
  Frames(1);
  for (const Ref<Recorder>* r : {&live, &into, &assigned})
    EXPECT_EQ(r->get(), nullptr);
  EXPECT_EQ(widened.get(), nullptr);
  EXPECT_TRUE(live == moved) << "both empty";
}

TEST_F(RuntimeTest, ExceptionInHookIsLoggedWithObjectNameAndFrameGoesOn) {
  ExpectErrors();
  // The thrower is made first, so in each pass it fails before the recorder's turn. Three R.Update
  // entries then show that a throw ends only that one hook call and not the rest of the pass.
  auto& t = runtime->CreateObject("Striker").AddComponent<Thrower>();
  auto& r = runtime->CreateObject("other").AddComponent<Recorder>("R");
  (void)r;
  Frames(3);
  // A component that throws is not disabled or dropped: it is called again in each of the three
  // frames.
  EXPECT_EQ(t.updates, 3);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Striker"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "R.Update"), 3);
}

TEST_F(RuntimeTest, ReverseOrderSwitchReversesUpdates) {
  runtime->CreateObject("a").AddComponent<Recorder>("A");
  runtime->CreateObject("b").AddComponent<Recorder>("B");
  runtime->SetReverseUpdateOrder(true);
  // This frame uses up the two Start calls. After the clear, the next frame holds per-frame hooks
  // only, and both Update and LateUpdate must come out reversed.
  Frames(1);
  calls.clear();
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"B.Update", "A.Update", "B.LateUpdate", "A.LateUpdate"}));
}

// The runtime calls only the per-frame hooks a class overrides; these are the ways an override can be hidden.
struct LateOnly : Component {
  void LateUpdate() override { calls.push_back("Late.LateUpdate"); }
};
struct LateChild : LateOnly {};  // the override comes from the base class
struct PrivateHooks : Component {
 private:  // overrides the runtime must still find
  void Update() override { calls.push_back("Private.Update"); }
  void OnGUI() override { calls.push_back("Private.OnGUI"); }
};
struct OverloadedUpdate : Component {
  void Update() override { calls.push_back("Overloaded.Update"); }
  void Update(int) {}  // hides the name: counted as overriding, never skipped
};
// Placed before and between the other classes in the test, so that a component with nothing to
// call must not disturb the order of its neighbours.
struct NoHooks : Component {};
struct LateHidden : LateOnly {
  void LateUpdate(int) {}  // hides the inherited override, which only the virtual call reaches from outside
};

TEST_F(RuntimeTest, PerFrameHooksRunForEveryClassThatOverridesThem) {
  runtime->CreateObject("a").AddComponent<NoHooks>();
  runtime->CreateObject("b").AddComponent<LateChild>();
  runtime->CreateObject("c").AddComponent<PrivateHooks>();
  runtime->CreateObject("d").AddComponent<OverloadedUpdate>();
  runtime->CreateObject("e").AddComponent<NoHooks>();
  runtime->CreateObject("g").AddComponent<LateHidden>();
  Frames(1);
  // The two Late.LateUpdate entries come from the objects "b" and "g", whose classes both use the
  // inherited override. The two Private.OnGUI entries come from one component, called once in each
  // GUI pass. The NoHooks objects leave no entry.
  EXPECT_EQ(calls, (std::vector<std::string>{"Private.Update", "Overloaded.Update", "Late.LateUpdate",
                                             "Late.LateUpdate", "Private.OnGUI", "Private.OnGUI"}))
      << "Update in creation order, then LateUpdate, then the layout and repaint GUI passes";
  calls.clear();
  runtime->SetReverseUpdateOrder(true);
  runtime->CreateObject("f").AddComponent<LateOnly>();  // made between frames: starts with the next one
  Frames(1);
  // Reversed, the component on "d" updates before the one on "c". The third Late.LateUpdate
  // belongs to the new object "f"; as the three entries read alike, only their number is checked,
  // not their order.
  EXPECT_EQ(calls, (std::vector<std::string>{"Overloaded.Update", "Private.Update", "Late.LateUpdate",
                                             "Late.LateUpdate", "Late.LateUpdate", "Private.OnGUI",
                                             "Private.OnGUI"}));
}

// A pass skips a component that is live but has not had its Start: one made disabled and enabled by a hook
// earlier in the pass waits for the next frame, which starts it before its first Update.
TEST_F(RuntimeTest, AComponentEnabledMidPassBeforeItsStartWaitsForTheNextFrame) {
  struct Enabler : Component {
    Component* target = nullptr;
    void Update() override {
      // The exchange empties the field before enabling the target, so each assignment acts once
      // and later frames do nothing.
      if (target) std::exchange(target, nullptr)->SetEnabled(true);
    }
  };
  auto& enabler = runtime->CreateObject("a").AddComponent<Enabler>();
  auto& late = runtime->CreateObject("b").AddComponent<Recorder>("B");
  // Disabled after AddComponent has already run Awake and OnEnable but before any frame, so the
  // component is awake and has not had its Start. The first frame below must leave it that way.
  late.SetEnabled(false);
  Frames(1);
  calls.clear();
  enabler.target = &late;
  Frames(1);
  // "a" enables "b" during the Update pass, before the pass gets to "b". OnEnable runs at once,
  // but neither Update nor LateUpdate may follow in this frame, as Start has not run.
  EXPECT_EQ(calls, (std::vector<std::string>{"B.OnEnable"}));
  calls.clear();
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"B.Start", "B.Update", "B.LateUpdate"}));
}

// What is live is kept in flags updated at each change; a change made by a hook earlier in a pass must reach the
// components later in the same pass at once, whichever of the flags it goes through.
TEST_F(RuntimeTest, ChangesOfLivenessMidPassTakeEffectAtOnce) {
  // Runs its action once, in its own Update. The action is moved out of the field before the call,
  // so it is not repeated in the next frame.
  struct Actor : Component {
    std::function<void()> act;
    void Update() override {
      if (act) std::exchange(act, nullptr)();
    }
  };
  // Counts into variables of the test rather than its own fields, because two of the cases destroy
  // the component and its counts are still read afterwards.
  struct Counter : Component {
    int* updates = nullptr;  // outlive the component
    int* lateUpdates = nullptr;
    void Update() override { ++*updates; }
    void LateUpdate() override { ++*lateUpdates; }
  };
  // One change made in mid-pass and what must follow from it. updatesThisFrame stands for both
  // Update and LateUpdate of the frame with the change. In the two destroy cases activeInHierarchy
  // is not read, since the counter is gone by then.
  struct Case {
    const char* name;
    std::function<void(SceneObject& target, SceneObject& parent, SceneObject& closed, Counter& counter)> act;
    bool updatesThisFrame, updatesNextFrame, activeInHierarchy;
  };
  const Case cases[] = {
      {"disable the component", [](SceneObject&, SceneObject&, SceneObject&, Counter& c) { c.SetEnabled(false); },
       false, false, true},
      {"deactivate its object", [](SceneObject& t, SceneObject&, SceneObject&, Counter&) { t.SetActive(false); },
       false, false, false},
      {"deactivate its parent", [](SceneObject&, SceneObject& p, SceneObject&, Counter&) { p.SetActive(false); },
       false, false, false},
      {"move it under an inactive object",
       [](SceneObject& t, SceneObject&, SceneObject& closed, Counter&) { t.transform().SetParent(&closed.transform()); },
       false, false, false},
      {"destroy the component",
       [](SceneObject& t, SceneObject&, SceneObject&, Counter& c) { t.runtime().Destroy(c); }, false, false, true},
      {"destroy its parent", [](SceneObject& t, SceneObject& p, SceneObject&, Counter&) { t.runtime().Destroy(p); },
       false, false, true},
      {"disable and enable again",
       [](SceneObject&, SceneObject&, SceneObject&, Counter& c) {
         // The counter has had its Start in the frame before, so switching it off and on within
         // one hook must not cost it its turn: it still updates in this very frame.
         c.SetEnabled(false);
         c.SetEnabled(true);
       },
       true, true, true},
      {"deactivate and reactivate its parent",
       [](SceneObject&, SceneObject& p, SceneObject&, Counter&) {
         // The same round trip through a flag of the parent. The target's own flags never change,
         // so its liveness has to be worked out again from the parent both times.
         p.SetActive(false);
         p.SetActive(true);
       },
       true, true, true},
      {"move it to the top of the scene", [](SceneObject& t, SceneObject&, SceneObject&, Counter&) {
         t.transform().SetParent(nullptr);
       },
       true, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto& actor = runtime->CreateObject("actor").AddComponent<Actor>();  // earlier in every pass
    auto& closed = runtime->CreateObject("closed");
    closed.SetActive(false);
    auto& parent = runtime->CreateObject("parent");
    auto& target = runtime->CreateObject("target", &parent.transform());
    // Kept as references because a case may destroy the parent and, with it, the target. No case
    // destroys the actor or the closed object, so those are used directly.
    Ref<SceneObject> parentRef(parent), targetRef(target);
    int updates = 0, lateUpdates = 0;
    Ref<Counter> counter(&target.AddComponent<Counter>());
    counter->updates = &updates;
    counter->lateUpdates = &lateUpdates;
    // Gives the counter its Start and first Update, so each case begins from a count of 1 with a
    // component that is already running.
    Frames(1);
    ASSERT_EQ(updates, 1);
    actor.act = [&] { k.act(target, parent, closed, *counter); };
    Frames(1);
    // Disabling leaves the count at 1 here and at 1 after the next frame. Disabling and enabling
    // again gives 2 here and 3 after the next frame.
    EXPECT_EQ(updates, k.updatesThisFrame ? 2 : 1);
    EXPECT_EQ(lateUpdates, k.updatesThisFrame ? 2 : 1);
    if (counter) {  // not destroyed
      EXPECT_EQ(target.activeInHierarchy(), k.activeInHierarchy);
      EXPECT_EQ(counter->isActiveAndEnabled(), k.updatesNextFrame);
    }
    Frames(1);
    EXPECT_EQ(updates, (k.updatesThisFrame ? 2 : 1) + (k.updatesNextFrame ? 1 : 0));
    // Clears the stage for the next case. The target is destroyed on its own as well, since some
    // cases have moved it out from under its parent; references that are already empty are
    // skipped.
    for (const Ref<SceneObject>& o : {Ref<SceneObject>(actor.gameObject()), Ref<SceneObject>(closed), parentRef, targetRef})
      if (o) runtime->Destroy(*o);
    // Destruction is deferred, so a frame has to pass before the objects are really gone.
    Frames(1);
  }
}

// Each phase of the frame calls only the services whose class overrides it; these are the ways an override can
// be hidden, and a service made during a phase still takes part in it, as it would in a pass over all services.
struct RenderOnly : System {
  using System::System;
  void Render() override { calls.push_back("Render.Render"); }
};
struct RenderChild : RenderOnly {  // the override comes from the base class
  using RenderOnly::RenderOnly;
};
struct PrivatePhases : System {
  using System::System;

 private:
  void Animate(float) override { calls.push_back("Private.Animate"); }
  void EndFrame() override { calls.push_back("Private.EndFrame"); }
};
// Overrides the phase in which it is made and one that comes later, so a new service must be taken
// into both the running phase and those still to come.
struct MadeLater : System {
  using System::System;
  void BeginFrame(float) override { calls.push_back("Later.BeginFrame"); }
  void Tween(float) override { calls.push_back("Later.Tween"); }
};
struct Maker : System {
  using System::System;
  void BeginFrame(float) override {
    calls.push_back("Maker.BeginFrame");
    // Get makes the service on first use, here in the middle of BeginFrame. Its own BeginFrame
    // must still be called in the same phase.
    runtime().Get<MadeLater>();
  }
};
struct Idle : System {
  using System::System;
};

TEST_F(RuntimeTest, FramePhasesRunForEveryServiceThatOverridesThem) {
  runtime->Get<Idle>();
  runtime->Get<RenderChild>();
  runtime->Get<PrivatePhases>();
  runtime->Get<Maker>();
  Frames(1);
  // The phases set this order, not the order of creation: RenderChild is made before
  // PrivatePhases, yet its Render comes last. Idle overrides nothing and leaves no entry.
  EXPECT_EQ(calls, (std::vector<std::string>{"Maker.BeginFrame", "Later.BeginFrame", "Private.Animate",
                                             "Later.Tween", "Private.EndFrame", "Render.Render"}));
  EXPECT_EQ(runtime->Find<MadeLater>(), &runtime->Get<MadeLater>()) << "one service per type";
  // RenderChild derives from RenderOnly and does exist, but a lookup by its base type finds
  // nothing.
  EXPECT_EQ(runtime->Find<RenderOnly>(), nullptr) << "a service is found by the type it was made as";
}

struct TriggerOnly : Component {
 private:
  void OnTriggerExit(Collider&) override {}
};
struct CollisionChild : TriggerOnly {
  void OnCollisionStay(const Collision&) override {}
};

TEST_F(RuntimeTest, ContactDeliveryReachesTheClassesWithContactHooks) {
  auto& o = runtime->CreateObject("o");
  Component* trigger = &o.AddComponent<TriggerOnly>();
  o.AddComponent<NoHooks>();
  o.AddComponent<LateOnly>();
  Component* child = &o.AddComponent<CollisionChild>();
  std::vector<Component*> reached;
  // The callback only collects the components and calls no hook. TriggerOnly is reached although
  // it overrides OnTriggerExit and not the hook named here: having some contact hook is enough to
  // be included. The other two classes have none and are passed over.
  runtime->ForEachComponent(o, "OnCollisionStay", [&](Component& c) { reached.push_back(&c); });
  EXPECT_EQ(reached, (std::vector<Component*>{trigger, child}));
}

TEST_F(RuntimeTest, TagLookupsFollowCreationOrderAndSkipInactive) {
  auto& a = runtime->CreateObject("a");
  a.SetTag("PlayerTeam1");
  auto& b = runtime->CreateObject("b");
  b.SetTag("OponentTeam");
  auto& c = runtime->CreateObject("c");
  c.SetTag("PlayerTeam1");
  auto& d = runtime->CreateObject("d");
  d.SetTag("PlayerTeam1");
  // The tag was set while the object was active, and it is deactivated only now, so the lookup has
  // to check activity when it is asked.
  d.SetActive(false);
  auto found = runtime->FindGameObjectsWithTag("PlayerTeam1");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], &a);
  EXPECT_EQ(found[1], &c);
  EXPECT_EQ(runtime->FindWithTag("OponentTeam"), &b);
  EXPECT_EQ(runtime->FindWithTag("Nobody"), nullptr);
  EXPECT_EQ(runtime->FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(RuntimeTest, ChildPathLookup) {
  auto& card = runtime->CreateObject("Card");
  auto& mask = runtime->CreateObject("IconMask", &card.transform());
  auto& icon = runtime->CreateObject("Icon", &mask.transform());
  // Unlike the lookup by tag, a path lookup also finds inactive objects.
  icon.SetActive(false);
  EXPECT_EQ(card.transform().Find("IconMask/Icon"), &icon.transform());
  EXPECT_EQ(card.transform().Find("IconMask"), &mask.transform());
  EXPECT_EQ(card.transform().Find("IconMask/Nope"), nullptr);
  EXPECT_EQ(card.transform().Find("Icon"), nullptr) << "paths start at direct children";
}

TEST_F(RuntimeTest, SceneLoadIsAppliedAtEndOfFrameAndKeepsPersistentObjects) {
  static int builds = 0;
  // A static keeps its value if the test is run again in the same process, so the count starts
  // over here.
  builds = 0;
  Runtime::RegisterScene("TestSceneA", [](Runtime& rt) {
    ++builds;
    rt.CreateObject("inA").AddComponent<Recorder>("InA");
  });
  Runtime::RegisterScene("TestSceneB", [](Runtime& rt) { rt.CreateObject("inB"); });
  // Called between frames, the load takes effect at once: the next line already sees the new
  // scene. Only a load asked for inside a frame waits for its end.
  runtime->LoadScene("TestSceneA");
  EXPECT_EQ(runtime->activeScene(), "TestSceneA");
  auto& keeper = runtime->CreateObject("services");
  keeper.DontDestroyOnLoad();
  struct Loader : Component {
    bool sawOld = false;
    void Update() override {
      runtime().LoadScene("TestSceneB");
      sawOld = runtime().Find("inA") != nullptr;
    }
  };
  auto& loader = runtime->CreateObject("loader").AddComponent<Loader>();
  Ref<Loader> loaderRef(&loader);
  Frames(1);
  EXPECT_EQ(runtime->activeScene(), "TestSceneB");
  EXPECT_NE(runtime->Find("inB"), nullptr);
  EXPECT_EQ(runtime->Find("inA"), nullptr);
  EXPECT_NE(runtime->Find("services"), nullptr);
  // The loader was made in TestSceneA without DontDestroyOnLoad, so it goes away with the scene it
  // replaced, while "services" stays.
  EXPECT_FALSE(loaderRef);
  runtime->LoadScene("TestSceneA");
  runtime->ReloadScene();
  // TestSceneA is built by the first load, by the load after TestSceneB and by the reload, which
  // runs the builder again although the scene is already active.
  EXPECT_EQ(builds, 3);
}

TEST_F(RuntimeTest, UnknownSceneIsAnError) {
  ExpectErrors();
  runtime->LoadScene("NoSuchScene");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchScene"));
}

TEST_F(RuntimeTest, TimeScaleScalesDeltaAndZeroFreezesGameTime) {
  // Sixty frames of half a sixtieth make 0.5 s. Sixty more at scale 0.5 add 60 x 1/60 x 0.5 = 0.5
  // s, which gives 1.0. At scale 0 nothing is added, yet frames are still counted.
  runtime->RunFrames(60, 0.5f / 60.0f);
  EXPECT_NEAR(Time::time(), 0.5, 1e-5);
  Time::SetTimeScale(0.5f);
  Frames(60);
  EXPECT_NEAR(Time::time(), 1.0, 1e-5);
  Time::SetTimeScale(0);
  Frames(60);
  EXPECT_NEAR(Time::time(), 1.0, 1e-5);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_EQ(Time::frameCount(), 150u) << "thirty steps in the sixty half frames, then one a frame";
}

// Keeps each delta and not their sum, so a step of the wrong length cannot be hidden by another
// that makes up for it.
struct StepRecorder : Component {
  std::vector<float> updates;  // deltaTime seen by each Update
  int guiPasses = 0;
  void Update() override { updates.push_back(Time::deltaTime()); }
  void OnGUI() override { ++guiPasses; }
};
// Counts the two rates that differ from the game's steps: physics steps and renders.
struct PhysicsCounter : System {
  using System::System;
  int steps = 0;
  int renders = 0;
  void FixedStep(float) override { ++steps; }
  void Render() override { ++renders; }
};

TEST_F(RuntimeTest, EveryDisplayRateRunsTheSameSixtiethSteps) {
  // One second of display frames at each rate: sixty whole steps of 1/60 s, each a full game frame (Update and
  // both GUI passes), fifty physics steps, and one render per display frame.
  for (const int hz : {144, 120, 90, 60, 30, 20}) {
    // The old runtime is dropped first. The assignment alone would build the new one while the old
    // still existed, and Time is read through static calls that belong to neither object.
    runtime.reset();
    runtime = std::make_unique<Runtime>(RuntimeConfig{});
    auto& r = runtime->CreateObject("R").AddComponent<StepRecorder>();
    auto& physics = runtime->Get<PhysicsCounter>();
    const float frame = 1.0f / static_cast<float>(hz);
    int steps = 0;
    // The integer division rounds down to the whole sixtieths reached so far. At 144 Hz, frame 2
    // gives 120 / 144 = 0 and frame 3 gives 180 / 144 = 1; at 20 Hz the first frame already runs 3
    // steps.
    for (int k = 1; k <= hz; ++k) {
      steps += runtime->Frame(frame);
      // A step runs as soon as a whole sixtieth has built up, never before.
      ASSERT_EQ(steps, k * 60 / hz) << hz << " Hz, display frame " << k;
    }
    EXPECT_EQ(r.updates.size(), 60u) << hz;
    // Compared exactly: every step gets the same fixed length, whatever the display frame was.
    for (float dt : r.updates) ASSERT_EQ(dt, 1.0f / 60.0f) << hz;
    EXPECT_EQ(r.guiPasses, 120) << hz << " Hz: layout and repaint in every step";
    EXPECT_EQ(Time::frameCount(), 60u) << hz << " Hz: the game's frames are the steps";
    EXPECT_NEAR(Time::time(), 1.0, 1e-5) << hz;
    EXPECT_EQ(physics.steps, 50) << hz;
    EXPECT_EQ(physics.renders, hz) << hz;
  }
}

TEST_F(RuntimeTest, PausedStepsCarryNoGameTimeAndAStallIsClampedWithoutDebt) {
  auto& r = runtime->CreateObject("R").AddComponent<StepRecorder>();
  auto& physics = runtime->Get<PhysicsCounter>();
  int fired = 0;
  // Due after three steps of running time. The paused frame below runs fifteen, so the timer would
  // have fired if it counted steps or real time.
  r.Invoke("tick", 0.05f, [&] { ++fired; });

  // Paused, the steps go on (the UI and the input still run in them) but game time, physics and timers stand.
  Time::SetTimeScale(0);
  // A quarter second holds 0.25 x 60 = 15 steps, and each makes two GUI passes, hence the 30
  // below.
  EXPECT_EQ(runtime->Frame(0.25f), 15);
  EXPECT_EQ(Time::time(), 0.0);
  EXPECT_EQ(physics.steps, 0);
  EXPECT_EQ(fired, 0);
  for (float dt : r.updates) EXPECT_EQ(dt, 0.0f);
  EXPECT_EQ(r.guiPasses, 30);
  Time::SetTimeScale(1);

  struct Case {
    float frame;
    int cap;
    int steps;  // in that frame; the next frame of 1/60 s then runs exactly one
  };
  const Case cases[] = {
      {3.0f, 15, 15},            // a stall counts as the clamped quarter second
      {0.25f, 4, 4},             // the cap drops the rest instead of owing it to the next frame
      {-1.0f, 15, 0},            {std::nanf(""), 15, 0},
      {1.0f / 120.0f, 15, 0},    // half a step waits for the next frame
  };
  for (const Case& c : cases) {
    runtime.reset();
    runtime = std::make_unique<Runtime>(RuntimeConfig{});
    runtime->SetMaxStepsPerFrame(c.cap);
    EXPECT_EQ(runtime->Frame(c.frame), c.steps) << c.frame;
    EXPECT_NEAR(Time::time(), c.steps / 60.0, 1e-6) << c.frame;
    // Shows that no time is owed. After the capped frame the eleven dropped steps do not come
    // back, and a negative or NaN frame leaves nothing behind. After the half step, 0.5 + 1 = 1.5
    // steps are due: one runs and half remains.
    EXPECT_EQ(runtime->Frame(1.0f / 60.0f), 1) << c.frame;
  }
}

TEST(RandomTest, SeededRangesAreReproducibleAndBounded) {
  // "a" and "b" share a seed and must give equal values as long as both are asked the same things
  // in the same order; "c" has another seed and should drift from them.
  Rng a(42), b(42), c(7);
  bool differs = false;
  int lowHits = 0;
  for (int i = 0; i < 2000; ++i) {
    const int ia = a.Range(0, 3);
    EXPECT_EQ(ia, b.Range(0, 3));
    EXPECT_GE(ia, 0);
    EXPECT_LT(ia, 3) << "integer ranges exclude the top";
    // About 2000 / 3 = 667 zeros are expected, so the limit of 500 below leaves room for chance
    // while catching a generator that hardly ever gives the lowest value.
    lowHits += ia == 0;
    const float fa = a.Range(-1.0f, 1.0f);
    EXPECT_EQ(fa, b.Range(-1.0f, 1.0f));
    EXPECT_GE(fa, -1.0f);
    EXPECT_LE(fa, 1.0f);
    differs |= c.Range(0, 1000) != a.Range(0, 1000);
    // Draws a value only to keep "b" level with "a", which was asked once more on the line above.
    // Without it the comparisons at the top of the loop would fail from the second round on.
    b.Range(0, 1000);
  }
  EXPECT_TRUE(differs);
  EXPECT_GT(lowHits, 500);
  // An empty range gives its lower bound.
  EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
