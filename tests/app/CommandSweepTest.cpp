// The commands run in a child process of the test with the fault hook armed: a listing that
// fails half-way and a stat that fails are never taken for a shorter directory or another
// target, and every run either did all it was asked or ends with status 1 and says why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/Commands.h"
#include "platform/FaultInjection.h"
#include "support/FaultSweep.h"
#include "support/MessageFileWriter.h"
#include "support/SampleMessages.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;
using platform::FsCall;

namespace {

struct ChildResult {
  int status = -1;
  std::string out, err;
  int64_t calls = 0;  // calls of the kind counted, from the child's hook
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Runs a command as quire would (run: RunListCommand, ...) in a child with the hook armed for
// the nth call of kind (0: counts only), its output into files of the scratch directory.
ChildResult RunArmed(const TestEnvironment& env, int (*run)(int, char**), std::vector<std::string> args, FsCall kind,
                     int64_t nth, int err = EIO) {
  const std::string out = env.Host("stdout"), errs = env.Host("stderr"), calls = env.Host("calls");
  std::fflush(nullptr);
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
    ::dup2(::open(errs.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (nth == 0) platform::faults::Reset();
    else platform::faults::ArmFor(kind, nth, err);
    const int status = run(static_cast<int>(args.size()), argv.data());
    std::ofstream(calls) << platform::faults::CallsOf(kind);
    std::fflush(stderr);
    ::_exit(status);
  }
  int raw = 0;
  ::waitpid(child, &raw, 0);
  ChildResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = Slurp(out);
  result.err = Slurp(errs);
  result.calls = std::atoll(Slurp(calls).c_str());
  return result;
}

std::string Mail(int i) {
  return fixture::MakeMail(sample::PlainMail("Subject " + std::to_string(i), "Alice", "Bob",
                                             fixture::MakeStamp(1995, 3, 14, 9, 5, 7), "Body " + std::to_string(i)));
}

struct Command {
  const char* name;
  int (*run)(int, char**);
  std::vector<std::string> args;  // "@D" stands for the directory of the messages, "@OUT" for the target
};

std::vector<std::string> Expand(const TestEnvironment& env, const Command& c) {
  std::vector<std::string> args;
  for (const std::string& arg : c.args) {
    if (arg == "@D") args.push_back(env.Host("D"));
    else if (arg == "@OUT") args.push_back(env.Host("OUT"));
    else args.push_back(arg);
  }
  return args;
}

const std::vector<Command>& EveryCommandOnADirectory() {
  static const std::vector<Command> commands = {
      {"list", RunListCommand, {"@D"}},
      {"export --stub", RunExportCommand, {"--to", "@OUT", "--stub", "out", "@D"}},
      {"export --single", RunExportCommand, {"--to", "@OUT", "--single", "all.txt", "@D"}},
      {"export --mbox", RunExportCommand, {"--to", "@OUT", "--mbox", "@D"}},
      {"export --eml", RunExportCommand, {"--to", "@OUT", "--eml", "@D"}},
  };
  return commands;
}

class CommandSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 1; i <= 4; ++i) env.WriteFile("D/M" + std::to_string(100 + i) + ".MSG", Mail(i));
    env.MakeDir("OUT");
  }
  size_t Written() const {
    size_t files = 0;
    for (auto it = fs::recursive_directory_iterator(env.Host("OUT")); it != fs::recursive_directory_iterator(); ++it)
      files += it->is_regular_file();
    return files;
  }
  void EmptyOut() {
    fs::remove_all(env.Host("OUT"));
    env.MakeDir("OUT");
  }
  TestEnvironment env;
};

// Every read of the directory's listing made to fail in turn: the command names the directory,
// ends with status 1 and writes nothing for it (no short list, no short mailbox).
TEST_F(CommandSweep, AListingThatFailsHalfWayIsAnErrorOfEveryCommand) {
  for (const Command& c : EveryCommandOnADirectory()) {
    SCOPED_TRACE(c.name);
    EmptyOut();
    const ChildResult counting = RunArmed(env, c.run, Expand(env, c), FsCall::ReadDir, 0);
    ASSERT_EQ(counting.status, 0) << counting.err;
    ASSERT_GT(counting.calls, 4) << "every name is a read of the listing";
    for (int64_t n = 1; n <= counting.calls; ++n) {
      SCOPED_TRACE("read " + std::to_string(n) + " of " + std::to_string(counting.calls));
      EmptyOut();
      const ChildResult result = RunArmed(env, c.run, Expand(env, c), FsCall::ReadDir, n);
      EXPECT_EQ(result.status, 1) << result.err;
      EXPECT_NE(result.err.find("Device I/O error"), std::string::npos) << result.err;
      // The listing of the messages' directory names it; the target's (where the text export
      // chooses its names) is the export's own box, which shows the error's text alone.
      if (result.err.find(env.Host("D") + ": ") != std::string::npos) {
        EXPECT_EQ(Written(), 0u);
      } else {
        EXPECT_EQ(std::string(c.name).rfind("export --s", 0), 0u) << result.err;
      }
      if (std::string(c.name) == "list") {
        EXPECT_EQ(result.out, "");
      }
      if (HasFailure()) return;
    }
  }
}

// Every stat of an export made to fail in turn: the export never writes anywhere but the
// target it was given (the drive's root is no fallback), and it either wrote every message or
// ends with status 1 and a reason.
TEST_F(CommandSweep, AFailedStatNeverSendsTheExportElsewhereNorPassesForSuccess) {
  for (const Command& c : EveryCommandOnADirectory()) {
    if (std::string(c.name) == "list") continue;
    SCOPED_TRACE(c.name);
    EmptyOut();
    const ChildResult counting = RunArmed(env, c.run, Expand(env, c), FsCall::Stat, 0);
    ASSERT_EQ(counting.status, 0) << counting.err;
    const size_t complete = Written();
    const faultsweep::Snapshot sources = faultsweep::TakeSnapshot(env.Host("D"));
    const auto rootBefore = std::distance(fs::directory_iterator(env.HostRoot()), fs::directory_iterator());
    for (int64_t n = 1; n <= counting.calls; ++n) {
      SCOPED_TRACE("stat " + std::to_string(n) + " of " + std::to_string(counting.calls));
      EmptyOut();
      const ChildResult result = RunArmed(env, c.run, Expand(env, c), FsCall::Stat, n);
      EXPECT_TRUE(result.status == 1 || (result.status == 0 && Written() == complete))
          << "status " << result.status << ", " << Written() << " of " << complete << " files\n"
          << result.err;
      if (result.status == 1) {
        EXPECT_NE(result.err, "");
      }
      EXPECT_EQ(std::distance(fs::directory_iterator(env.HostRoot()), fs::directory_iterator()), rootBefore)
          << "something was written beside the target";
      EXPECT_EQ(faultsweep::TakeSnapshot(env.Host("D")), sources);
      if (HasFailure()) return;
    }
  }
}

// Output that cannot be written (a full device, a reader that went away) fails the mailbox
// export at its end; every mailbox is still written.
TEST_F(CommandSweep, TheMailboxExportChecksItsOutput) {
  env.WriteFile("E/M1.MSG", Mail(1));
  for (const char* device : {"/dev/full", "pipe"}) {
    SCOPED_TRACE(device);
    EmptyOut();
    int fds[2] = {-1, -1};
    std::fflush(nullptr);
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    if (child == 0) {
      std::signal(SIGPIPE, SIG_IGN);  // as quire does for its commands
      if (std::string(device) == "pipe") {
        ::close(fds[0]);  // nobody reads: every write fails with EPIPE
        ::dup2(fds[1], STDOUT_FILENO);
      } else {
        ::dup2(::open(device, O_WRONLY), STDOUT_FILENO);
      }
      ::dup2(::open(env.Host("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
      std::string to = "--to", out = env.Host("OUT"), mbox = "--mbox", d = env.Host("D"), e = env.Host("E");
      char* argv[] = {to.data(), out.data(), mbox.data(), d.data(), e.data(), nullptr};
      ::_exit(RunExportCommand(5, argv));
    }
    ::close(fds[0]);
    ::close(fds[1]);
    int raw = 0;
    ::waitpid(child, &raw, 0);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    const std::string err = Slurp(env.Host("stderr"));
    const char* reason = std::string(device) == "pipe" ? "Broken pipe" : "No space left on device";
    EXPECT_NE(err.find(std::string("quire export: standard output: ") + reason), std::string::npos) << err;
    EXPECT_TRUE(fs::exists(env.Host("OUT/D")) && fs::exists(env.Host("OUT/E"))) << "both mailboxes are written";
  }
}

}  // namespace

namespace {

// A cabinet with two folders; each listing in turn cannot be opened. A folder that could not
// be read is named with its error, gets no (empty) mailbox, and the run ends with status 1.
TEST(CabinetSweep, AFolderThatCannotBeReadGetsNoMailboxAndFailsTheRun) {
  TestEnvironment env;
  env.WriteFile("CAB/CABINET.DAT", fixture::MakeCabinetDat({{1, "Travel"}}));
  env.WriteFile("CAB/GENERAL/A.MSG", Mail(1));
  env.WriteFile("CAB/FOLDER00.001/A.MSG", Mail(2));
  for (const char* format : {"--mbox", "--eml"}) {
    SCOPED_TRACE(format);
    std::vector<std::string> args = {"--to", env.Host("OUT"), format, env.Host("CAB")};
    fs::remove_all(env.Host("OUT"));
    env.MakeDir("OUT");
    const ChildResult counting = RunArmed(env, RunExportCommand, args, FsCall::List, 0);
    ASSERT_EQ(counting.status, 0) << counting.err;
    bool generalFailed = false;
    for (int64_t n = 1; n <= counting.calls; ++n) {
      SCOPED_TRACE("listing " + std::to_string(n));
      fs::remove_all(env.Host("OUT"));
      env.MakeDir("OUT");
      const ChildResult result = RunArmed(env, RunExportCommand, args, FsCall::List, n, EACCES);
      EXPECT_EQ(result.status, 1) << result.err;
      EXPECT_NE(result.err.find("Permission denied"), std::string::npos) << result.err;
      if (result.err.find(env.Host("CAB/GENERAL") + ": could not be read: Permission denied") == std::string::npos)
        continue;
      generalFailed = true;
      EXPECT_FALSE(fs::exists(env.Host("OUT/General"))) << "an empty mailbox for the folder";
      EXPECT_TRUE(fs::exists(env.Host("OUT/Travel"))) << "the other folder is exported";
      EXPECT_EQ(result.out, "Travel\t1\n");
    }
    EXPECT_TRUE(generalFailed) << "no run failed the listing of GENERAL";
  }
}

}  // namespace
