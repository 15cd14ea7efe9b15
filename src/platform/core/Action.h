// A no-argument callback tied to the lifetime of the object that gave it.
// Calling it after its owner was destroyed does nothing, so a late reward never runs on freed memory.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/core/Object.h"

namespace eng {

class Action {
 public:
  Action() = default;
  /// A callback without an owner: it runs whenever it is called.
  explicit Action(std::function<void()> fn) : fn_(std::move(fn)) {}
  /// A callback that runs only while owner is alive.
  Action(const Object& owner, std::function<void()> fn) : fn_(std::move(fn)), owner_(owner.life()), owned_(true) {}

  /// Set, and (if owned) its owner is still alive.
  explicit operator bool() const { return fn_ && (!owned_ || (owner_.lock() && owner_.lock()->alive)); }
  /// Runs the callback if it is still valid; returns whether it ran.
  bool operator()() const {
    if (!*this) return false;
    fn_();
    return true;
  }

 private:
  std::function<void()> fn_;
  std::weak_ptr<LifeToken> owner_;
  bool owned_ = false;
};

}  // namespace eng
