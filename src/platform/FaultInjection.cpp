/*
 * Counts the host calls that pass through InjectedError() and picks the one that gets an errno
 * instead of 0. With no failure armed and no trace kept, a call only adds to its thread's slot;
 * otherwise the shared counters give all calls one common order. Calls and CallsOf add both places
 * together. Reset, ArmFor and StartTrace all start from Arm, which clears every counter.
 */
#include "platform/FaultInjection.h"

#include <array>
#include <atomic>
#include <mutex>

#include "platform/FileError.h"

namespace platform {
namespace {

std::atomic<int64_t> calls{0};
std::atomic<int64_t> failAt{0};  // 0: nothing armed
std::atomic<int> failErrno{0};
std::atomic<bool> persistent{false};
std::atomic<bool> fired{false};
std::atomic<bool> tracing{false};
std::atomic<bool> filtered{false};
std::atomic<FsCall> only{FsCall::Open};
std::atomic<int64_t> matching{0};
constexpr size_t kKinds = static_cast<size_t>(FsCall::ReadDir) + 1;
std::array<std::atomic<int64_t>, kKinds> perKind{};
std::mutex traceMutex;
std::vector<FsCall> trace;

// Stats and the reads of listings are numbered only when a test asks for their kind.
bool CountedByDefault(FsCall call) { return call != FsCall::Stat && call != FsCall::ReadDir; }

// While nothing is armed, the calls are counted in slots of their threads' own, so threads
// reading side by side do not share one counter's cache line at every call.
constexpr unsigned kSlots = 64;
struct alignas(64) Slot {
  std::array<std::atomic<int64_t>, kKinds> calls{};
};
Slot slots[kSlots];
std::atomic<unsigned> nextSlot{0};
// Threads take slots in turn and the 65th gets slot 0 again, so two threads may share a slot and
// its counts must stay atomic.
thread_local const unsigned mySlot = nextSlot++ % kSlots;

void ClearSlots() {
  for (Slot& slot : slots)
    for (auto& count : slot.calls) count = 0;
}

}  // namespace

int InjectedError(FsCall call) {
  if (failAt.load(std::memory_order_relaxed) == 0 && !tracing.load(std::memory_order_relaxed)) {
    slots[mySlot].calls[static_cast<size_t>(call)].fetch_add(1, std::memory_order_relaxed);
    return 0;
  }
  ++perKind[static_cast<size_t>(call)];
  // A stat or listing read leaves here before it takes a number, unless ArmFor chose its kind; it
  // has been counted in perKind already.
  if (!CountedByDefault(call) && !(filtered && only.load() == call)) return 0;
  int64_t n = ++calls;
  if (tracing) {
    std::lock_guard<std::mutex> lock(traceMutex);
    trace.push_back(call);
  }
  if (filtered) {
    if (call != only.load()) return 0;
    n = ++matching;
  }
  int64_t at = failAt.load();
  // With at = 3, call 3 fails; call 4 fails only when persistent is set.
  if (at == 0 || n < at || (n > at && !persistent.load())) return 0;
  fired = true;
  return failErrno.load();
}

namespace faults {

void Arm(int64_t nth, int err, bool persist) {
  tracing = false;
  filtered = false;
  matching = 0;
  calls = 0;
  for (auto& count : perKind) count = 0;
  ClearSlots();
  fired = false;
  failErrno = err;
  persistent = persist;
  // Stored last: a non-zero value moves InjectedError to the numbered path, which then finds the
  // errno in place.
  failAt = nth;
}

void ArmFor(FsCall kind, int64_t nth, int err, bool persist) {
  // Arm must come first, because it clears filtered.
  Arm(nth, err, persist);
  only = kind;
  filtered = true;
}

void Reset() { Arm(0, 0); }

int64_t Calls() {
  int64_t total = calls.load();
  for (const Slot& slot : slots)
    for (size_t kind = 0; kind < kKinds; ++kind)
      if (CountedByDefault(static_cast<FsCall>(kind))) total += slot.calls[kind].load();
  return total;
}

int64_t CallsOf(FsCall kind) {
  int64_t total = perKind[static_cast<size_t>(kind)].load();
  for (const Slot& slot : slots) total += slot.calls[static_cast<size_t>(kind)].load();
  return total;
}

bool Fired() { return fired.load(); }

bool Numbered() { return failAt.load() != 0 || tracing.load(); }

void StartTrace() {
  Reset();
  std::lock_guard<std::mutex> lock(traceMutex);
  trace.clear();
  tracing = true;
}

std::vector<FsCall> Trace() {
  std::lock_guard<std::mutex> lock(traceMutex);
  return trace;
}

}  // namespace faults
}  // namespace platform
