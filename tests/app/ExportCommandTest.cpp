/*
 * Runs the export command as a separate program on a scratch drive and checks its exit status,
 * both output streams and the files it leaves in OUT. The expected text is not stored: the fixture
 * loads the same messages in the test process and joins header text and body, so the command is
 * held to what the readers give. That works only while the date style set in the test's own run
 * context matches the options given to the program. The refusal tests also check that OUT is left
 * as it was.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "cabinet/DateStamps.h"
#include "cabinet/MessageFile.h"
#include "cabinet/MessageText.h"
#include "support/MessageFileWriter.h"
#include "support/SampleMessages.h"
#include "support/QuireProgram.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// Sender, recipient and date are fixed, so messages differ only in subject and body.
std::string Mail(const std::string& subject, const std::string& body) {
  return fixture::MakeMail(sample::PlainMail(subject, "Alice", "Bob", sample::MailDate(), body));
}

class ExportCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Run().SetDateStyle(AmericanStyle);  // the default of a run without --european
    // A fatal failure in SetUp keeps the test body from running, so a program that was not built
    // is reported once by its path.
    ASSERT_TRUE(fs::exists(QuireExecutable())) << QuireExecutable();
    env_.WriteFile("D/Z.MSG", Mail("Zebra", "Zebra body."));
    // The lower-case subject tells the orders apart: by bytes "Zebra" would come before "apple",
    // while a sort that ignores case puts "apple" first.
    env_.WriteFile("D/A.MSG", Mail("apple", "Apple body."));
    env_.WriteFile("D/NOTES.TXT", "plain text, not a message");
    env_.MakeDir("D/SUB");
    env_.WriteFile("E/SINGLE.MSG", Mail("single", "Single body."));
    env_.MakeDir("OUT");
  }
  ProgramResult Run(const std::string& args) { return RunQuire(env_, "export", args); }
  std::string Path(const std::string& relative) const { return "'" + env_.Host(relative) + "'"; }
  std::string To() const { return "--to " + Path("OUT") + " "; }
  // What an export writes for one message, computed here with the readers.
  std::string Exported(const std::string& relative) {
    // Body holds the whole text only for a message that did not overflow; the test of long bodies
    // reads the overflow file instead.
    LoadedMessage record;
    LoadMessage(env_.Drives(), record, env_.Dos(relative), env_.Boxes(), env_.Run().GetDateStyle());
    return BuildHeaderText(record, env_.Run().GetDateStyle()) + record.Body;
  }
  std::vector<std::string> OutNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(env_.Host("OUT"))) names.push_back(entry.path().filename());
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  TestEnvironment env_;
};

TEST_F(ExportCommandTest, StubWritesNumberedFilesInListOrderAndPrintsEach) {
  env_.WriteFile("OUT/zorb0001.txt", "taken");
  // The order is that of the arguments, with a directory's messages sorted among themselves:
  // apple, Zebra, then single. As 0001 is taken, they get 0002 to 0004.
  ProgramResult result = Run(To() + "--stub zorb " + Path("D") + " " + Path("E/SINGLE.MSG"));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, env_.Host("OUT/zorb0002.txt") + "\n" + env_.Host("OUT/zorb0003.txt") + "\n" +
                            env_.Host("OUT/zorb0004.txt") + "\n");
  EXPECT_EQ(env_.ReadFile("OUT/zorb0001.txt"), "taken");
  EXPECT_EQ(env_.ReadFile("OUT/zorb0002.txt"), Exported("D/A.MSG"));  // apple sorts before Zebra
  EXPECT_EQ(env_.ReadFile("OUT/zorb0003.txt"), Exported("D/Z.MSG"));
  EXPECT_EQ(env_.ReadFile("OUT/zorb0004.txt"), Exported("E/SINGLE.MSG"));
}

// What a killed run left (its process id in the names) goes when the next run starts
// writing there; the temporaries of a run still going (this test's own) stay.
TEST_F(ExportCommandTest, ARunRemovesWhatKilledRunsLeftInItsDirectories) {
  pid_t child = ::fork();
  // The child ends at once and is waited for, because a process that has ended but was not reaped
  // still holds its id.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child), live = std::to_string(::getpid());
  for (const char* format : {"--stub out", "--mbox", "--eml"}) {
    SCOPED_TRACE(format);
    env_.WriteFile("OUT/~qr12345-" + dead + ".tmp", "half an export");
    // This leftover is a directory with a file in it, so removing it has to include its contents.
    env_.WriteFile("OUT/~qr23456-" + dead + ".tmp/0001.eml", "half a mailbox");
    env_.WriteFile("OUT/~qr34567-" + live + ".tmp", "being written");
    env_.WriteFile("QUIRE/ovf1234-" + dead + ".tmp", "mail text");
    env_.WriteFile("QUIRE/ovf2345-" + live + ".tmp", "shown in a viewer");
    ProgramResult result = Run(To() + format + " " + Path("E/SINGLE.MSG"));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(env_.Exists("OUT/~qr12345-" + dead + ".tmp"));
    EXPECT_FALSE(env_.Exists("OUT/~qr23456-" + dead + ".tmp"));
    EXPECT_FALSE(env_.Exists("QUIRE/ovf1234-" + dead + ".tmp"));
    EXPECT_EQ(env_.ReadFile("OUT/~qr34567-" + live + ".tmp"), "being written");
    EXPECT_EQ(env_.ReadFile("QUIRE/ovf2345-" + live + ".tmp"), "shown in a viewer");
  }
}

TEST_F(ExportCommandTest, SingleWritesOneFileWithTxtAddedAndTheEuropeanDates) {
  ProgramResult result = Run(To() + "--european --single all " + Path("E/SINGLE.MSG") + " " + Path("D"));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, env_.Host("OUT/all.txt") + "\n");
  // Exported takes the date style from the run context, so it has to be switched before the
  // expected text is built.
  env_.Run().SetDateStyle(EuropeanStyle);
  const std::string expected = Exported("E/SINGLE.MSG") + Exported("D/A.MSG") + Exported("D/Z.MSG");
  EXPECT_EQ(env_.ReadFile("OUT/all.txt"), expected);
  env_.Run().SetDateStyle(AmericanStyle);
  // With American dates the text must differ; otherwise the comparison above would pass even if
  // --european did nothing.
  EXPECT_NE(env_.ReadFile("OUT/all.txt"), Exported("E/SINGLE.MSG") + Exported("D/A.MSG") + Exported("D/Z.MSG"));
}

TEST_F(ExportCommandTest, LongBodiesAreWrittenWholeAndTheirOverflowFilesRemoved) {
  std::string body;
  // The numbered words make each stretch of the body different, so a piece lost, repeated or
  // swapped shows up in the comparison.
  for (int i = 0; body.size() < 45000; ++i) body += "word" + std::to_string(i) + " ";
  env_.WriteFile("L/LONG.MSG", Mail("long", body));
  ProgramResult result = Run(To() + "--stub long " + Path("L/LONG.MSG"));
  ASSERT_EQ(result.status, 0) << result.err;
  // Has to be checked before the test loads the message itself, since that load puts an overflow
  // file of its own into QUIRE.
  EXPECT_TRUE(fs::is_empty(env_.Host("QUIRE")));  // no overflow file left behind
  LoadedMessage record;
  LoadMessage(env_.Drives(), record, env_.Dos("L/LONG.MSG"), env_.Boxes(), env_.Run().GetDateStyle());
  ASSERT_EQ(record.Overflowed, 1);
  // OverflowFile is a DOS path; what follows its last backslash is the name to look for in QUIRE.
  const std::string overflow = env_.ReadFile("QUIRE/" + record.OverflowFile.substr(record.OverflowFile.rfind('\\') + 1));
  EXPECT_GT(overflow.size(), 40000u);
  const std::string written = env_.ReadFile("OUT/long0001.txt");
  // The first 300 characters are compared on their own to give a readable failure. The whole text
  // is compared as a plain condition, which does not print over 40000 bytes twice.
  EXPECT_EQ(written.substr(0, 300), (BuildHeaderText(record, env_.Run().GetDateStyle()) + overflow).substr(0, 300));
  EXPECT_TRUE(written == BuildHeaderText(record, env_.Run().GetDateStyle()) + overflow) << written.size() << " bytes written";
}

TEST_F(ExportCommandTest, RefusedNamesAndStubsGoToStandardError) {
  env_.WriteFile("OUT/taken.txt", "keep");
  // "taken" collides once .txt is added, and "TAKEN.TXT" collides because case is ignored.
  const std::pair<std::string, std::string> cases[] = {
      {"--single taken", "A file by that name already exists.\n"},
      {"--single TAKEN.TXT", "A file by that name already exists.\n"},
      {"--single 'my report'", "Not a valid filename\n"},
      {"--single '..\\x'", "Not a valid filename\n"},
      {"--stub 'a.b'", "Not valid characters for a filename.\n"},
  };
  for (const auto& [option, message] : cases) {
    ProgramResult result = Run(To() + option + " " + Path("D"));
    EXPECT_NE(result.status, 0) << option;
    EXPECT_EQ(result.err, message) << option;
    EXPECT_EQ(result.out, "") << option;
  }
  EXPECT_EQ(OutNames(), std::vector<std::string>{"taken.txt"});
  EXPECT_EQ(env_.ReadFile("OUT/taken.txt"), "keep");
}

TEST_F(ExportCommandTest, BadArgumentsAndPathsFailWithoutWriting) {
  const std::string d = " " + Path("D");
  // Status 2 stands for a wrong command line, 1 for a well-formed one whose paths cannot be used.
  const std::pair<std::string, int> cases[] = {
      {"--stub zorb" + d, 2},                         // no --to
      {To() + d, 2},                                  // neither --single nor --stub
      {To() + "--stub a --single b" + d, 2},          // both
      {To() + "--stub zorb", 2},                      // no PATH
      {To() + "--stub zorb " + Path("D/NOTES.TXT"), 1},  // not a message file
      {To() + "--stub zorb " + Path("D/SUB"), 1},        // no message files at all
      {"--to " + Path("NOPE") + " --stub zorb" + d, 1},  // the target does not exist
      {To() + "--stub zorb /" , 1},                       // not on a drive
  };
  for (const auto& [args, status] : cases) {
    ProgramResult result = Run(args);
    EXPECT_EQ(result.status, status) << args << "\n" << result.err;
    EXPECT_NE(result.err, "") << args;
  }
  EXPECT_TRUE(OutNames().empty());
}

}  // namespace
