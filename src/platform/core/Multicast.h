// A notification with many listeners, each added and removed by the object that listens.
// Listeners whose owner died are skipped and dropped; a listener may add or remove listeners while it runs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace eng {

template <class... Args>
class Multicast {
 public:
  using Listener = std::function<void(Args...)>;

  /// Adds fn on behalf of owner (a second Add by the same owner adds a second listener, as += would).
  void Add(const Object& owner, Listener fn) {
    entries_.push_back({&owner, owner.life(), std::make_shared<const Listener>(std::move(fn))});
  }
  /// Removes one listener of owner (the most recently added).
  void Remove(const Object& owner) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->owner == &owner && !it->dropped) {
        // While the list is being called, entries are only marked; the call drops them when it is done.
        if (invoking_ > 0) it->dropped = true;
        else entries_.erase(std::next(it).base());
        return;
      }
    }
  }
  void Clear() {
    if (invoking_ == 0) return entries_.clear();
    for (Entry& e : entries_) e.dropped = true;
  }
  /// Listeners whose owners are alive.
  int count() const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dropped && Alive(e); }));
  }

  /// Calls every live listener in the order they were added; listeners added meanwhile wait for the next call,
  /// and one removed meanwhile is not called. Takes nothing from the heap.
  void Invoke(Args... args) {
    // The list is tidied when the outermost call ends, a listener's exception included.
    struct Calling {
      Multicast& m;
      explicit Calling(Multicast& multicast) : m(multicast) { ++m.invoking_; }
      ~Calling() {
        if (--m.invoking_ == 0) std::erase_if(m.entries_, [](const Entry& e) { return e.dropped || !Alive(e); });
      }
    } calling(*this);
    for (std::size_t i = 0, n = entries_.size(); i < n; ++i) {
      if (entries_[i].dropped || !Alive(entries_[i])) continue;
      // Held here, a listener that removes itself (or makes the list grow) still finishes running.
      const std::shared_ptr<const Listener> fn = entries_[i].fn;
      (*fn)(args...);
    }
  }

 private:
  struct Entry {
    const Object* owner;
    std::weak_ptr<LifeToken> life;
    std::shared_ptr<const Listener> fn;
    bool dropped = false;
  };
  static bool Alive(const Entry& e) {
    auto token = e.life.lock();
    return token && token->alive;
  }
  std::vector<Entry> entries_;
  int invoking_ = 0;  // calls of Invoke under way (a listener may raise the same event again)
};

}  // namespace eng
