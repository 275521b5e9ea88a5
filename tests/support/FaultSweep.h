#pragma once
// A fault sweep in the manner of a database engine's I/O-error tests: an operation runs once
// to count its file-system calls, then once for every call 1..N and every error, with that
// call made to fail. Each run gets a fresh environment; the scenario builds its files, arms
// the hook right before the operation and checks what was left.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/TestEnvironment.h"

namespace faultsweep {

// Disk full, a device error, access denied.
const std::vector<int>& DefaultErrors();

// What one run is: the call made to fail (0 in the counting run) with its errno.
struct Run {
  int64_t failAt = 0;
  int err = 0;
  bool Counting() const { return failAt == 0; }
};

// Builds the fixture in env, calls arm() just before the operation, runs it, checks.
using Scenario = std::function<void(TestEnvironment& env, const Run& run, const std::function<void()>& arm)>;

// Runs the sweep and returns the number of calls the operation made (it fails the test when
// the operation made none, or when the scenario never armed the hook).
int64_t Sweep(const Scenario& scenario, const std::vector<int>& errors = DefaultErrors());

// True when the armed failure was handed out in this run.
bool Fired();

// The regular files under a host directory (relative name -> bytes), recursively.
using Snapshot = std::map<std::string, std::string>;
Snapshot TakeSnapshot(const std::string& hostDir);

// Temporary output files (~qr*.tmp) and overflow files (ovf*.tmp) anywhere in the
// environment's drive.
std::vector<std::string> Leftovers(const TestEnvironment& env);

// The report agrees with the outcome: a failure that was handed out was reported, and a run
// that reported none did all it was asked to.
void ExpectHonestReport(bool failureReported, bool allDone);

// Each file is its old version, complete, or (when new) absent: never cut off under its final
// name, and no file of before is gone. expected maps relative names to their complete bytes,
// old to the bytes before the run.
void ExpectWholeOrAbsent(const Snapshot& now, const Snapshot& expected, const Snapshot& old);

}  // namespace faultsweep
