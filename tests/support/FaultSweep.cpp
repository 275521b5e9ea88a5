/*
 * Drives a scenario through one counting run and then one run per call number and error, and
 * checks the files each run leaves behind. The fault hook's state is global to the process: the
 * arm callback sets it inside RunOnce, Sweep reads the call count from it, and the checks read
 * Fired() from it. Scenarios therefore have to make their checks before they return, while the
 * hook still describes their own run.
 */
#include "support/FaultSweep.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/FaultInjection.h"
#include "support/ScratchMount.h"

namespace fs = std::filesystem;

namespace faultsweep {
namespace {

// The runs sync files hundreds of times: on a tmpfs that costs nothing. Where no tmpfs can be
// mounted they run in /tmp, only slower.
struct ScratchDir {
  ScratchDir() {
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/quire-sweep-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  std::string path;
};

class SweepDisk {
 public:
  SweepDisk() { mounts_.Tmpfs(dir_.path, "64m"); }
  const std::string& Dir() const { return dir_.path; }

 private:
  ScratchDir dir_;
  ScratchMount mounts_;  // unmounted before the directory goes
};

void RunOnce(const Scenario& scenario, const Run& run, bool& armed) {
  // Static, so the mount is made once at the first run and shared; each run still gets its own
  // TestEnvironment inside it.
  static SweepDisk disk;
  TestEnvironment env(disk.Dir());
  env.AllowUnexpectedBoxes();
  armed = false;
  auto arm = [&] {
    armed = true;
    if (run.Counting()) platform::faults::Reset();
    else platform::faults::Arm(run.failAt, run.err);
  };
  scenario(env, run, arm);
  // env is destroyed after this line, so its cleanup runs with the hook disarmed. The counting run
  // skips the reset because Sweep still has to read Calls().
  if (!run.Counting()) platform::faults::Reset();
}

}  // namespace

const std::vector<int>& DefaultErrors() {
  static const std::vector<int> errors = {ENOSPC, EIO, EACCES};
  return errors;
}

bool Fired() { return platform::faults::Fired(); }

int64_t Sweep(const Scenario& scenario, const std::vector<int>& errors) {
  bool armed = false;
  RunOnce(scenario, Run{}, armed);
  const int64_t calls = platform::faults::Calls();
  platform::faults::Reset();
  EXPECT_TRUE(armed) << "the scenario never armed the fault hook";
  EXPECT_GT(calls, 0) << "the operation made no file-system call";
  for (int err : errors) {
    // Starts at 1 because failAt 0 means a counting run. With 5 calls and the 3 default errors the
    // scenario runs 1 + 15 times.
    for (int64_t n = 1; n <= calls; ++n) {
      SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(calls) + " fails with " + std::strerror(err));
      RunOnce(scenario, Run{n, err}, armed);
      // HasFailure covers the whole current test, so a failure recorded earlier also ends the
      // sweep, after the first failing run.
      if (::testing::Test::HasFailure()) return calls;  // one broken run tells enough
    }
  }
  return calls;
}

Snapshot TakeSnapshot(const std::string& hostDir) {
  Snapshot files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(hostDir, ec); it != fs::recursive_directory_iterator(); ++it) {
    if (!it->is_regular_file()) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[fs::relative(it->path(), hostDir).string()] = bytes.str();
  }
  return files;
}

std::vector<std::string> Leftovers(const TestEnvironment& env) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(env.HostRoot(), ec); it != fs::recursive_directory_iterator(); ++it) {
    std::string name = it->path().filename().string();
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // rfind with position 0 matches only a prefix. "~QR12.TMP" is lowered to "~qr12.tmp" and
    // passes both this and the suffix test.
    bool temporary = lower.rfind("~qr", 0) == 0 || lower.rfind("ovf", 0) == 0;
    if (temporary && lower.size() > 4 && lower.substr(lower.size() - 4) == ".tmp")
      names.push_back(fs::relative(it->path(), env.HostRoot()).string());
  }
  return names;
}

void ExpectHonestReport(bool failureReported, bool allDone) {
  if (Fired()) {
    EXPECT_TRUE(failureReported) << "a failed call went unreported";
  }
  if (!failureReported) {
    EXPECT_TRUE(allDone) << "success reported for a partial result";
  }
}

// A file in neither map fails, so a stray temporary file is caught here too. An expected file
// missing from now passes unless old had it.
void ExpectWholeOrAbsent(const Snapshot& now, const Snapshot& expected, const Snapshot& old) {
  for (const auto& [name, bytes] : now) {
    auto complete = expected.find(name);
    auto before = old.find(name);
    bool whole = complete != expected.end() && complete->second == bytes;
    bool unchanged = before != old.end() && before->second == bytes;
    EXPECT_TRUE(whole || unchanged) << name << " is neither complete nor its old version (" << bytes.size()
                                    << " bytes)";
  }
  for (const auto& [name, bytes] : old) EXPECT_TRUE(now.count(name)) << name << " was there before and is gone";
}

}  // namespace faultsweep
