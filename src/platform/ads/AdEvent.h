// An ad event: handlers added on the main thread, raised on the main thread or on the SDK thread (each format
// says which). Raising copies the handler list under a lock, so adding and raising may meet safely.
#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace ads {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  AdEvent() = default;
  AdEvent(const AdEvent&) = delete;
  AdEvent& operator=(const AdEvent&) = delete;

  void operator+=(Handler fn) {
    std::lock_guard lock(mutex_);
    handlers_.push_back(std::move(fn));
  }
  void Clear() {
    std::vector<Handler> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(handlers_);
  }
  int count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(handlers_.size());
  }
  /// Calls every handler, in the order added, outside the lock.
  void Raise(Args... args) const {
    std::vector<Handler> copy;
    {
      std::lock_guard lock(mutex_);
      copy = handlers_;
    }
    for (const Handler& h : copy) h(args...);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Handler> handlers_;
};

}  // namespace ads
