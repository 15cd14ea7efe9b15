// A listener list for UI events (a button's click, a slider's value): listeners run in the order added.
// A listener added with an owner component is dropped once that component is destroyed, never run on freed memory.
// A scene load asked for by a listener waits until the outermost dispatch has returned, so the object that holds
// the event (a button on the page being left) outlives its listeners.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {

namespace detail {
/// Logs a listener's exception with its owner's object name (the frame goes on).
void ReportListenerError(Component* owner, const char* what);
/// Marks a dispatch on the current runtime, if any, for its lifetime.
class DispatchScope {
 public:
  DispatchScope();
  ~DispatchScope();
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;

 private:
  Runtime* runtime_;
};
}  // namespace detail

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  /// Adds a listener; with an owner it is dropped when the owner is destroyed.
  void AddListener(Listener fn, Component* owner = nullptr) {
    auto slot = std::make_shared<Slot>();
    slot->fn = std::move(fn);
    slot->owned = owner != nullptr;
    slot->owner = Ref<Component>(owner);
    listeners_.push_back(std::move(slot));
  }
  /// Removes every listener; during an Invoke the listeners not yet run are skipped.
  void RemoveAllListeners() {
    for (auto& l : listeners_) l->removed = true;
    if (invoking_ == 0) listeners_.clear();
  }
  /// Runs the live listeners in the order added; listeners added meanwhile wait for the next Invoke.
  /// A listener that throws is logged and the others still run.
  void Invoke(Args... args) {
    const detail::DispatchScope dispatch;  // ends last: a scene load it releases may destroy this event
    ++invoking_;
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n; ++i) {
      std::shared_ptr<Slot> slot = listeners_[i];  // keeps the callable alive if the list changes under it
      if (slot->removed) continue;
      Component* owner = slot->owner.get();
      if (slot->owned && !owner) {
        slot->removed = true;
        continue;
      }
      try {
        slot->fn(args...);
      } catch (const std::exception& e) {
        detail::ReportListenerError(owner, e.what());
      } catch (...) {
        detail::ReportListenerError(owner, "unknown exception");
      }
    }
    if (--invoking_ == 0) std::erase_if(listeners_, [](const std::shared_ptr<Slot>& s) { return s->removed; });
  }
  /// Listeners that would still run (owners alive).
  int listenerCount() const {
    int count = 0;
    for (const auto& l : listeners_)
      if (!l->removed && (!l->owned || l->owner)) ++count;
    return count;
  }

 private:
  struct Slot {
    Listener fn;
    Ref<Component> owner;
    bool owned = false;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Slot>> listeners_;
  int invoking_ = 0;
};

/// An event without arguments (a button's onClick).
using Event0 = Event<>;
/// An event with a float (a slider's onValueChanged).
using EventFloat = Event<float>;

}  // namespace eng
