// The picture decoder's worker (or its main-thread stand-in) and the hand-over of its results.
#include "platform/net/PictureDecoder.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Runtime.h"

namespace eng {

namespace {
#ifdef __EMSCRIPTEN__
constexpr bool kWorkerThread = false;  // built without threads: a std::thread could not start
#else
constexpr bool kWorkerThread = true;
#endif
}  // namespace

PictureDecoder::PictureDecoder(Runtime& runtime) : System(runtime), onWorker_(kWorkerThread) {}

void PictureDecoder::DecodeOnMainThread() {
  // A joinable worker has already been started and takes jobs from the queue, so the switch is
  // ignored then and the queue keeps a single consumer.
  if (!worker_.joinable()) onWorker_ = false;
}

// The flag is set under the lock so the worker cannot miss it between testing its wait condition
// and falling asleep. A picture being decoded is finished first, since the join waits for it.
// After the join nothing else touches the jobs, so the loop needs no lock; a picture decoded but
// not yet handed over ends as aborted too.
PictureDecoder::~PictureDecoder() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  for (const auto& job : jobs_) {
    if (job->done_) continue;
    job->done_ = true;
    job->error_ = "Decoding aborted";
  }
}

std::shared_ptr<PictureJob> PictureDecoder::Decode(std::vector<std::uint8_t> bytes, const PictureLimits& limits) {
  auto job = std::make_shared<PictureJob>();
  job->bytes_ = std::move(bytes);
  job->limits_ = limits;
  // The job comes back already done, so a routine waiting for it resumes instead of hanging.
  if (!Runtime::HasCurrent()) {
    job->done_ = true;
    job->error_ = "Decoding aborted: no runtime";
    return job;
  }
  Runtime::Current().Get<PictureDecoder>().Start(job);
  return job;
}

void PictureDecoder::Start(const std::shared_ptr<PictureJob>& job) {
  // Both lists receive the jobs in the same order; HandOver relies on this to match results by
  // count alone.
  jobs_.push_back(job);
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(job);
  }
  if (!onWorker_) return;
  if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  wake_.notify_one();
}

void PictureDecoder::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // The condition is tested before sleeping, so a job queued before the thread got here is not
    // missed.
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    DecodeFirst(lock);
    finished_.notify_all();
  }
}

void PictureDecoder::DecodeNext() {
  std::unique_lock lock(mutex_);
  if (!queue_.empty()) DecodeFirst(lock);
}

void PictureDecoder::DecodeFirst(std::unique_lock<std::mutex>& lock) {
  std::shared_ptr<PictureJob> job = std::move(queue_.front());
  queue_.pop_front();
  lock.unlock();
  // Only this thread touches the job's bytes and result until it counts as ready.
  std::string error;
  std::shared_ptr<Texture2D> texture = DecodePicture(job->bytes_, error, job->limits_);
  // Swapping with an empty vector gives the encoded bytes' memory back at once; clear() would keep
  // the capacity.
  std::vector<std::uint8_t>().swap(job->bytes_);
  lock.lock();
  job->decoded_ = std::move(texture);
  job->decodeError_ = std::move(error);
  ++ready_;
}

void PictureDecoder::HandOver() {
  // Only the main thread uses jobs_, so an idle frame returns here without taking the lock.
  if (jobs_.empty()) return;
  std::lock_guard lock(mutex_);
  if (ready_ == 0) return;
  // The worker finishes jobs in the order they were started.
  const std::size_t n = std::min(ready_, jobs_.size());
  for (std::size_t i = 0; i < n; ++i) {
    PictureJob& job = *jobs_[i];
    job.texture_ = std::move(job.decoded_);
    job.error_ = std::move(job.decodeError_);
    job.done_ = true;
  }
  jobs_.erase(jobs_.begin(), jobs_.begin() + static_cast<std::ptrdiff_t>(n));
  // With five jobs outstanding and two ready, the first two are handed over, three stay and the
  // count returns to 0.
  ready_ -= n;
}

void PictureDecoder::BeginFrame(float) {
  // Render clears the flag, so several calls before the next Render decode one picture between
  // them.
  if (!onWorker_ && !decodedThisFrame_ && !jobs_.empty()) {
    DecodeNext();
    decodedThisFrame_ = true;
  }
  HandOver();
}

void PictureDecoder::WaitForActivity(int maxMs) {
  if (jobs_.empty()) return;
  if (!onWorker_) {
    DecodeNext();  // nothing else would finish a job meanwhile
    HandOver();
    return;
  }
  {
    // The lock ends with this block because HandOver takes the same mutex, which cannot be locked
    // twice by one thread.
    std::unique_lock lock(mutex_);
    finished_.wait_for(lock, std::chrono::milliseconds(std::max(0, maxMs)), [&] { return ready_ > 0; });
  }
  HandOver();
}

WaitUntil WaitForPicture(std::shared_ptr<PictureJob> job) {
  // A null job counts as done, so waiting for one resumes rather than hanging.
  return WaitUntil{[job] { return !job || job->isDone(); }, true};
}

}  // namespace eng
