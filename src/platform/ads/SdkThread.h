// The SDK's own worker thread: it finishes loads and raises the callbacks a real SDK raises off the main thread.
// It runs on a simulated clock that the main thread advances once a frame, so its work is deterministic.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ads {

class SdkThread {
 public:
  SdkThread();
  /// Stops the thread; jobs not yet due are dropped.
  ~SdkThread();
  SdkThread(const SdkThread&) = delete;
  SdkThread& operator=(const SdkThread&) = delete;

  /// Runs job on the SDK thread once the simulated clock reaches due (seconds). Any thread.
  void Post(double due, std::function<void()> job);
  /// Moves the simulated clock to now and returns once every job due by then has run (jobs posted by those
  /// jobs included). Main thread.
  void AdvanceTo(double now);
  /// The simulated clock, seconds. Any thread.
  double now() const;
  /// Jobs waiting for their time. Any thread.
  int pending() const;
  /// Jobs that threw since the last call (they are dropped; the SDK thread goes on). Any thread.
  int TakeFailures();

 private:
  struct Job {
    double due = 0.0;
    std::uint64_t order = 0;
    std::function<void()> fn;
  };
  void Run();
  bool HasDueJob() const;   // with mutex_ held
  Job TakeNextDueJob();     // with mutex_ held and a job due
  void RunJob(Job& job);    // without mutex_
  bool RunNextDueJob();     // takes mutex_; false when nothing is due

  std::atomic<int> failures_{0};
  mutable std::mutex mutex_;
  std::condition_variable wake_;   // the worker waits here for due jobs or the stop
  std::condition_variable idle_;   // AdvanceTo waits here for the worker to finish what is due
  std::vector<Job> jobs_;
  std::uint64_t nextOrder_ = 0;
  double now_ = 0.0;
  bool running_ = false;           // the worker is inside a job
  bool stop_ = false;
  std::thread thread_;
};

/// The run-on-next-frame facility: callbacks from any thread, run on the main thread at the start of the next
/// frame in the order they were queued.
namespace NextFrame {
/// Queues fn for the main thread. Any thread.
void Post(std::function<void()> fn);
/// Runs everything queued so far (items queued meanwhile wait for the next call). Main thread; the SDK calls it
/// every frame.
void Drain();
/// Drops everything queued (a runtime ends).
void Clear();
/// Items waiting. Any thread.
int pending();
}  // namespace NextFrame

}  // namespace ads
