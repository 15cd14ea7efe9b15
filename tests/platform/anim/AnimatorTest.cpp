/*
 * Runs an Animator inside a real Runtime, frame by frame, and checks which clip plays, how far it
 * has got and which events were heard. The playback cases share a fixture that puts an Animator
 * with the kController JSON and a Listener on one object: a case sets things up with Play, SetBool
 * or SetTrigger, lets time pass with Frames, then reads the result through Clip and Time. Order
 * matters there, because Play acts at once while parameters are only looked at in the animator's
 * next step. The cases at the end turn to controller files: malformed, oversized, missing, cached
 * and shipped ones.
 */
#include "platform/anim/Animator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Runtime.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace {

using eng::Animator;
using eng::AnimatorController;
using eng::AnimatorControllerError;

// A small player-like controller: a loop, clips that chain, a trigger and a bool.
constexpr const char* kController = R"({
  "default": "repose",
  "parameters": { "Shoot": "trigger", "HasBall": "bool", "Tired": "bool" },
  "states": {
    "repose":   { "length": 1.0, "loop": true,
                  "events": [ { "time": 0.5, "name": "Step" }, { "time": 1.0, "name": "Loop" } ] },
    "run":      { "length": 0.5, "loop": true },
    "run_ball": { "length": 0.5, "loop": true },
    "start":    { "length": 0.3, "next": "run" },
    "pass":     { "length": 0.5, "next": "repose",
                  "events": [ { "time": 0.5, "name": "PassEnd" }, { "time": 0.2, "name": "Kick" } ] },
    "shoot":    { "length": 0.6, "next": "repose" },
    "fall":     { "length": 0.4 }
  },
  "transitions": [
    { "from": "any", "to": "shoot", "trigger": "Shoot" },
    { "from": "run", "to": "run_ball", "bool": "HasBall", "immediate": false },
    { "from": "run_ball", "to": "run", "bool": "HasBall", "value": false, "immediate": false },
    { "from": "any", "to": "fall", "bool": "Tired" }
  ]
})";

/// Counts the events it hears, by name.
class Listener : public eng::Component {
 public:
  // Kept in the order the events fired and with repeats, so a case can check sequence as well as
  // number.
  std::vector<std::string> heard;
  void Listen(Animator& a, const char* name) {
    // Passing *this as the owner ties the callback to this component's life, which the destruction
    // cases rely on. The lambda keeps the pointer and not the text, so the name must outlive the
    // registration; string literals do.
    a.RegisterEvent(name, *this, [this, name] { heard.push_back(name); });
  }
  int Count(std::string_view name) const {
    int n = 0;
    // The comparison binds tighter than the +=, so each match adds 1 and each mismatch 0.
    for (const auto& h : heard) n += h == name;
    return n;
  }
};

// Each case gets a fresh runtime, object, animator and listener, with the default state repose
// already playing when its body starts.
class AnimatorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Whole frames as given, however long: these cases step the clock coarsely on purpose.
    runtime.reset();
    // The reset above comes first because make_unique would otherwise build the new runtime while
    // the old one was still alive.
    runtime = std::make_unique<eng::Runtime>(eng::RuntimeConfig{.logicStep = 0.0f});
    object = &runtime->CreateObject("Player 7");
    animator = &object->AddComponent<Animator>();
    // The second argument is only the name that error messages carry; the JSON comes from the
    // string, so no such file has to exist.
    animator->SetController(AnimatorController::Parse(kController, "test/player.json"));
    listener = &object->AddComponent<Listener>();
  }

  // Returns a marker when no clip plays, which avoids indexing an empty list and gives a readable
  // mismatch when a case fails.
  std::string Clip() const {
    const auto& clips = animator->GetCurrentAnimatorClipInfo(0);
    return clips.empty() ? std::string("<none>") : clips[0].name;
  }
  // Seconds into the current state, not a fraction of its length; the normalizedTime checks cover
  // the fraction.
  float Time() const { return animator->GetCurrentAnimatorStateInfo().time; }

  // Plain pointers to what the runtime made in SetUp. Nothing here deletes them, and they must not
  // be used once the runtime is gone.
  eng::SceneObject* object = nullptr;
  Animator* animator = nullptr;
  Listener* listener = nullptr;
};

TEST_F(AnimatorTest, ClipThatEndsMovesToItsNextStateCarryingTheOvershootAndFiresItsEventsOnce) {
  listener->Listen(*animator, "PassEnd");
  listener->Listen(*animator, "Kick");
  animator->Play("pass");
  Frames(2, 0.2f);  // 0.4 s: Kick (0.2) fired, the end not yet
  EXPECT_EQ(Clip(), "pass");
  // The JSON lists PassEnd before Kick, yet Kick comes first: an event's time decides when it
  // fires, not its place in the list.
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"Kick"}));
  Frames(1, 0.2f);  // 0.6 s: the clip ends at 0.5 and repose has played 0.1 s of this step
  EXPECT_EQ(Clip(), "repose");
  EXPECT_NEAR(Time(), 0.1f, 1e-4f);
  EXPECT_EQ(listener->Count("PassEnd"), 1);
  // Three more seconds in repose. An event of the finished clip that was still pending, or fired
  // twice, would raise the counts below.
  Frames(30, 0.1f);
  EXPECT_EQ(listener->Count("PassEnd"), 1);
  EXPECT_EQ(listener->Count("Kick"), 1);
}

TEST_F(AnimatorTest, ClipEndingExactlyOnAFrameEndsOnThatFrame) {
  listener->Listen(*animator, "PassEnd");
  animator->Play("pass");
  Frames(30);  // 0.5 s in sixtieths: the float sum must not leave the clip a hair short
  EXPECT_EQ(Clip(), "repose");
  // PassEnd sits at 0.5, the very end of the clip, so the step that leaves the clip has to fire it
  // before moving on.
  EXPECT_EQ(listener->Count("PassEnd"), 1);
}

TEST_F(AnimatorTest, ChainOfShortClipsIsFollowedWithinOneLongStep) {
  animator->Play("start");
  Frames(1, 0.25f);  // start (0.3) is not over
  EXPECT_EQ(Clip(), "start");
  Frames(1, 0.25f);  // ends at 0.3: run has played 0.2 s
  EXPECT_EQ(Clip(), "run");
  // Two steps make 0.5 s, less the 0.3 s of start. The 0.2 s left is under run's 0.5 s length, so
  // no loop of run is involved.
  EXPECT_NEAR(Time(), 0.2f, 1e-4f);
}

TEST_F(AnimatorTest, LoopingClipFiresEachEventOncePerLoopIncludingTheOneAtItsEnd) {
  listener->Listen(*animator, "Step");
  listener->Listen(*animator, "Loop");
  // Step falls due at 0.5, 1.5 and 2.5 s, Loop at 1, 2 and 3 s. The third Loop lands on the last
  // of the 180 frames, so a float sum slightly short of 3 s must still count as the end.
  Frames(180);  // 3 s of a 1 s loop
  EXPECT_EQ(listener->Count("Step"), 3);
  EXPECT_EQ(listener->Count("Loop"), 3);
  EXPECT_EQ(Clip(), "repose");
  const auto info = animator->GetCurrentAnimatorStateInfo();
  EXPECT_TRUE(info.loop);
  // The state info counts finished loops, giving 3.0 after three passes, while the animator's own
  // normalizedTime below starts again from 0 with each pass.
  EXPECT_NEAR(info.normalizedTime, 3.0f, 1e-3f);
  EXPECT_LT(animator->normalizedTime(), 0.01f);
}

TEST_F(AnimatorTest, PlayTakesEffectAtOnceAndAtTheGivenNormalizedTime) {
  // No Frames call before the checks: the switch has to be visible straight away through every
  // accessor, not after the next step.
  animator->Play("pass");
  EXPECT_EQ(Clip(), "pass");
  EXPECT_EQ(animator->GetCurrentAnimatorClipInfo()[0].length, 0.5f);
  EXPECT_EQ(animator->currentStateName(), "pass");
  EXPECT_EQ(animator->pose(), "pass");
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("pass"));
  EXPECT_EQ(Time(), 0.0f);

  // The third argument is a fraction of the clip, not seconds: 0.5 of shoot's 0.6 s puts the time
  // at 0.3 s.
  animator->Play("shoot", 0, 0.5f);
  EXPECT_EQ(Clip(), "shoot");
  EXPECT_NEAR(Time(), 0.3f, 1e-6f);
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-6f);
  // 0.3 + 0.2 = 0.5 s, still short of shoot's end at 0.6, so the clip is the same one for the two
  // Play calls that follow.
  Frames(1, 0.2f);
  EXPECT_NEAR(Time(), 0.5f, 1e-5f);

  // Asking again for the state that plays goes on with it; an explicit start restarts it.
  animator->Play("shoot");
  EXPECT_NEAR(Time(), 0.5f, 1e-5f);
  // Start time 0 equals the beginning of the clip, yet it differs from leaving the argument out:
  // given explicitly it rewinds, left out it keeps the 0.5 s already played.
  animator->Play("shoot", 0, 0);
  EXPECT_EQ(Time(), 0.0f);
}

TEST_F(AnimatorTest, RunCycleRequestedEveryFrameKeepsCycling) {
  struct Runner : eng::Component {
    // Game code may ask for the same state in each Update. This works only because Play without a
    // start time leaves a state that is already playing alone.
    void Update() override { GetComponent<Animator>()->Play("run"); }
  };
  object->AddComponent<Runner>();
  Frames(1, 0.2f);
  Frames(1, 0.2f);
  EXPECT_EQ(Clip(), "run");
  // Restarting in each frame would leave 0.2 / 0.5 = 0.4 here. Getting 0.8 also needs the first
  // frame's full 0.2 s to count for run, so Update has to come before the animator's step within a
  // frame.
  EXPECT_NEAR(animator->normalizedTime(), 0.8f, 1e-4f);  // 0.4 s into a 0.5 s cycle
}

TEST_F(AnimatorTest, UnknownStateWarnsOnceAndTheCurrentStateKeepsPlaying) {
  animator->Play("pass");
  Frames(1, 0.1f);
  animator->Play("dance");
  animator->Play("dance");
  EXPECT_EQ(Clip(), "pass");
  // The refused Play calls changed neither the state nor its time: pass is still at the 0.1 s it
  // had reached.
  EXPECT_NEAR(Time(), 0.1f, 1e-5f);
  // Two requests for the same unknown name give one warning, so code that asks in every frame
  // doesn't flood the log.
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1) << log.Text(eng::LogLevel::Warning);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "dance"));
  EXPECT_FALSE(animator->HasState("dance"));
  EXPECT_TRUE(animator->HasState("pass"));
}

TEST_F(AnimatorTest, NothingPlaysWithoutAControllerOrWithoutADefaultState) {
  auto& bare = runtime->CreateObject("Bare").AddComponent<Animator>();
  EXPECT_TRUE(bare.GetCurrentAnimatorClipInfo(0).empty());
  // Without a state the info is still returned, with an empty name, so callers need no check
  // before reading it.
  EXPECT_EQ(bare.GetCurrentAnimatorStateInfo().name, "");
  EXPECT_EQ(bare.pose(), "");
  bare.Play("run");  // no controller: warned, still nothing
  EXPECT_TRUE(bare.GetCurrentAnimatorClipInfo(0).empty());

  auto& idle = runtime->CreateObject("Idle").AddComponent<Animator>();
  // This controller has a state but no "default" member. That parses, and the animator stays idle
  // until the first Play.
  idle.SetController(AnimatorController::Parse(R"({"states": {"wave": {"length": 1}}})", "idle.json"));
  Frames(10);
  EXPECT_TRUE(idle.GetCurrentAnimatorClipInfo(0).empty());
  EXPECT_FALSE(idle.isPlaying());
  idle.Play("wave");
  // An ASSERT, because the checks after it make sense only if wave really started.
  ASSERT_EQ(idle.GetCurrentAnimatorClipInfo(0).size(), 1u);
  EXPECT_TRUE(idle.GetCurrentAnimatorClipInfo(1).empty());  // only layer 0 plays

  // A clip without a next state holds its last frame and stays the current clip.
  Frames(120);
  EXPECT_EQ(idle.currentStateName(), "wave");
  // Two seconds have passed on a 1 s clip. The fraction stops at 1.0 and neither grows further nor
  // wraps to 0, as a looping clip's would.
  EXPECT_FLOAT_EQ(idle.normalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, TriggerTransitionIsTakenOnTheNextStepAndConsumesTheTrigger) {
  animator->SetTrigger("Shoot");
  EXPECT_EQ(Clip(), "repose");  // transitions wait for the animator's step
  Frames(1, 0.1f);
  EXPECT_EQ(Clip(), "shoot");
  // The transition is taken at the start of the step, so the whole 0.1 s is spent on shoot and
  // none on repose.
  EXPECT_NEAR(Time(), 0.1f, 1e-5f);
  // One more second brings the total to 1.1 s: shoot ended at 0.6 and repose has played 0.5 s. A
  // trigger still set would have sent the "any" transition back into shoot.
  Frames(10, 0.1f);  // 0.6 s clip ended: back to repose, not into shoot again
  EXPECT_EQ(Clip(), "repose");

  // Set and reset with no step between them: the animator never sees the trigger, so nothing is
  // left for the next step to take.
  animator->SetTrigger("Shoot");
  animator->ResetTrigger("Shoot");
  Frames(1, 0.1f);
  EXPECT_EQ(Clip(), "repose");
}

TEST_F(AnimatorTest, BoolTransitionsImmediateAndAtTheClipEnd) {
  animator->Play("run");
  animator->SetBool("HasBall", true);
  EXPECT_TRUE(animator->GetBool("HasBall"));
  Frames(1, 0.2f);
  EXPECT_EQ(Clip(), "run");  // waits for the end of the run cycle
  // The steps reach 0.4 and then 0.6 s. The run cycle ends at 0.5, where the waiting transition is
  // taken, and 0.1 s is left over for run_ball.
  Frames(2, 0.2f);           // the cycle ends at 0.5 and run_ball carries the rest
  EXPECT_EQ(Clip(), "run_ball");
  EXPECT_NEAR(Time(), 0.1f, 1e-4f);
  // Two more seconds bring run_ball to 2.1 s, 0.1 s into its fifth cycle. Its own way out needs
  // HasBall to be false, so the loop ends don't leave it.
  Frames(10, 0.2f);  // the bool still holds: run_ball keeps looping
  EXPECT_EQ(Clip(), "run_ball");
  animator->SetBool("HasBall", false);
  // From 0.1 s into the cycle, three steps reach 0.7: the cycle ends at 0.5 and run carries on
  // with the other 0.2 s.
  Frames(3, 0.2f);
  EXPECT_EQ(Clip(), "run");

  // An "any" transition on a bool enters once and does not restart the state while the bool holds.
  animator->SetBool("Tired", true);
  // This transition has no "immediate" member and is taken in the middle of run's cycle, so
  // leaving the member out means immediate.
  Frames(1, 0.1f);
  EXPECT_EQ(Clip(), "fall");
  Frames(2, 0.1f);
  // 0.1 s from the entering step plus two more. Entering fall again in each step while Tired holds
  // would keep the time at 0.1.
  EXPECT_NEAR(Time(), 0.3f, 1e-4f);
  // A name that is not among the parameters reads as false and doesn't throw.
  EXPECT_FALSE(animator->GetBool("Nope"));
}

// A step in the middle of a clip looks for the immediate transitions that can leave its state, and only there.
TEST_F(AnimatorTest, MidClipStepsTakeTheImmediateTransitionsOfTheirStateOnly) {
  animator->SetController(AnimatorController::Parse(R"({
    "default": "idle",
    "parameters": { "Go": "bool" },
    "states": { "idle":   { "length": 1.0, "loop": true },
                "walk":   { "length": 1.0, "loop": true },
                "sprint": { "length": 1.0, "loop": true } },
    "transitions": [ { "from": "walk", "to": "sprint", "bool": "Go" } ]
  })", "test/walker.json"));
  // Go is true from here on, so only the state that plays decides whether the one transition, walk
  // to sprint, can be taken.
  animator->SetBool("Go", true);
  Frames(2, 0.1f);
  EXPECT_EQ(Clip(), "idle") << "no transition leaves idle";
  EXPECT_NEAR(Time(), 0.2f, 1e-5f);
  animator->Play("walk");
  // The condition is already met when walk starts. The next step leaves walk before any time is
  // spent on it, so sprint gets the full 0.1 s.
  Frames(1, 0.1f);
  EXPECT_EQ(Clip(), "sprint") << "taken at the next step, mid-clip";
  EXPECT_NEAR(Time(), 0.1f, 1e-5f);
  Frames(1, 0.1f);
  // Still sprint, now at 0.2: the transition starts from walk only, so Go being true doesn't enter
  // sprint again.
  EXPECT_NEAR(Time(), 0.2f, 1e-5f);
}

TEST_F(AnimatorTest, EventThatPlaysAnotherStateWinsOverTheClipsNextState) {
  // The callback calls back into the animator while it is in the middle of its step, so after
  // firing events the step has to notice that the state has changed.
  animator->RegisterEvent("PassEnd", *listener, [this] { animator->Play("shoot"); });
  animator->Play("pass");
  // 0.6 s in all: PassEnd fires at 0.5 and plays shoot. The 0.1 s left over is dropped, whereas a
  // move to the clip's own next state carries it along.
  Frames(3, 0.2f);
  EXPECT_EQ(Clip(), "shoot");
  EXPECT_EQ(Time(), 0.0f);  // the rest of the step is not spent on the new state
}

TEST_F(AnimatorTest, EventsOfADestroyedComponentAreNeverCalled) {
  auto& doomed = object->AddComponent<Listener>();
  doomed.Listen(*animator, "Step");
  listener->Listen(*animator, "Step");
  eng::Destroy(doomed);  // pending until the end of the frame: its event in this frame is not called either
  // One second of repose holds a single Step at 0.5, so the count of 1 comes from the surviving
  // listener alone.
  Frames(60);
  EXPECT_EQ(listener->Count("Step"), 1);
  Frames(60);
  EXPECT_EQ(listener->Count("Step"), 2);

  // An object destroyed with its listener: nothing is called on it.
  auto& other = runtime->CreateObject("Other");
  auto& otherAnimator = other.AddComponent<Animator>();
  otherAnimator.SetController(AnimatorController::Parse(kController, "test/player.json"));
  // A local counter, because the listener is destroyed with its object and its heard list could no
  // longer be read afterwards.
  int calls = 0;
  auto& owner = other.AddComponent<Listener>();
  otherAnimator.RegisterEvent("Step", owner, [&calls] { ++calls; });
  eng::Destroy(other);
  Frames(60);
  EXPECT_EQ(calls, 0);
}

TEST_F(AnimatorTest, EventExceptionIsLoggedWithTheObjectNameAndOtherListenersStillRun) {
  ExpectErrors();
  // Registered before the well-behaved listener, so that a dispatch going in that order meets the
  // exception first and has to carry on past it.
  animator->RegisterEvent("Step", *listener, [] { throw std::runtime_error("boom"); });
  listener->Listen(*animator, "Step");
  // 31 frames make about 0.517 s, just past Step at 0.5 and far from the next one at 1.5.
  Frames(31);
  EXPECT_EQ(listener->Count("Step"), 1);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Player 7"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "boom"));
}

TEST_F(AnimatorTest, FrozenAtTimeScaleZeroAndOnDisabledOrInactiveObjects) {
  listener->Listen(*animator, "PassEnd");
  animator->Play("pass");
  // Set while pass plays, so a transition is waiting through the whole freeze and would show if
  // steps of zero length still looked for one.
  animator->SetTrigger("Shoot");
  eng::Time::SetTimeScale(0);
  Frames(120);
  EXPECT_EQ(Clip(), "pass");  // not even the trigger's transition is taken
  EXPECT_EQ(Time(), 0.0f);
  eng::Time::SetTimeScale(1);
  // Must come before the clock matters again: the waiting trigger would switch to shoot, and
  // PassEnd would never be heard.
  animator->ResetTrigger("Shoot");

  animator->SetEnabled(false);
  Frames(60);
  EXPECT_EQ(Time(), 0.0f);
  // Enabled again before the object is made inactive, so each of the two ways to stop the animator
  // is tested by itself.
  animator->SetEnabled(true);
  object->SetActive(false);
  Frames(60);
  EXPECT_EQ(Time(), 0.0f);
  object->SetActive(true);
  // 0.6 s of real playback from an untouched 0: pass ends at 0.5 and fires PassEnd once, so none
  // of the frozen frames were made up for.
  Frames(6, 0.1f);
  EXPECT_EQ(Clip(), "repose");
  EXPECT_EQ(listener->Count("PassEnd"), 1);
}

TEST_F(AnimatorTest, SpeedScalesPlayback) {
  animator->SetSpeed(2);
  animator->Play("pass");
  Frames(1, 0.2f);
  // 0.2 s of frame time at speed 2 is 0.4 s of clip time, still inside pass's 0.5 s.
  EXPECT_NEAR(Time(), 0.4f, 1e-5f);
  animator->SetSpeed(0);
  Frames(10, 0.2f);
  EXPECT_NEAR(Time(), 0.4f, 1e-5f);
}

// Steps in a state without events or mid-clip transitions take a short cut that keeps the state's rate and
// length; each change of the state, the speed or the controller must reach it before the next step.
TEST_F(AnimatorTest, TheShortStepFollowsEveryChangeOfStateSpeedAndController) {
  constexpr const char* kPlain = R"({
    "default": "walk",
    "states": {
      "walk": { "length": 1.0, "loop": true },
      "jog":  { "length": 0.5, "loop": true },
      "kick": { "length": 0.4, "next": "walk", "events": [ { "time": 0.1, "name": "Hit" } ] },
      "stop": { "length": 0.2 }
    }
  })";
  constexpr const char* kFaster = R"({
    "default": "walk",
    "states": { "walk": { "length": 0.15, "loop": true } }
  })";
  // Parsed once and shared by all rounds; SetController takes the same object again in each.
  const auto plain = AnimatorController::Parse(kPlain, "test/plain.json");
  const auto faster = AnimatorController::Parse(kFaster, "test/faster.json");
  struct Case {
    const char* name;
    // A std::function and not a plain function pointer, because one case captures the faster
    // controller.
    std::function<void(Animator&)> change;
    float frame;               // the step after the change (at most the longest frame, a quarter second)
    const char* clip;          // then playing
    float position;            // in the current pass of the clip, 0..1
    std::vector<std::string> heard;
  };
  // Each round starts at 0.1 s in walk. Speed 3 adds 0.3, giving 0.4. jog starts at 0.8 × 0.5 =
  // 0.4 s, reaches 0.6 and wraps to 0.1 s, which is 0.2 of its length. kick gets 0.2 of 0.4 s and
  // passes Hit at 0.1. The other controller starts its own walk from 0: 0.2 s on a 0.15 s loop
  // leaves 0.05, a third. A rate or length kept from before the change would miss these values.
  const Case cases[] = {
      {"faster", [](Animator& a) { a.SetSpeed(3); }, 0.1f, "walk", 0.4f, {}},
      {"stopped", [](Animator& a) { a.SetSpeed(0); }, 0.1f, "walk", 0.1f, {}},
      {"a shorter clip", [](Animator& a) { a.Play("jog", 0, 0.8f); }, 0.2f, "jog", 0.2f, {}},
      {"a clip with events", [](Animator& a) { a.Play("kick"); }, 0.2f, "kick", 0.5f, {"Hit"}},
      {"a clip held at its end", [](Animator& a) { a.Play("stop", 0, 1.0f); }, 0.1f, "stop", 1.0f, {}},
      {"another controller", [&](Animator& a) { a.SetController(faster); }, 0.2f, "walk", 1.0f / 3.0f, {}},
      {"no controller", [](Animator& a) { a.SetController(std::shared_ptr<const AnimatorController>()); }, 0.1f, "<none>", 0.0f, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    animator->SetSpeed(1);
    // Setting the controller the animator already has must restart it at the default state.
    // Otherwise the second round would begin at the 0.4 that the first left behind and fail the
    // check for 0.1.
    animator->SetController(plain);
    listener->heard.clear();
    listener->Listen(*animator, "Hit");
    Frames(1, 0.1f);  // a short step in walk
    ASSERT_NEAR(animator->normalizedTime(), 0.1f, 1e-5f);
    k.change(*animator);
    Frames(1, k.frame);
    EXPECT_EQ(Clip(), k.clip);
    EXPECT_NEAR(animator->normalizedTime(), k.position, 1e-4f);
    EXPECT_EQ(listener->heard, k.heard);
    // Each round registers again, so without this the fourth case could hear Hit once for every
    // registration still in place.
    animator->UnregisterEvents(*listener);
  }
}

// ---------------------------------------------------------------------------------------------- assets

struct BadController {
  const char* text;
  // Line and column count from 1; a text with no content at all reports 1, 1.
  int line;
  int column;
  // Only a part of the message, looked for anywhere in it; the file and position are checked
  // separately.
  const char* problem;
  // googletest finds this overload by argument type and prints the parameter as, say, 3:25 instead
  // of dumping its bytes.
  friend void PrintTo(const BadController& b, std::ostream* os) { *os << b.line << ':' << b.column; }
};

// Needs no runtime: parsing works on a string alone.
class AnimatorControllerErrors : public testing::TestWithParam<BadController> {};

TEST_P(AnimatorControllerErrors, NameTheFileAndWhereTheFaultIs) {
  const BadController& bad = GetParam();
  try {
    AnimatorController::Parse(bad.text, "anim/bad.json");
    FAIL() << "accepted: " << bad.text;
  } catch (const AnimatorControllerError& e) {
    EXPECT_EQ(e.file(), "anim/bad.json");
    EXPECT_EQ(e.line(), bad.line) << e.what();
    EXPECT_EQ(e.column(), bad.column) << e.what();
    EXPECT_NE(std::string(e.what()).find(bad.problem), std::string::npos) << e.what();
    const std::string place = "anim/bad.json: line " + std::to_string(bad.line) + ", column " + std::to_string(bad.column);
    // rfind with start position 0 can match only at the very beginning, so this tests that the
    // message starts with the place.
    EXPECT_EQ(std::string(e.what()).rfind(place, 0), 0u) << e.what();
  }
}

// The position points at whatever is at fault. A wrong value is marked where it starts: the 0 in
// the second case is character 29. A missing member is marked at the brace of its object, 18, an
// unknown or duplicate one at its key. The trailing comma in the first case shows only at the
// closing brace after it, 25.
INSTANTIATE_TEST_SUITE_P(
    Animator, AnimatorControllerErrors,
    testing::Values(
        BadController{"{\n  \"states\": {\n    \"a\": { \"length\": 1, }\n  }\n}", 3, 25, "syntax error"},
        BadController{"{\"states\": {\"a\": {\"length\": 0}}}", 1, 29, "states.a.length: length must be above 0"},
        BadController{"{\"states\": {\"a\": {\"loop\": true}}}", 1, 18, "missing \"length\""},
        BadController{"{\"states\": {\"a\": {\"length\": 1,\n \"lenght\": 2}}}", 2, 2, "unknown member \"lenght\""},
        BadController{"{\"states\": {\"a\": {\"length\": 1, \"next\": \"b\"}}}", 1, 40, "states.a.next: unknown state \"b\""},
        BadController{"{\"states\": {\"a\": {\"length\": \"1\"}}}", 1, 29, "expected a number"},
        BadController{"{\"default\": \"b\", \"states\": {\"a\": {\"length\": 1}}}", 1, 13, "default: unknown state"},
        BadController{"{\"states\": {\"a\": {\"length\": 1, \"events\": [{\"time\": 2, \"name\": \"E\"}]}}}", 1, 52,
                      "event time outside the clip"},
        BadController{"{\"states\": {\"a\": {\"length\": 1}, \"a\": {\"length\": 2}}}", 1, 33, "duplicate state"},
        BadController{"{\"states\": {\"a\": {\"length\": 1}},\n \"transitions\": [{\"from\": \"any\", \"to\": \"a\", "
                      "\"trigger\": \"Go\"}]}",
                      2, 56, "no trigger parameter \"Go\""},
        BadController{"{\"parameters\": {\"Go\": \"bool\"}, \"states\": {\"a\": {\"length\": 1}},\n \"transitions\": "
                      "[{\"from\": \"a\", \"to\": \"a\"}]}",
                      2, 18, "needs one condition"},
        BadController{"{\"parameters\": {\"Go\": \"flag\"}, \"states\": {\"a\": {\"length\": 1}}}", 1, 23,
                      "expected \"trigger\" or \"bool\""},
        BadController{"[]", 1, 1, "expected a controller object"},
        BadController{"", 1, 1, "syntax error"}));

TEST(AnimatorAssets, OversizedControllersAreRefusedNamingFileAndPlace) {
  std::string states = "{\"states\": {";
  // The comma goes in front of each item except the first, because JSON allows none after the
  // last.
  for (int i = 0; i < 300; ++i) states += std::string(i ? "," : "") + "\"s" + std::to_string(i) + "\": {\"length\": 1}";
  states += "}}";
  std::string events = "{\"states\": {\"a\": {\"length\": 1, \"events\": [";
  for (int i = 0; i < 100; ++i) events += std::string(i ? "," : "") + "{\"time\": 0.5, \"name\": \"E\"}";
  events += "]}}}";
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {states, "anim/big.json: line 1, column 12: states: 300 states, more than 256"},
      {events, "anim/big.json: line 1, column 42: states.a.events: 100 events, more than 64"},
  };
  for (const auto& c : cases) {
    try {
      AnimatorController::Parse(c.text, "anim/big.json");
      ADD_FAILURE() << "accepted " << c.message;
    } catch (const AnimatorControllerError& e) {
      // The whole text is compared here. Column 12 is the brace that opens the states object and
      // 42 the bracket of the events list, so the container is named and not the first item over
      // the limit.
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  test::TempDir dir;
  const std::string huge = dir.Write("huge.json", "{}");
  // Grows the two-byte file to 64 MiB, sixteen times the 4096 KB limit, without building the
  // content in memory.
  std::filesystem::resize_file(huge, 64u << 20);
  try {
    AnimatorController::LoadFile(huge);
    FAIL() << "read a 64 MB controller";
  } catch (const AnimatorControllerError& e) {
    // The message has the path but no line or column, because the size of the file as a whole is
    // what gets refused.
    EXPECT_EQ(std::string(e.what()).rfind(huge + ": is larger than 4096 KB", 0), 0u) << e.what();
  }
}

TEST(AnimatorAssets, MissingControllerFileIsAnErrorNamingIt) {
  test::TempDir dir;
  eng::Runtime runtime;
  auto& system = runtime.Get<eng::AnimationSystem>();
  system.SetAssetsDirectory(dir.path());
  try {
    system.LoadController("anim/ghost");
    FAIL();
  } catch (const AnimatorControllerError& e) {
    // The caller leaves out the extension; the error shows the name with .json added, as it was
    // looked for on disk.
    EXPECT_NE(std::string(e.what()).find("anim/ghost.json"), std::string::npos) << e.what();
  }
  // An exception from a hook that sets a missing controller is logged, the game goes on.
  eng::LogCapture log;
  struct Setter : eng::Component {
    void Awake() override { GetComponent<Animator>()->SetController("anim/ghost"); }
  };
  auto& o = runtime.CreateObject("Keeper");
  o.AddComponent<Animator>();
  // Awake runs inside this call, since no frame is stepped before the log is read. The Animator
  // has to be added first because Awake fetches it.
  o.AddComponent<Setter>();
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Keeper"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "ghost.json"));
}

TEST(AnimatorAssets, ControllersAreParsedOncePerName) {
  test::TempDir dir;
  dir.Write("anim/x.json", R"({"default": "a", "states": {"a": {"length": 1, "loop": true}}})");
  eng::Runtime runtime;
  auto& system = runtime.Get<eng::AnimationSystem>();
  system.SetAssetsDirectory(dir.path());
  auto first = system.LoadController("anim/x");
  // The new content isn't valid JSON, so a second read would throw and not just return a different
  // controller.
  dir.Write("anim/x.json", "broken");  // not read again
  EXPECT_EQ(system.LoadController("anim/x"), first);
  auto& a = runtime.CreateObject("A").AddComponent<Animator>();
  a.SetController("anim/x");
  // Setting a controller by name on the component goes through the same cache, so it ends up with
  // the very same object.
  EXPECT_EQ(a.controller(), first.get());
  EXPECT_EQ(a.currentStateName(), "a");
}

// Every shipped controller loads, and the match's clips are long enough for what the match waits on.
TEST(AnimatorAssets, ShippedControllersLoadAndFitTheMatch) {
  // Through the game's own asset lookup.
  eng::AppPaths::SetAssetsDir(SOCCER_ASSETS_DIR);
  // A destructor puts the process-wide path back even when an ASSERT leaves the test early.
  // Declared before the runtime, it runs after the runtime is gone.
  struct ResetPaths {
    ~ResetPaths() { eng::AppPaths::Reset(); }
  } resetPaths;
  eng::Runtime runtime;
  auto& system = runtime.Get<eng::AnimationSystem>();
  EXPECT_EQ(system.assetsDirectory(), SOCCER_ASSETS_DIR);
  int loaded = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SOCCER_ASSETS_DIR) / "anim")) {
    if (entry.path().extension() != ".json") continue;
    // The stem drops .json because LoadController adds the extension itself.
    const std::string name = "anim/" + entry.path().stem().string();
    EXPECT_NO_THROW(system.LoadController(name)) << name;
    ++loaded;
  }
  // A wrong or empty folder would pass the loop without checking anything. The two expected at
  // least are the player and keeper controllers used below.
  EXPECT_GE(loaded, 2);

  struct Need {
    const char* controller;
    const char* state;
    float minLength;  // the clip must last longer than this (0: only present)
    bool mayLoop;     // the match waits for its end, so it must not loop
  };
  const Need needs[] = {
      {"anim/player", "repose", 0, true},         {"anim/player", "run", 0, true},
      {"anim/player", "run_ball", 0, true},       {"anim/player", "start", 0, false},
      {"anim/player", "start_ball", 0, false},    {"anim/player", "change_sense", 0, false},
      {"anim/player", "pass", 0.3f, false},       {"anim/player", "shoot", 0.2f, false},
      {"anim/player", "enter", 0, false},         {"anim/player", "back_loop", 0, false},
      {"anim/player", "serve_the_band", 0.5f, false}, {"anim/player", "steps_behind", 0, false},
      {"anim/player", "corner_kick", 0.5f, false},
      {"anim/keeper", "guard", 0, true},          {"anim/keeper", "run", 0, true},
      {"anim/keeper", "repose", 0, true},         {"anim/keeper", "goalkeeper_front_guard", 0, false},
      {"anim/keeper", "goalkeeper_serve_high_hand", 0.65f, false},
      {"anim/keeper", "goalkeeper_high_left", 0, false}, {"anim/keeper", "goalkeeper_high_right", 0, false},
      {"anim/keeper", "goalkeeper_low_left", 0, false},  {"anim/keeper", "goalkeeper_low_right", 0, false},
      {"anim/keeper", "steps_behind", 0, false},  {"anim/keeper", "corner_kick", 0.5f, false},
  };
  for (const Need& need : needs) {
    auto c = system.LoadController(need.controller);
    const int index = c->FindState(need.state);
    // Must stop the test here: a negative index turned into size_t would read far outside the
    // states.
    ASSERT_GE(index, 0) << need.controller << " lacks " << need.state;
    const auto& s = c->states()[static_cast<size_t>(index)];
    // Strictly longer, so with a minimum of 0 a clip passes once it has any length.
    EXPECT_GT(s.length, need.minLength) << need.state;
    // mayLoop permits looping but doesn't demand it; only the states the match waits on are held
    // to ending.
    if (!need.mayLoop) {
      EXPECT_FALSE(s.loop) << need.state << " must end";
    }
  }
  // The keeper holds the ball while lifting it for up to 5 s before the throw.
  auto keeper = system.LoadController("anim/keeper");
  const auto& lift = keeper->states()[static_cast<size_t>(keeper->FindState("goalkeeper_lifts_ball"))];
  // Either is enough: a looping clip never runs out, and one that plays once has to outlast the 5
  // s.
  EXPECT_TRUE(lift.loop || lift.length > 5.0f);
  // A dive ends by the time the keeper gets up (0.45 s).
  for (const char* dive : {"goalkeeper_high_left", "goalkeeper_high_right", "goalkeeper_low_left", "goalkeeper_low_right"})
    EXPECT_LE(keeper->states()[static_cast<size_t>(keeper->FindState(dive))].length, 0.45f) << dive;
}

}  // namespace
