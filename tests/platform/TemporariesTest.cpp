// Temporaries carry their owner's process id; a run removes what dead runs left, and only that.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Temporaries.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// The id of a process that has ended and been reaped.
pid_t DeadProcess() {
  // The wait matters: until it is reaped, an ended child still holds its id and would look like a
  // live process to a signal probe.
  pid_t child = ::fork();
  // _exit leaves without running the exit handlers or flushing the stdio buffers copied from the
  // test process.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

std::vector<std::string> Names(const std::string& hostDir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(hostDir)) names.push_back(entry.path().filename());
  // A directory iterator gives no fixed order, so the names are sorted to compare with a sorted
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Temporaries, NamesCarryTheProcessAndReadBack) {
  const std::string pid = std::to_string(::getpid());
  EXPECT_EQ(platform::OwnedTemporaryName("ovf", 4711), "ovf4711-" + pid + ".tmp");
  EXPECT_EQ(platform::TemporaryOwner(platform::OwnedTemporaryName("~qr", 12345)), ::getpid());
  // An owner of 0 means the name carries none. Case does not matter, both numbers must be present
  // and all digits, and the prefix must start the name. The last id, 99999999999, does not fit a
  // 32-bit pid_t and must give 0, not a truncated id.
  struct Case {
    const char* name;
    pid_t owner;
  } cases[] = {{"~qr12345-678.tmp", 678}, {"OVF1000-9.TMP", 9}, {"ovf1234.tmp", 0},  {"~qr-678.tmp", 0},
               {"~qr12-.tmp", 0},         {"~qr1x-678.tmp", 0}, {"xovf1-678.tmp", 0}, {"ovf1-678.txt", 0},
               {"~qr1-99999999999.tmp", 0}};
  for (const Case& c : cases) EXPECT_EQ(platform::TemporaryOwner(c.name), c.owner) << c.name;
  TestEnvironment env;
  env.WriteFile("T/A.MSG", "a");
  const std::string temporary = platform::TemporaryPathBeside(env.Drives(), "C:\\T\\A.MSG");
  // TemporaryOwner takes a bare name, so the path is cut after its last backslash.
  EXPECT_EQ(platform::TemporaryOwner(temporary.substr(temporary.rfind('\\') + 1)), ::getpid()) << temporary;
}

TEST(Temporaries, ARunRemovesWhatDeadRunsLeftAndNothingElse) {
  TestEnvironment env;
  const std::string dead = std::to_string(DeadProcess());
  // The parent outlives this test, which makes its id that of a running process other than our
  // own.
  const std::string live = std::to_string(::getppid());
  const std::string own = std::to_string(::getpid());
  const std::vector<std::string> gone = {"~qr11111-" + dead + ".tmp", "ovf1234-" + dead + ".tmp",
                                         "~qr22222-" + dead + ".tmp"};  // the last a directory
  // Each name misses one condition for removal: the owner still runs, is this process or is not
  // named, the prefix or extension differs, or it is an ordinary name.
  const std::vector<std::string> kept = {"~qr33333-" + live + ".tmp", "~qr44444-" + own + ".tmp",
                                         "ovf1234.tmp",                "~qr55555.tmp",
                                         "mail-" + dead + ".tmp",       "~qr66666-" + dead + ".txt",
                                         "General"};
  env.WriteFile("OUT/" + gone[0], "half a file");
  env.WriteFile("OUT/" + gone[1], "mail text");
  // Writing below the name makes it a directory, with a nested one inside, so removal has to be
  // recursive. It still counts once, giving 3 in all.
  env.WriteFile("OUT/" + gone[2] + "/0001.eml", "a message");
  env.WriteFile("OUT/" + gone[2] + "/cur/0002.eml", "another");
  for (const std::string& name : kept) env.WriteFile("OUT/" + name, "keep");
  EXPECT_EQ(platform::RemoveAbandonedTemporaries(env.Drives(), "C:\\OUT\\"), 3);
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(env.Host("OUT")), expected);
  // A directory that does not exist counts as nothing to remove, not as an error.
  EXPECT_EQ(platform::RemoveAbandonedTemporaries(env.Drives(), "C:\\NOWHERE\\"), 0);
}

}  // namespace
