#include "platform/FaultInjection.h"

#include <atomic>

#include "platform/FileError.h"

namespace platform {
namespace {

std::atomic<int64_t> calls{0};
std::atomic<int64_t> failAt{0};  // 0: nothing armed
std::atomic<int> failErrno{0};
std::atomic<bool> persistent{false};
std::atomic<bool> fired{false};

}  // namespace

int InjectedError(FsCall) {
  int64_t n = ++calls;
  int64_t at = failAt.load();
  if (at == 0 || n < at || (n > at && !persistent.load())) return 0;
  fired = true;
  return failErrno.load();
}

void ThrowIfInjected(FsCall call) {
  if (int err = InjectedError(call)) ThrowErrno(err);
}

void ThrowIfInjectedForPath(FsCall call, const std::string& hostPath) {
  if (int err = InjectedError(call)) ThrowErrnoForPath(err, hostPath);
}

namespace faults {

void Arm(int64_t nth, int err, bool persist) {
  calls = 0;
  fired = false;
  failErrno = err;
  persistent = persist;
  failAt = nth;
}

void Reset() { Arm(0, 0); }

int64_t Calls() { return calls.load(); }

bool Fired() { return fired.load(); }

}  // namespace faults
}  // namespace platform
