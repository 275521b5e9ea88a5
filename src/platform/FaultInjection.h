#pragma once
// A test seam in the platform layer: makes the Nth file-system call fail with a chosen errno.
// Every open, read, write, close, rename, link, unlink, fsync, mkdir, rmdir, stat and
// directory listing of the platform layer asks InjectedError() first; unarmed, the hook only
// counts. Tests arm it to sweep a failure through every call of an operation in turn.
//
// A stat and each read of a listing (one per name, as readdir returns them) are many and
// mostly look-ups: Arm, Calls and the trace leave them out, so that a sweep of the calls that
// move data stays what it was; ArmFor(FsCall::Stat or FsCall::ReadDir, n) sweeps them, and
// CallsOf counts them.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class FsCall { Open, Read, Write, Close, Rename, Link, Unlink, Fsync, List, MakeDir, RemoveDir, Stat, ReadDir };

// Counts the call; the errno armed for it, else 0.
int InjectedError(FsCall call);

namespace faults {

// From now on, call number nth (1-based) fails with err; with persist, so does every later
// one (a device that stays broken).
void Arm(int64_t nth, int err, bool persist = false);
// The same, counting only the calls of one kind (the nth unlink, say).
void ArmFor(FsCall kind, int64_t nth, int err, bool persist = false);
// Counts from zero and fails nothing.
void Reset();
// Calls counted since the last Arm or Reset (without stats and reads of listings).
int64_t Calls();
// Calls of one kind since the last Arm or Reset, stats and reads of listings included.
int64_t CallsOf(FsCall kind);
// Whether an armed failure has been handed out since the last Arm.
bool Fired();
// Whether a failure is armed or a trace kept: then the order of the calls matters.
bool Numbered();
// Counts from zero as Reset, and keeps the kind of every call from now on.
void StartTrace();
std::vector<FsCall> Trace();

}  // namespace faults
}  // namespace platform
