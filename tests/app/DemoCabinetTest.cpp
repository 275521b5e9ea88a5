// The demo cabinet that `make run` shows: every file of it must read as the kind it stands
// for, and the folders, the overflowing thread and the plain file must be there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "cabinet/MessageFile.h"
#include "support/QuireProgram.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// QUIRE_BUILD_DIR wins when it is set and not empty. Otherwise the directory is worked out from
// the running test binary, two levels up from the target of /proc/self/exe: /b/tests/t gives /b.
std::string BuildDirectory() {
  if (const char* build = std::getenv("QUIRE_BUILD_DIR"); build && *build) return build;
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path().string();
}

TEST(DemoCabinet, HoldsReadableMessagesOfEveryKind) {
  TestEnvironment env;
  const std::string tool = BuildDirectory() + "/make_demo_cabinet";
  ASSERT_TRUE(fs::exists(tool)) << tool;
  ASSERT_EQ(std::system(("'" + tool + "' '" + env.HostRoot() + "' >/dev/null").c_str()), 0);
  EXPECT_TRUE(fs::is_directory(env.Host("EXPORT")));
  const std::string cabinet = "CSERVE/FCABINET";
  EXPECT_NE(env.ReadFile(cabinet + "/CABINET.DAT").find("FOLDER00002Vintage Computers"), std::string::npos);
  // Counted through operator[], which starts a missing key at 0, so a kind that never turned up
  // reads as 0 in the check below and fails it there.
  std::map<int16_t, int> kinds;
  int overflowed = 0, withoutRecipient = 0, files = 0;
  for (const char* folder : {"GENERAL", "FOLDER00.001", "FOLDER00.002"}) {
    for (const auto& entry : fs::directory_iterator(env.Host(cabinet + "/" + folder))) {
      ++files;
      LoadedMessage message;
      // The plain file has to load with 1 as well, since kind 0 is counted only after this check.
      // The assertion ends the test at the first file that does not load.
      ASSERT_EQ(LoadMessage(env.Drives(), message, env.Dos(cabinet + "/" + folder + "/" + entry.path().filename().string()), env.Boxes()), 1);
      kinds[message.Header.Kind]++;
      overflowed += message.Overflowed;
      if (message.Header.Kind == 1 && message.To.empty()) ++withoutRecipient;
      if (message.Header.Kind >= 1) {
        EXPECT_FALSE(message.Header.Subject.empty()) << entry.path();
        EXPECT_FALSE(message.Header.Date.empty()) << entry.path();
      }
    }
  }
  EXPECT_GE(files, 30);
  for (int16_t kind : {0, 1, 2, 3, 4, 5, 6}) EXPECT_GT(kinds[kind], 0) << "kind " << kind;
  EXPECT_GE(overflowed, 1);  // the long thread
  EXPECT_GE(withoutRecipient, 1);
}

TEST(DemoCabinet, AWordOfAMessageTextIsFoundFromTheCommandLine) {
  TestEnvironment env;
  const std::string tool = BuildDirectory() + "/make_demo_cabinet";
  ASSERT_EQ(std::system(("'" + tool + "' '" + env.HostRoot() + "' >/dev/null").c_str()), 0);
  // "custard" is only in the body of one message of the travel folder, not in a subject.
  const std::string folder = std::string("'") + env.Host("CSERVE/FCABINET/FOLDER00.001") + "'";
  ProgramResult result = RunQuire(env, "list", "--search --text Custard " + folder);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("\tRe: Flight to Lisbon\t"), std::string::npos) << result.out;
  // The two lines are the parent entry "..", which a search keeps, and the one message found.
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 2) << result.out;
  // The same word asked of the subjects must miss the message, which shows that the hit above came
  // from its text.
  EXPECT_EQ(RunQuire(env, "list", "--search --subject custard " + folder).out.find("Lisbon"), std::string::npos);
  // Neither search may leave a file behind in this directory.
  EXPECT_TRUE(fs::is_empty(env.Host("QUIRE")));
}

TEST(DemoCabinet, OutputIsTheSameOnEveryRun) {
  TestEnvironment env;
  const std::string tool = BuildDirectory() + "/make_demo_cabinet";
  ASSERT_EQ(std::system(("'" + tool + "' '" + env.Host("A") + "' >/dev/null").c_str()), 0);
  ASSERT_EQ(std::system(("'" + tool + "' '" + env.Host("B") + "' >/dev/null").c_str()), 0);
  // diff -r ends with status 0 only when both trees hold the same names with the same contents.
  EXPECT_EQ(std::system(("diff -r '" + env.Host("A") + "' '" + env.Host("B") + "' >/dev/null").c_str()), 0);
}

}  // namespace
