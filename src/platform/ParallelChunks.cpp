#include "platform/ParallelChunks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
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

std::atomic<unsigned> cap{0};

}  // namespace

unsigned ReadThreadsFor(size_t items) {
  if (faults::Numbered()) return 1;
  unsigned limit = cap.load();
  if (limit == 0) limit = std::min(kMachineReadThreads, std::max(1u, std::thread::hardware_concurrency()));
  size_t worth = std::max<size_t>(1, items / kReadsPerThread);
  return static_cast<unsigned>(std::min<size_t>(limit, worth));
}

void SetReadThreadsCap(unsigned threads) { cap = threads; }

void ForEachChunk(size_t count, size_t chunk, unsigned threads,
                  const std::function<void(size_t begin, size_t end)>& work, const std::function<void()>& turn) {
  chunk = std::max<size_t>(1, chunk);
  std::atomic<size_t> next{0};
  std::atomic<bool> stopped{false};
  std::mutex failureMutex;
  std::exception_ptr failure;
  auto run = [&](bool caller) {
    while (!stopped.load(std::memory_order_relaxed)) {
      size_t begin = next.fetch_add(chunk);
      if (begin >= count) return;
      try {
        work(begin, std::min(count, begin + chunk));
        if (caller && turn) turn();
      } catch (...) {
        std::lock_guard<std::mutex> lock(failureMutex);
        if (!failure) failure = std::current_exception();
        stopped = true;
      }
    }
  };
  size_t chunks = (count + chunk - 1) / chunk;
  size_t helpersWanted = std::min<size_t>(threads, chunks);
  std::vector<std::thread> helpers;
  try {
    for (size_t i = 1; i < helpersWanted; ++i) {
      helpers.emplace_back([&run] {
        MarkHelperThread();
        run(false);
      });
    }
  } catch (const std::system_error&) {
    // No thread to be had: the ones started, and this one, do the work.
  }
  run(true);
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace platform
