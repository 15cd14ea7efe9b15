// Downloaded pictures decoded on one worker thread of the runtime, so a large picture never holds up a frame.
// Jobs are started and read on the main thread; the worker touches only the bytes it was given and its result,
// which the main thread takes over at the start of a frame, as web requests hand over their answers. A build
// without threads (the browser's) decodes on the main thread instead, one picture at the start of a display
// frame, so a batch of pictures spreads over frames rather than stalling one.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/System.h"
#include "platform/net/Picture.h"

namespace eng {

/// One picture to decode; read its results once isDone() (main thread).
class PictureJob {
 public:
  bool isDone() const { return done_; }
  /// The decoded picture, or null when it was refused (see error()).
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  /// Empty on success; otherwise one line such as "picture of 4096 x 4096 pixels exceeds 2048 x 2048".
  const std::string& error() const { return error_; }

 private:
  friend class PictureDecoder;
  // Main thread.
  bool done_ = false;
  std::shared_ptr<Texture2D> texture_;
  std::string error_;
  // Given to the worker when the job starts; the main thread leaves them alone until the job is done.
  std::vector<std::uint8_t> bytes_;
  PictureLimits limits_;
  // The worker's result, taken over by the main thread under the decoder's lock.
  std::shared_ptr<Texture2D> decoded_;
  std::string decodeError_;
};

/// The runtime's picture decoder: one worker thread, started with the first job, stopped with the runtime
/// (jobs not yet done then end as "Decoding aborted"); or, without threads, the main thread a picture a frame.
class PictureDecoder final : public System {
 public:
  explicit PictureDecoder(Runtime& runtime);
  ~PictureDecoder() override;

  /// Starts decoding the bytes (taken over, not copied) within the limits, on the current runtime.
  static std::shared_ptr<PictureJob> Decode(std::vector<std::uint8_t> bytes, const PictureLimits& limits);
  /// Queues a job on this decoder.
  void Start(const std::shared_ptr<PictureJob>& job);
  /// Decodes on the main thread from now on, one picture at the start of each display frame, as a build without
  /// threads always does (tests run that path with it). Only before the first job: the worker keeps its own.
  void DecodeOnMainThread();
  /// Hands the finished jobs over to the main thread (decoding one first when that is where they decode).
  void BeginFrame(float unscaledDt) override;
  void Render() override { decodedThisFrame_ = false; }
  /// Jobs not yet handed over.
  int running() const { return static_cast<int>(jobs_.size()); }
  /// Waits up to maxMs for the worker to finish a job, then hands the finished ones over. For tests and tools that
  /// drive frames faster than pictures decode; the game's own frames never call it.
  void WaitForActivity(int maxMs);

 private:
  void Work();
  /// Main-thread decoding: the oldest waiting job, if any, marked ready for the hand-over.
  void DecodeNext();
  /// Decodes the oldest waiting job with the lock let go meanwhile (held on entry and on return).
  void DecodeFirst(std::unique_lock<std::mutex>& lock);
  void HandOver();
  std::vector<std::shared_ptr<PictureJob>> jobs_;  // main thread: every job not yet handed over
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::deque<std::shared_ptr<PictureJob>> queue_;   // under mutex_: waiting for the worker
  std::size_t ready_ = 0;                           // under mutex_: jobs the worker has finished
  bool stopping_ = false;                           // under mutex_
  std::thread worker_;
  bool onWorker_;                                   // false: DecodeNext on the main thread instead
  bool decodedThisFrame_ = false;                   // main-thread decoding: a picture already this display frame
};

/// The routine wait for a picture job; like a web request it also resumes while the game is paused.
WaitUntil WaitForPicture(std::shared_ptr<PictureJob> job);

}  // namespace eng
