// Mailboxes on a file system whose rename cannot refuse to replace (NFS and CIFS answer
// EINVAL to RENAME_NOREPLACE): they still take their names, and never a taken one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "mail/MailboxWriter.h"
#include "platform/FaultInjection.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "support/MessageFileWriter.h"
#include "support/SampleMessages.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// Runs mailbox exports and a direct directory rename while the fault injection makes renames fail
// with EINVAL. The fixture arms the fault before each test and clears it afterwards, and the tests
// compare sorted directory listings and file contents to see which names were taken and that
// nothing was replaced. This report ignores what it is told, because the tests judge by the result
// and the files.
class SilentReport : public mail::MailboxReport {
 public:
  void Progress(int, int) override {}
  void LoadFailed(const std::string&, const std::string&) override {}
};

// Lists files and directories at every depth, relative to hostDir. They are sorted because the
// iterator promises no order.
std::vector<std::string> Names(const std::string& hostDir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(hostDir))
    names.push_back(fs::relative(entry.path(), hostDir).string());
  std::sort(names.begin(), names.end());
  return names;
}

class WithoutNoReplace : public ::testing::Test {
 protected:
  // Every RENAME_NOREPLACE (and every plain rename) is answered as NFS answers it.
  void SetUp() override { platform::faults::ArmFor(platform::FsCall::Rename, 1, EINVAL, true); }
  // The armed fault lives outside the fixture and would otherwise carry over into later tests.
  void TearDown() override { platform::faults::Reset(); }
  TestEnvironment env;
};

TEST_F(WithoutNoReplace, AnEmlMailboxTakesItsNameAndNumbersPastATakenOne) {
  env.MakeDir("OUT");
  std::vector<std::string> paths;
  for (int i = 1; i <= 3; ++i) {
    env.WriteFile("MSG/M" + std::to_string(i) + ".MSG", fixture::MakeMail(sample::Email("Body " + std::to_string(i))));
    paths.push_back(env.Dos("MSG/M" + std::to_string(i) + ".MSG"));
  }
  mail::MailboxJob job;
  job.messagePaths = paths;
  job.targetDir = env.DosDir("OUT");
  job.name = "Inbox";
  job.format = mail::MailFormat::Eml;
  SilentReport report;
  mail::MailboxResult first = mail::WriteMailbox(env.Drives(), job, report);
  EXPECT_TRUE(first.written) << first.errorText;
  EXPECT_EQ(Names(env.Host("OUT")), (std::vector<std::string>{"Inbox", "Inbox/0001.eml", "Inbox/0002.eml", "Inbox/0003.eml"}));
  // The same job again, now allowed to number: "Inbox" is taken by the first run, so the second
  // becomes "Inbox (2)", with its files counted from 0001 again.
  job.numberWhenTaken = true;
  mail::MailboxResult second = mail::WriteMailbox(env.Drives(), job, report);
  EXPECT_TRUE(second.written) << second.errorText;
  EXPECT_EQ(second.name, "Inbox (2)");
  EXPECT_EQ(Names(env.Host("OUT/Inbox (2)")), (std::vector<std::string>{"0001.eml", "0002.eml", "0003.eml"}));
  // Two directories with three files each make 8 entries; a temporary directory left behind would
  // raise the count.
  EXPECT_EQ(Names(env.Host("OUT")).size(), 8u) << "no temporary directory stays";
  // Shows that the exports really met the failing rename, and did not pass because an ordinary one
  // worked.
  EXPECT_TRUE(platform::faults::Fired());
}

TEST_F(WithoutNoReplace, ADirectoryNeverReplacesOneOfItsName) {
  env.WriteFile("D/NEW/a.eml", "new a");
  env.WriteFile("D/OLD/a.eml", "old a");
  try {
    // Must throw; reaching the next line means the rename went through.
    platform::RenameNoReplace(env.Drives(), env.Dos("D/NEW"), env.Dos("D/OLD"));
    ADD_FAILURE() << "renamed onto the other directory";
  } catch (const platform::FileError& error) {
    // The caller has to learn that the name is taken, not see the EINVAL of the rename underneath.
    EXPECT_EQ(error.Number(), platform::ERR_FILE_ALREADY_EXISTS);
  }
  EXPECT_EQ(env.ReadFile("D/OLD/a.eml"), "old a");
  EXPECT_EQ(env.ReadFile("D/NEW/a.eml"), "new a");
  EXPECT_EQ(Names(env.Host("D")), (std::vector<std::string>{"NEW", "NEW/a.eml", "OLD", "OLD/a.eml"}));
}

}  // namespace
