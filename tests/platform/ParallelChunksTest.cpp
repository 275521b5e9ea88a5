#include "platform/ParallelChunks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/FaultInjection.h"

namespace {

// Every index is worked on exactly once, whatever the count, chunk and threads.
TEST(ParallelChunks, EveryIndexIsDoneOnceInChunksOfTheSizeAsked) {
  struct Case {
    size_t count, chunk;
    unsigned threads;
  } cases[] = {{0, 32, 4}, {1, 32, 4}, {31, 32, 4}, {32, 32, 4}, {33, 32, 4}, {1000, 7, 1}, {1000, 7, 3}, {5000, 32, 8}, {10, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " by " << c.chunk << " on " << c.threads);
    std::vector<std::atomic<int>> done(c.count);
    std::atomic<bool> oversized{false};
    platform::ForEachChunk(c.count, c.chunk, c.threads, [&](size_t begin, size_t end) {
      if (end - begin > std::max<size_t>(1, c.chunk) || begin >= end) oversized = true;
      for (size_t i = begin; i < end; ++i) ++done[i];
    });
    EXPECT_FALSE(oversized);
    for (size_t i = 0; i < c.count; ++i) ASSERT_EQ(done[i].load(), 1) << "index " << i;
  }
}

// With work that waits for company, the chunks are seen to run on more than one thread, and
// only the calling thread takes the turns.
TEST(ParallelChunks, ChunksRunSideBySideAndOnlyTheCallerTakesTurns) {
  const std::thread::id caller = std::this_thread::get_id();
  std::mutex mutex;
  std::set<std::thread::id> workers;
  std::atomic<int> inside{0};
  std::atomic<bool> turnElsewhere{false};
  platform::ForEachChunk(
      64, 1, 4,
      [&](size_t, size_t) {
        {
          std::lock_guard<std::mutex> lock(mutex);
          workers.insert(std::this_thread::get_id());
        }
        ++inside;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (inside.load() < 2 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
      },
      [&] {
        if (std::this_thread::get_id() != caller) turnElsewhere = true;
      });
  EXPECT_GT(workers.size(), 1u);
  EXPECT_FALSE(turnElsewhere);
}

// The first failure stops the chunks not yet begun and reaches the caller once every thread
// has stopped; no chunk runs after the call returned. The other chunks take a while each, so
// that all of them together outlast any pause of the thread that fails.
TEST(ParallelChunks, AFailureReachesTheCallerAfterEveryThreadStopped) {
  constexpr int kChunks = 20000;
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    std::atomic<int> started{0};
    EXPECT_THROW(platform::ForEachChunk(kChunks, 1, threads,
                                        [&](size_t begin, size_t) {
                                          ++started;
                                          if (begin == 10) throw std::runtime_error("bad chunk");
                                          std::this_thread::sleep_for(std::chrono::microseconds(100));
                                        }),
                 std::runtime_error);
    const int atReturn = started.load();
    EXPECT_LT(atReturn, kChunks);
    EXPECT_GE(atReturn, 11);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(started.load(), atReturn);
  }
}

// Each thread names itself by one number below the threads asked, keeps to it for all its
// chunks, and finishes once, on itself, after its last chunk; the thread whose chunk failed
// does not finish. The threads are kept between batches, and a batch started inside another one gets
// threads of its own.
TEST(ParallelChunks, WorkersKeepTheirNumberAndFinishOnceAfterTheirChunks) {
  constexpr unsigned kThreads = 4;
  for (int batch = 0; batch < 3; ++batch) {
    std::mutex mutex;
    std::vector<std::set<std::thread::id>> threadsOf(kThreads);
    std::vector<int> finished(kThreads), chunksAfterFinish(kThreads);
    std::vector<std::thread::id> finishedOn(kThreads);
    std::atomic<size_t> innerDone{0};
    platform::ForEachChunkOfWorkers(
        400, 1, kThreads,
        [&](unsigned worker, size_t begin, size_t) {
          ASSERT_LT(worker, kThreads);
          if (begin % 100 == 0)  // a batch inside a batch still runs to its end
            platform::ForEachChunk(64, 1, kThreads, [&](size_t b, size_t e) { innerDone += e - b; });
          std::lock_guard<std::mutex> lock(mutex);
          threadsOf[worker].insert(std::this_thread::get_id());
          chunksAfterFinish[worker] += finished[worker];
        },
        [&](unsigned worker) {
          std::lock_guard<std::mutex> lock(mutex);
          ++finished[worker];
          finishedOn[worker] = std::this_thread::get_id();
        });
    EXPECT_EQ(innerDone.load(), 4u * 64u);
    for (unsigned worker = 0; worker < kThreads; ++worker) {
      SCOPED_TRACE(worker);
      if (threadsOf[worker].empty()) continue;  // a thread that found no chunk left
      EXPECT_EQ(threadsOf[worker].size(), 1u);
      EXPECT_EQ(finished[worker], 1);
      EXPECT_EQ(finishedOn[worker], *threadsOf[worker].begin());
      EXPECT_EQ(chunksAfterFinish[worker], 0);
    }
    // Worker 0 is the caller, when it found a chunk before the helpers took them all.
    if (!threadsOf[0].empty()) {
      EXPECT_EQ(*threadsOf[0].begin(), std::this_thread::get_id());
    }
  }
  std::atomic<unsigned> failedWorker{kThreads};
  std::vector<std::atomic<int>> finishes(kThreads);
  EXPECT_THROW(platform::ForEachChunkOfWorkers(
                   100, 1, kThreads,
                   [&](unsigned worker, size_t begin, size_t) {
                     if (begin != 3) return;
                     failedWorker = worker;
                     throw std::runtime_error("bad chunk");
                   },
                   [&](unsigned worker) { ++finishes[worker]; }),
               std::runtime_error);
  ASSERT_LT(failedWorker.load(), kThreads);
  EXPECT_EQ(finishes[failedWorker.load()].load(), 0);
}

// The work beside runs on another thread while the caller's own runs on the caller; the call
// returns after both, with the caller's failure first, else the other's.
TEST(ParallelChunks, WorkBesideRunsOnAnotherThreadAndItsFailureArrives) {
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id besideOn, hereOn;
  std::atomic<bool> besideDone{false};
  platform::RunBeside(
      [&] {
        besideOn = std::this_thread::get_id();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        besideDone = true;
      },
      [&] { hereOn = std::this_thread::get_id(); });
  EXPECT_TRUE(besideDone);
  EXPECT_EQ(hereOn, caller);
  EXPECT_NE(besideOn, caller);
  auto work = [](bool failing, const char* what) -> std::function<void()> {
    if (!failing) return [] {};
    return [what] { throw std::runtime_error(what); };
  };
  struct Case {
    bool besideFails, hereFails;
    const char* expected;
  } cases[] = {{true, false, "beside"}, {false, true, "here"}, {true, true, "here"}};
  for (const Case& c : cases) {
    try {
      platform::RunBeside(work(c.besideFails, "beside"), work(c.hereFails, "here"));
      ADD_FAILURE() << "no failure arrived";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), c.expected);
    }
  }
}

// A batch is read on one thread while its calls are numbered by a fault plan, or when it is
// too small to be worth a thread; else on a few.
TEST(ParallelChunks, ReadsAreSpreadOnlyWhenWorthItAndNotWhileCallsAreNumbered) {
  EXPECT_EQ(platform::ReadThreadsFor(0, 4), 1u);
  EXPECT_EQ(platform::ReadThreadsFor(100, 4), 1u);
  EXPECT_EQ(platform::ReadThreadsFor(10000, 4), 4u);
  EXPECT_EQ(platform::ReadThreadsFor(10000, 7), 7u);  // a cap beyond the machine's choice
  platform::faults::Arm(5, EIO);
  EXPECT_EQ(platform::ReadThreadsFor(10000, 4), 1u);
  platform::faults::StartTrace();
  EXPECT_EQ(platform::ReadThreadsFor(10000, 4), 1u);
  platform::faults::Reset();
  EXPECT_EQ(platform::ReadThreadsFor(10000, 4), 4u);
  EXPECT_GE(platform::ReadThreadsFor(10000), 1u);
  EXPECT_LE(platform::ReadThreadsFor(10000), std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace
