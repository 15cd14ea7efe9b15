// A notification with many listeners, each added and removed by the object that listens.
// Listeners whose owner died are skipped and dropped; a listener may add or remove listeners while it runs.
#pragma once

#include <algorithm>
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
  void Add(const Object& owner, Listener fn) { entries_.push_back({&owner, owner.life(), std::move(fn)}); }
  /// Removes one listener of owner (the most recently added).
  void Remove(const Object& owner) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->owner == &owner) {
        entries_.erase(std::next(it).base());
        return;
      }
    }
  }
  void Clear() { entries_.clear(); }
  /// Listeners whose owners are alive.
  int count() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return Alive(e); }));
  }

  /// Calls every live listener in the order they were added.
  void Invoke(Args... args) {
    std::erase_if(entries_, [](const Entry& e) { return !Alive(e); });
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) {
      if (Alive(e)) e.fn(args...);
    }
  }

 private:
  struct Entry {
    const Object* owner;
    std::weak_ptr<LifeToken> life;
    Listener fn;
  };
  static bool Alive(const Entry& e) {
    auto token = e.life.lock();
    return token && token->alive;
  }
  std::vector<Entry> entries_;
};

}  // namespace eng
