#include "platform/ads/SdkThread.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"

namespace ads {

#ifdef __EMSCRIPTEN__
// The browser build has no threads: the worker's loop is stepped on the main thread by AdvanceTo, so its jobs
// run in the same order at the same simulated times, and their callbacks still reach the game through NextFrame.
SdkThread::SdkThread() = default;

SdkThread::~SdkThread() = default;
#else
SdkThread::SdkThread() : thread_([this] { Run(); }) {}

SdkThread::~SdkThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}
#endif

void SdkThread::Post(double due, std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({due, nextOrder_++, std::move(job)});
  }
  wake_.notify_all();
}

bool SdkThread::HasDueJob() const {
  return std::any_of(jobs_.begin(), jobs_.end(), [this](const Job& j) { return j.due <= now_; });
}

void SdkThread::AdvanceTo(double now) {
#ifdef __EMSCRIPTEN__
  {
    std::lock_guard lock(mutex_);
    if (now > now_) now_ = now;
  }
  while (RunNextDueJob()) {
  }
#else
  std::unique_lock lock(mutex_);
  if (now > now_) now_ = now;
  // Most frames have nothing due: then the worker is left asleep and this costs one lock.
  if (HasDueJob()) wake_.notify_all();
  idle_.wait(lock, [this] { return stop_ || (!running_ && !HasDueJob()); });
#endif
}

double SdkThread::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

int SdkThread::TakeFailures() { return failures_.exchange(0); }

int SdkThread::pending() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(jobs_.size());
}

bool SdkThread::RunNextDueJob() {
  std::unique_lock lock(mutex_);
  if (!HasDueJob()) return false;
  Job job = TakeNextDueJob();
  lock.unlock();
  RunJob(job);
  return true;
}

SdkThread::Job SdkThread::TakeNextDueJob() {
  // The earliest due job first; equal times keep the order they were posted in.
  auto next = std::min_element(jobs_.begin(), jobs_.end(), [this](const Job& a, const Job& b) {
    const bool aDue = a.due <= now_, bDue = b.due <= now_;
    if (aDue != bDue) return aDue;
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  Job job = std::move(*next);
  jobs_.erase(next);
  return job;
}

void SdkThread::RunJob(Job& job) {
  try {
    job.fn();
  } catch (...) {
    // A callback's failure must not take the SDK thread down; the main thread reports it (the log is its own).
    failures_.fetch_add(1);
  }
  job.fn = nullptr;  // its captures are released off the lock too
}

void SdkThread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || HasDueJob(); });
    if (stop_) break;
    Job job = TakeNextDueJob();
    running_ = true;
    lock.unlock();
    RunJob(job);
    lock.lock();
    running_ = false;
    if (!HasDueJob()) idle_.notify_all();
  }
  running_ = false;
  idle_.notify_all();
}

namespace NextFrame {
namespace {
std::mutex& QueueMutex() {
  static std::mutex m;
  return m;
}
std::vector<std::function<void()>>& Queue() {
  static std::vector<std::function<void()>> q;
  return q;
}
}  // namespace

void Post(std::function<void()> fn) {
  std::lock_guard lock(QueueMutex());
  Queue().push_back(std::move(fn));
}

void Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(QueueMutex());
    batch.swap(Queue());
  }
  for (auto& fn : batch) {
    try {
      fn();
    } catch (const std::exception& e) {
      eng::LogError(std::string("ad callback failed: ") + e.what());
    } catch (...) {
      eng::LogError("ad callback failed");
    }
  }
}

void Clear() {
  std::vector<std::function<void()>> dropped;
  std::lock_guard lock(QueueMutex());
  dropped.swap(Queue());
}

int pending() {
  std::lock_guard lock(QueueMutex());
  return static_cast<int>(Queue().size());
}
}  // namespace NextFrame

}  // namespace ads
