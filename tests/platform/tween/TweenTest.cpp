/*
 * Checks tweens by stepping a runtime's clock by hand and comparing the target's transform with
 * values worked out from the easing curve. Fixture cases start tweens through the Tweens
 * functions, run a number of Frames, then look at the transform, the handle or counters raised by
 * callbacks. Those callbacks capture test locals by reference, so the frames that may fire them
 * have to run inside the test body. Values on the way are compared with a tolerance, while most
 * end values are compared exactly, because a finished tween must sit on its target.
 */
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/tween/TweenSystem.h"
#include "support/EngineTest.h"

namespace {

using eng::Ease;
using eng::TweenHandle;
namespace Tweens = eng::Tweens;

class TweenTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Whole frames as given, however long: these cases step the clock coarsely on purpose.
    runtime.reset();
    // The base SetUp has already built a runtime; it is released first so that two never exist at
    // once. Objects must be created after this line, as they belong to the new runtime.
    runtime = std::make_unique<eng::Runtime>(eng::RuntimeConfig{.logicStep = 0.0f});
    object = &runtime->CreateObject("Panel");
    owner = &object->AddComponent<eng::Component>();
  }
  eng::Transform& transform() { return object->transform(); }

  // Both pointers refer to things created in the current runtime and do not own them; after
  // eng::Destroy they must not be used.
  eng::SceneObject* object = nullptr;
  eng::Component* owner = nullptr;
};

TEST(TweenEase, CurvesStartAtZeroEndAtOneAndPassTheirMidpoints) {
  struct Case {
    Ease ease;
    // Expected curve value at time 0.5. OutBack's is above 1 because that curve overshoots the
    // target before settling back on it.
    float half;
  };
  for (const Case c : {Case{Ease::Linear, 0.5f}, Case{Ease::InQuad, 0.25f}, Case{Ease::OutQuad, 0.75f},
                       Case{Ease::InOutQuad, 0.5f}, Case{Ease::InOutSine, 0.5f}, Case{Ease::OutBack, 1.0877f}}) {
    EXPECT_FLOAT_EQ(eng::EaseValue(c.ease, 0), 0) << static_cast<int>(c.ease);
    EXPECT_FLOAT_EQ(eng::EaseValue(c.ease, 1), 1) << static_cast<int>(c.ease);
    EXPECT_NEAR(eng::EaseValue(c.ease, 0.5f), c.half, 1e-3f) << static_cast<int>(c.ease);
  }
  // Linear, InOutQuad and InOutSine all give 0.5 at the midpoint, so a quarter point is needed to
  // tell them apart: 2 * 0.25^2 = 0.125, where Linear would give 0.25.
  EXPECT_NEAR(eng::EaseValue(Ease::InOutQuad, 0.25f), 0.125f, 1e-6f);
}

TEST_F(TweenTest, MoveFollowsOutQuadByDefaultAndLandsExactlyOnTheTargetAtTheDuration) {
  transform().SetPosition({0, 1, 0});
  int completions = 0;
  // The path never leaves x between 0 and 10, so -1 cannot be mistaken for a position seen by the
  // callback.
  glm::vec3 seenAtCompletion{-1};
  TweenHandle h = Tweens::Move(transform(), {10, 1, -4}, 1.0f).OnComplete([&] {
    ++completions;
    seenAtCompletion = transform().position();
  });
  Frames(5, 0.1f);
  EXPECT_NEAR(transform().position().x, 7.5f, 1e-4f);  // OutQuad: 0.75 of the way at half time
  EXPECT_NEAR(transform().position().z, -3.0f, 1e-4f);
  EXPECT_TRUE(h.active());
  // Nine frames make 0.9 s, still short of the duration; the tenth must finish the tween.
  Frames(4, 0.1f);
  EXPECT_EQ(completions, 0);
  Frames(1, 0.1f);
  EXPECT_EQ(transform().position(), glm::vec3(10, 1, -4));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(seenAtCompletion, glm::vec3(10, 1, -4));  // the final value is in place before the callback
  EXPECT_FALSE(h.active());
  Frames(20, 0.1f);
  EXPECT_EQ(completions, 1);
}

// A rounded 1/60 added sixty times need not sum to exactly 1, yet the tween must end on frame 60,
// neither one early nor one late.
TEST_F(TweenTest, EndsOnTheFrameOfItsDurationInSixtiethsOfASecond) {
  int completions = 0;
  Tweens::Move(transform(), {1, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  Frames(59);
  EXPECT_EQ(completions, 0);
  Frames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(transform().position().x, 1.0f);
}

TEST_F(TweenTest, LocalMoveAndValueUseTheirEase) {
  auto& child = runtime->CreateObject("Child", &transform());
  // Moving the parent separates local from world space: the child keeps local x at 0 while its
  // world x becomes 100.
  transform().SetPosition({100, 0, 0});
  Tweens::LocalMove(child.transform(), {0, 10, 0}, 2.0f).SetEase(Ease::Linear);
  std::vector<float> values;
  Tweens::Value(*owner, 2, 4, 1.0f, [&](float v) { values.push_back(v); }).SetEase(Ease::InQuad);
  Frames(5, 0.1f);
  EXPECT_NEAR(child.transform().localPosition().y, 2.5f, 1e-4f);
  EXPECT_NEAR(child.transform().position().x, 100.0f, 1e-4f);
  // The callback runs once per frame and not at creation, so five frames give five values. The
  // tenth value is the end value itself, with no extra call for it.
  ASSERT_EQ(values.size(), 5u);
  EXPECT_NEAR(values[4], 2.5f, 1e-4f);  // 2 + 2 * 0.5^2
  Frames(5, 0.1f);
  EXPECT_EQ(values.back(), 4.0f);
  EXPECT_EQ(values.size(), 10u);
}

TEST_F(TweenTest, RotateTakesTheShortestWay) {
  transform().SetEulerAngles({0, 350, 0});
  Tweens::Rotate(transform(), {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
  Frames(1, 0.25f);
  float yaw = transform().eulerAngles().y;
  // The yaw may be reported as -5 or 355; adding 360 before the modulo makes both 355. The short
  // way is 20 degrees, a quarter of which is 5.
  EXPECT_NEAR(std::fmod(yaw + 360.0f, 360.0f), 355.0f, 0.01f);  // through 0, not back through 180
  Frames(1, 0.25f);
  yaw = transform().eulerAngles().y;
  // At half time the yaw is 0, which rounding can report as slightly above 0 or slightly below
  // 360.
  EXPECT_TRUE(yaw < 0.01f || yaw > 359.99f) << yaw;
  Frames(2, 0.25f);
  EXPECT_NEAR(transform().eulerAngles().y, 10.0f, 1e-3f);
}

TEST_F(TweenTest, ScaleFromSetsTheStartAtOnceAndReturnsToTheCurrentScale) {
  transform().SetLocalScale({2, 2, 2});
  int completions = 0;
  Tweens::ScaleFrom(transform(), {0, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  // No frame has run yet, so the start scale has to be written by the ScaleFrom call itself;
  // otherwise the object would show at full size for a moment.
  EXPECT_EQ(transform().localScale(), glm::vec3(0));
  Frames(1, 0.25f);
  EXPECT_NEAR(transform().localScale().x, 1.0f, 1e-5f);
  Frames(1, 0.25f);
  EXPECT_EQ(transform().localScale(), glm::vec3(2));
  EXPECT_EQ(completions, 1);

  Tweens::Scale(transform(), {1, 3, 1}, 1.0f);
  Frames(10, 0.1f);
  EXPECT_EQ(transform().localScale(), glm::vec3(1, 3, 1));
}

TEST_F(TweenTest, DelayPostponesTheStartAndTheStartValueIsReadWhenItStarts) {
  Tweens::Move(transform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
  Frames(4, 0.1f);
  EXPECT_EQ(transform().position().x, 0.0f);
  transform().SetPosition({4, 0, 0});  // moved before the tween starts: it starts from here
  Frames(6, 0.1f);
  // One second has passed, 0.5 of it after the delay: 4 + (10 - 4) * 0.5 = 7. A start value read
  // at creation would give 5 instead.
  EXPECT_NEAR(transform().position().x, 7.0f, 1e-4f);
  Frames(5, 0.1f);
  EXPECT_EQ(transform().position().x, 10.0f);
}

TEST_F(TweenTest, TweenOfADestroyedTargetOrOwnerIsDroppedWithoutCallingBack) {
  int completions = 0;
  int updates = 0;
  TweenHandle move = Tweens::Move(transform(), {10, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
  auto& other = runtime->CreateObject("Other");
  auto& otherOwner = other.AddComponent<eng::Component>();
  TweenHandle value = Tweens::Value(otherOwner, 0, 1, 1.0f, [&](float) { ++updates; }).OnComplete([&] { ++completions; });
  // A completion that belongs to a component on another object goes with that component.
  auto& watcher = runtime->CreateObject("Watcher");
  auto& watcherOwner = watcher.AddComponent<eng::Component>();
  auto& survivor = runtime->CreateObject("Survivor");
  // The moved transform and the callback's owner are different objects here, so losing the owner
  // must cancel the callback but not the movement.
  Tweens::Move(survivor.transform(), {1, 0, 0}, 0.5f).OnComplete(watcherOwner, [&] { ++completions; });

  Frames(2, 0.1f);
  EXPECT_EQ(updates, 2);
  eng::Destroy(*object);
  eng::Destroy(other);
  eng::Destroy(watcher);
  EXPECT_FALSE(move.active());  // pending destruction already counts
  // Two more seconds outlast all three durations, so a tween or callback that wrongly survived
  // would show up in the counters.
  Frames(20, 0.1f);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(updates, 2);
  EXPECT_FALSE(value.active());
  EXPECT_EQ(survivor.transform().position().x, 1.0f);  // the tween itself still ran
  EXPECT_EQ(runtime->Get<eng::TweenSystem>().activeCount(), 0);
}

TEST_F(TweenTest, KillStopsWithOrWithoutCompleting) {
  int completions = 0;
  TweenHandle h = Tweens::Move(transform(), {10, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
  Frames(2, 0.1f);
  h.Kill();
  // The position reached so far is kept: a plain Kill neither goes back to the start nor jumps to
  // the target.
  const float x = transform().position().x;
  Frames(20, 0.1f);
  EXPECT_EQ(transform().position().x, x);
  EXPECT_EQ(completions, 0);
  h.Kill(true);  // already over: nothing
  EXPECT_EQ(completions, 0);

  TweenHandle h2 = Tweens::Move(transform(), {-5, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
  // No frame has run since the start, so Kill(true) must write the target and call the completion
  // before it returns.
  h2.Kill(true);
  EXPECT_EQ(transform().position().x, -5.0f);
  EXPECT_EQ(completions, 1);

  // Killing by target stops every tween of that transform and only those.
  auto& other = runtime->CreateObject("Other");
  Tweens::Move(transform(), {1, 0, 0}, 1.0f);
  Tweens::Scale(transform(), {2, 2, 2}, 1.0f);
  Tweens::Move(other.transform(), {3, 0, 0}, 1.0f);
  EXPECT_TRUE(Tweens::IsTweening(transform()));
  Tweens::Kill(transform());
  EXPECT_FALSE(Tweens::IsTweening(transform()));
  Frames(20, 0.1f);
  // Still -5 from the completed kill above, since neither killed tween got a frame to move or
  // scale anything.
  EXPECT_EQ(transform().position().x, -5.0f);
  EXPECT_EQ(transform().localScale(), glm::vec3(1));
  EXPECT_EQ(other.transform().position().x, 3.0f);
}

TEST_F(TweenTest, FrozenWhilePausedAndRunningOnInactiveObjects) {
  Tweens::Move(transform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Frames(3, 0.1f);
  eng::Time::SetTimeScale(0);
  Frames(100, 0.1f);
  EXPECT_NEAR(transform().position().x, 3.0f, 1e-4f);
  eng::Time::SetTimeScale(1);
  object->SetActive(false);
  // With 0.3 s played before the pause, these seven frames complete the 1 s duration only if the
  // 100 paused frames counted for nothing and the inactive object still gets its updates.
  Frames(7, 0.1f);
  EXPECT_EQ(transform().position().x, 10.0f);
}

TEST_F(TweenTest, CompletionCanChainTheNextTweenAndSlotsAreReused) {
  auto& system = runtime->Get<eng::TweenSystem>();
  int legs = 0;
  // The lambda refers to itself through a reference to next, so next must outlive the last tween.
  // The first tween and the 49 started here make 50 completions, the last one ending at x = 49.
  std::function<void()> next = [&] {
    if (++legs < 50) Tweens::Move(transform(), {static_cast<float>(legs), 0, 0}, 0.1f).OnComplete(next);
  };
  Tweens::Move(transform(), {0, 0, 1}, 0.1f).OnComplete(next);
  Frames(200, 0.1f);
  EXPECT_EQ(legs, 50);
  EXPECT_EQ(transform().position().x, 49.0f);
  // Each tween is started inside the completion of the one before, so a single slot means that the
  // finished tween's slot is already free for reuse when its callback runs.
  EXPECT_EQ(system.slotCount(), 1);
  EXPECT_EQ(system.activeCount(), 0);
}

TEST_F(TweenTest, CallbackExceptionIsLoggedWithTheObjectName) {
  ExpectErrors();
  Tweens::Move(transform(), {1, 0, 0}, 0.1f).OnComplete([] { throw std::runtime_error("bad tween"); });
  // The exception must be caught inside the frame; if it escaped, the log checks below would not
  // be reached.
  Frames(2, 0.1f);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Panel"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "bad tween"));
}

}  // namespace
