#pragma once
// The files of a mailbox directory written on a few threads of their own while the caller
// reads and renders the next messages: creating thousands of small files is mostly the
// host's time, and it overlaps with the reading. With no threads (a small mailbox, or a fault
// plan that numbers the calls) the caller writes each file at once, so the calls come in the
// order of the messages.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Drives.h"

namespace mail {

class BackgroundWrites {
 public:
  explicit BackgroundWrites(unsigned threads);
  ~BackgroundWrites();
  BackgroundWrites(const BackgroundWrites&) = delete;
  BackgroundWrites& operator=(const BackgroundWrites&) = delete;

  // Whether there are threads to write on; without them the caller writes its files itself.
  bool Threaded() const { return !threads_.empty(); }
  // Creates the file (it must not exist) with these bytes, later, on one of the threads. Throws the failure
  // of an earlier file, the first in the order they were given, once it is known.
  void Write(platform::ResolvedPath path, std::string bytes);
  // Waits until every file given is written; throws the first failure as Write does.
  void Finish();
  // Drops the files not yet begun and waits for the threads. Never throws.
  void Abandon() noexcept;

  // Writes one file whole: created new, written, closed (a failed close throws).
  static void WriteWhole(const platform::ResolvedPath& path, std::string_view bytes);

 private:
  struct Task {
    size_t order;
    platform::ResolvedPath path;
    std::string bytes;
  };
  void Run();
  void Failed(size_t order, std::exception_ptr failure);
  void ThrowSettledFailure(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable queued_, taken_;
  std::deque<Task> tasks_;
  size_t queuedBytes_ = 0;
  size_t given_ = 0, busy_ = 0;
  bool closing_ = false;
  std::exception_ptr failure_;
  size_t failedOrder_ = 0;
  std::vector<std::thread> threads_;
};

}  // namespace mail
