#include "platform/ParallelChunks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <exception>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/DoEvents.h"
#include "platform/FaultInjection.h"

namespace platform {
namespace {

// Beyond four threads the host's calls on one directory no longer get faster.
constexpr unsigned kMachineReadThreads = 4;
// A thread costs tens of microseconds to start: worth it from a few hundred reads each.
constexpr size_t kReadsPerThread = 256;

}  // namespace

unsigned ReadThreadsFor(size_t items, unsigned cap) {
  if (faults::Numbered()) return 1;
  unsigned limit = cap;
  if (limit == 0) limit = std::min(kMachineReadThreads, std::max(1u, std::thread::hardware_concurrency()));
  size_t worth = std::max<size_t>(1, items / kReadsPerThread);
  return static_cast<unsigned>(std::min<size_t>(limit, worth));
}

namespace {

// Helper threads are kept once started: a thread costs tens of microseconds to start and its
// first allocations take fresh pages, while waking a waiting one costs a few. Each batch takes
// the idle ones it needs and starts more when there are too few, so a batch started from
// inside another one never waits for a thread.
class HelperThreads {
 public:
  struct Helper {
    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> job;
  };

  // The threads outlive every batch. A child process made by fork has none of them: it starts
  // a set of its own.
  static HelperThreads& Instance() {
    static const bool made = [] {
      current = new HelperThreads();
      pthread_atfork(nullptr, nullptr, [] { current = new HelperThreads(); });
      return true;
    }();
    (void)made;
    return *current;
  }

  // Up to `wanted` helpers, fewer when no more thread can be started.
  std::vector<Helper*> Take(size_t wanted) {
    std::vector<Helper*> taken;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      while (taken.size() < wanted && !idle_.empty()) {
        taken.push_back(idle_.back());
        idle_.pop_back();
      }
    }
    while (taken.size() < wanted) {
      Helper* started = Start();
      if (!started) break;
      taken.push_back(started);
    }
    return taken;
  }

  static void Give(Helper* helper, std::function<void()> job) {
    {
      std::lock_guard<std::mutex> lock(helper->mutex);
      helper->job = std::move(job);
    }
    helper->wake.notify_one();
  }

 private:
  Helper* Start() {
    auto helper = std::make_unique<Helper>();
    try {
      std::thread([this, h = helper.get()] { Serve(h); }).detach();
    } catch (const std::system_error&) {
      return nullptr;
    }
    return helper.release();
  }

  void Serve(Helper* helper) {
    MarkHelperThread();
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(helper->mutex);
        helper->wake.wait(lock, [helper] { return static_cast<bool>(helper->job); });
        job = std::move(helper->job);
        helper->job = nullptr;
      }
      job();
      std::lock_guard<std::mutex> lock(mutex_);
      idle_.push_back(helper);
    }
  }

  static inline HelperThreads* current = nullptr;
  std::mutex mutex_;
  std::vector<Helper*> idle_;
};

}  // namespace

struct StartedWorkers::State {
  std::function<void(unsigned worker)> body;
  std::mutex mutex;
  std::condition_variable done;
  size_t running = 0;
};

StartedWorkers::StartedWorkers(unsigned helpers, std::function<void(unsigned worker)> body)
    : state_(std::make_shared<State>()) {
  state_->body = std::move(body);
  std::vector<HelperThreads::Helper*> taken = HelperThreads::Instance().Take(helpers);
  state_->running = taken.size();
  for (size_t i = 0; i < taken.size(); ++i) {
    HelperThreads::Give(taken[i], [state = state_, worker = static_cast<unsigned>(i + 1)] {
      state->body(worker);
      std::lock_guard<std::mutex> lock(state->mutex);
      if (--state->running == 0) state->done.notify_all();
    });
  }
}

void StartedWorkers::Join() {
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->done.wait(lock, [this] { return state_->running == 0; });
}

namespace {

// Runs body(worker) on the calling thread as worker 0 and on up to threads - 1 helpers; returns
// when all have returned. The body catches what it throws.
void RunOnWorkers(unsigned threads, const std::function<void(unsigned worker)>& body) {
  StartedWorkers helpers(threads > 1 ? threads - 1 : 0, body);
  body(0);
  helpers.Join();
}

}  // namespace

void ForEachChunkOfWorkers(size_t count, size_t chunk, unsigned threads,
                           const std::function<void(unsigned worker, size_t begin, size_t end)>& work,
                           const std::function<void(unsigned worker)>& finish, const std::function<void()>& turn) {
  chunk = std::max<size_t>(1, chunk);
  std::atomic<size_t> next{0};
  std::atomic<bool> stopped{false};
  std::mutex failureMutex;
  std::exception_ptr failure;
  auto fail = [&] {
    std::lock_guard<std::mutex> lock(failureMutex);
    if (!failure) failure = std::current_exception();
    stopped = true;
  };
  const size_t chunks = (count + chunk - 1) / chunk;
  const auto workers = static_cast<unsigned>(std::max<size_t>(1, std::min<size_t>(threads, chunks)));
  RunOnWorkers(workers, [&](unsigned worker) {
    while (!stopped.load(std::memory_order_relaxed)) {
      size_t begin = next.fetch_add(chunk);
      if (begin >= count) break;
      try {
        work(worker, begin, std::min(count, begin + chunk));
        if (worker == 0 && turn) turn();
      } catch (...) {
        fail();
      }
    }
    if (stopped.load() || !finish) return;
    try {
      finish(worker);
    } catch (...) {
      fail();
    }
  });
  if (failure) std::rethrow_exception(failure);
}


void RunBeside(const std::function<void()>& beside, const std::function<void()>& here) {
  std::exception_ptr hereFailure, besideFailure;
  bool besideRan = false;
  auto runBeside = [&] {
    try {
      beside();
    } catch (...) {
      besideFailure = std::current_exception();
    }
    besideRan = true;
  };
  RunOnWorkers(2, [&](unsigned worker) {
    if (worker != 0) return runBeside();
    try {
      here();
    } catch (...) {
      hereFailure = std::current_exception();
    }
  });
  if (!besideRan) runBeside();
  if (hereFailure) std::rethrow_exception(hereFailure);
  if (besideFailure) std::rethrow_exception(besideFailure);
}

void ForEachChunk(size_t count, size_t chunk, unsigned threads,
                  const std::function<void(size_t begin, size_t end)>& work, const std::function<void()>& turn) {
  ForEachChunkOfWorkers(
      count, chunk, threads, [&work](unsigned, size_t begin, size_t end) { work(begin, end); }, {}, turn);
}

}  // namespace platform
