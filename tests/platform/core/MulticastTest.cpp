// A notification's listeners may change the list while it is being called, and a listener whose owner died is
// never called.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/Multicast.h"

namespace {

struct Owner : eng::Object {};

TEST(Multicast, ListenersThatChangeTheListWhileItIsCalledSeeTheListAsItWasAtTheCall) {
  eng::Multicast<int> event;
  Owner a, b, c, late;
  std::string calls;
  event.Add(a, [&](int n) {
    calls += "a" + std::to_string(n);
    event.Remove(a);  // itself
    event.Remove(b);  // one still to come
    event.Add(late, [&](int m) { calls += "late" + std::to_string(m); });
  });
  event.Add(b, [&](int n) { calls += "b" + std::to_string(n); });
  event.Add(c, [&](int n) {
    calls += "c" + std::to_string(n);
    if (n == 1) event.Invoke(2);  // raised again from inside: the inner call sees the list as it stands
  });
  event.Invoke(1);
  EXPECT_EQ(calls, "a1c1c2late2");
  EXPECT_EQ(event.count(), 2);  // c and late
  calls.clear();
  event.Invoke(3);
  EXPECT_EQ(calls, "c3late3");
}

TEST(Multicast, ADeadOwnersListenerIsDroppedAndAThrowingListenerLeavesTheListWhole) {
  eng::Multicast<> event;
  Owner keeper;
  int kept = 0, gone = 0;
  auto dying = std::make_unique<Owner>();
  event.Add(*dying, [&] { ++gone; });
  event.Add(keeper, [&] {
    ++kept;
    if (kept == 1) throw std::runtime_error("listener failed");
  });
  dying.reset();
  EXPECT_THROW(event.Invoke(), std::runtime_error);
  event.Remove(keeper);  // after the throw the list is no longer being called: this removes at once
  EXPECT_EQ(event.count(), 0);
  event.Invoke();
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(gone, 0);
}

}  // namespace
