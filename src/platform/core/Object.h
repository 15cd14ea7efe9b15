// Engine objects that know when they are gone, and weak references to them.
// A Ref reads as empty once its target is destroyed, like an engine's destroyed-object null check.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace eng {

/// Shared between an object and the references to it; cleared when the object dies.
struct LifeToken {
  bool alive = true;
};

/// Base of scene objects and components: not copyable, identity by address, observable death.
class Object {
 public:
  Object() : life_(std::make_shared<LifeToken>()) {}
  virtual ~Object() { life_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<LifeToken>& life() const { return life_; }

 private:
  std::shared_ptr<LifeToken> life_;
};

namespace detail {
/// The token of every empty reference: never alive, so a reference always has a token to read.
inline LifeToken noTarget{false};
/// A pointer to noTarget that owns nothing (copied without a count).
inline std::shared_ptr<LifeToken> NoTargetToken() { return {std::shared_ptr<LifeToken>(), &noTarget}; }
}  // namespace detail

/// A weak reference to an Object (or subclass): empty when never set or when the target was destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), life_(target ? target->life() : detail::NoTargetToken()) {}
  Ref(T& target) : Ref(&target) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.get()) {}
  Ref(const Ref&) = default;
  Ref& operator=(const Ref&) = default;
  // A reference moved from is left empty, with the empty token (not without one).
  Ref(Ref&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)), life_(std::move(other.life_)) {
    other.life_ = detail::NoTargetToken();
  }
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      ptr_ = std::exchange(other.ptr_, nullptr);
      life_ = std::move(other.life_);
      other.life_ = detail::NoTargetToken();
    }
    return *this;
  }

  /// The target, or nullptr when it is gone. Read many times a frame: the token is never null (an empty
  /// reference has noTarget's), so this is one test.
  T* get() const { return life_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  void reset() {
    ptr_ = nullptr;
    life_ = detail::NoTargetToken();
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> life_ = detail::NoTargetToken();
};

}  // namespace eng
