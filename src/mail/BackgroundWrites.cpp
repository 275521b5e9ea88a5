#include "mail/BackgroundWrites.h"

#include <system_error>

#include "platform/BinaryFile.h"
#include "platform/DoEvents.h"

namespace mail {
namespace {

// Enough rendered messages waiting to keep the threads busy; the caller waits beyond it, so
// memory stays bounded whatever the mailbox.
constexpr size_t kQueuedBytesLimit = 16 << 20;
constexpr size_t kQueuedFilesLimit = 512;

}  // namespace

BackgroundWrites::BackgroundWrites(unsigned threads) {
  try {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread to be had: the ones started do the work, or the caller does.
  }
}

BackgroundWrites::~BackgroundWrites() { Abandon(); }

void BackgroundWrites::WriteWhole(const platform::ResolvedPath& path, std::string_view bytes) {
  platform::BinaryFile file = platform::BinaryFile::CreateNew(path);
  file.Write(bytes);
  file.StartWriteback();  // the sync before the directory's rename then finds it on its way
  file.Close();
}

void BackgroundWrites::Write(platform::ResolvedPath path, std::string bytes) {
  std::unique_lock<std::mutex> lock(mutex_);
  taken_.wait(lock, [this] {
    return failure_ || tasks_.empty() || (queuedBytes_ < kQueuedBytesLimit && tasks_.size() < kQueuedFilesLimit);
  });
  ThrowSettledFailure(lock);
  queuedBytes_ += bytes.size();
  tasks_.push_back({given_++, std::move(path), std::move(bytes)});
  queued_.notify_one();
}

void BackgroundWrites::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  taken_.wait(lock, [this] { return failure_ || (tasks_.empty() && busy_ == 0); });
  ThrowSettledFailure(lock);
}

void BackgroundWrites::Abandon() noexcept {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
    tasks_.clear();
    queuedBytes_ = 0;
  }
  queued_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void BackgroundWrites::Run() {
  platform::MarkHelperThread();
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return closing_ || !tasks_.empty(); });
    if (tasks_.empty()) return;  // closing
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    queuedBytes_ -= task.bytes.size();
    ++busy_;
    lock.unlock();
    taken_.notify_all();
    std::exception_ptr failure;
    try {
      WriteWhole(task.path, task.bytes);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    --busy_;
    if (failure) Failed(task.order, failure);
    taken_.notify_all();
  }
}

// The first failure in the order of the files is the one reported; after it nothing more is
// begun.
void BackgroundWrites::Failed(size_t order, std::exception_ptr failure) {
  if (!failure_ || order < failedOrder_) {
    failure_ = failure;
    failedOrder_ = order;
  }
  tasks_.clear();
  queuedBytes_ = 0;
}

void BackgroundWrites::ThrowSettledFailure(std::unique_lock<std::mutex>& lock) {
  if (!failure_) return;
  // Files begun before it may fail too, and one of them may come first.
  taken_.wait(lock, [this] { return busy_ == 0; });
  std::rethrow_exception(failure_);
}

}  // namespace mail
