#pragma once
// Independent pieces of work over a range, spread over a few threads. Reading thousands of
// small files is mostly time spent in the host's open, read and close, and those calls run
// side by side on several cores: a large directory is read in a fraction of one loop's time.
#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

// The threads a batch of `items` independent file reads is worth: one for a small batch, a
// few for a large one, and one while a fault plan numbers the calls (its "Nth call" needs a
// single order). At most `cap` when one is given (a run's own, RunContext::ReadThreadsCap);
// unlike the machine's choice, a cap is not bounded by the processors present.
unsigned ReadThreadsFor(size_t items, unsigned cap = 0);

// Calls work(begin, end) for consecutive chunks of [0, count) on up to `threads` threads, the
// calling one included, which calls turn() (when given) after each of its own chunks. Returns
// when every chunk is done. The first exception a chunk throws skips the chunks not yet begun
// and is thrown here once all threads have stopped.
void ForEachChunk(size_t count, size_t chunk, unsigned threads,
                  const std::function<void(size_t begin, size_t end)>& work,
                  const std::function<void()>& turn = {});

// The same, for work that keeps something of its own on each thread: work(worker, begin, end)
// names the thread by a number below `threads` (0 is the calling thread), and each thread that
// took part calls finish(worker) after its last chunk, on that thread, before the call returns,
// unless a failure has stopped the chunks by then.
void ForEachChunkOfWorkers(size_t count, size_t chunk, unsigned threads,
                           const std::function<void(unsigned worker, size_t begin, size_t end)>& work,
                           const std::function<void(unsigned worker)>& finish,
                           const std::function<void()>& turn = {});

// Work started on helper threads now and waited for later, while the calling thread goes on
// with work of its own: body(worker) runs once on each of up to `helpers` threads, numbered from
// 1 (fewer when no more thread can be had). The body must not throw.
class StartedWorkers {
 public:
  StartedWorkers(unsigned helpers, std::function<void(unsigned worker)> body);
  StartedWorkers(const StartedWorkers&) = delete;
  StartedWorkers& operator=(const StartedWorkers&) = delete;
  ~StartedWorkers() { Join(); }
  void Join();  // waits until every body has returned

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Runs beside() on another thread while this one runs here(); returns when both have returned,
// then throws the failure of here(), else that of beside(). Without a thread to be had, beside()
// runs after here() on this one.
void RunBeside(const std::function<void()>& beside, const std::function<void()>& here);

}  // namespace platform
