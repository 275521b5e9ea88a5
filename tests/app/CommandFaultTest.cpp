// The commands under hostile conditions: output that cannot be written, directories with
// files that cannot be read, a directory too large for one list. No failure is reported as
// success, and every error names the file it concerns.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>

#include "support/MessageFileWriter.h"
#include "support/QuireProgram.h"
#include "support/SampleMessages.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

std::string Mail(const std::string& subject, const std::string& body) {
  fixture::MailSpec mail;
  mail.header.subject = subject;
  mail.header.date = fixture::MakeStamp(1995, 3, 14, 9, 5, 7);
  mail.from = "Alice";
  mail.to = "Bob";
  mail.body = body;
  return fixture::MakeMail(mail);
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

class CommandFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    env.WriteFile("D/A.MSG", Mail("apple", "Apple body."));
    env.WriteFile("D/B.MSG", Mail("bee", "Bee body."));
    env.MakeDir("OUT");
  }
  std::vector<std::string> Out() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(env.Host("OUT"))) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  TestEnvironment env;
};

TEST_F(CommandFaults, OutputToAFullDeviceIsAnError) {
  env.WriteFile("BIG.MSG", Mail("big", std::string(200000, 'b')));  // past any stdio buffer
  struct Case {
    std::string command, args;
  } cases[] = {
      {"list", Quoted(env.Host("D"))},
      {"show", Quoted(env.Host("D/A.MSG"))},
      {"show", Quoted(env.Host("BIG.MSG"))},
      {"export", "--to " + Quoted(env.Host("OUT")) + " --stub out " + Quoted(env.Host("D"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args);
    ProgramResult result = RunQuire(env, c.command, c.args, "/dev/full");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("quire " + c.command + ": standard output: No space left on device"), std::string::npos)
        << result.err;
  }
  EXPECT_TRUE(fs::is_empty(env.Host("QUIRE")));  // no overflow file of the big message left
}

TEST_F(CommandFaults, ExportOfADirectoryNamesEveryMessageItCouldNotRead) {
  env.WriteFile("D/CUT.MSG", Mail("cut", "Cut body.").substr(0, 30));      // the summary breaks off
  fixture::StorySpec story = sample::Story();  // a long story whose end is missing
  story.body = std::string(40000, 's');
  story.declaredLength = 60000;
  env.WriteFile("D/SHORT.MSG", fixture::MakeEnsStory(story));
  ProgramResult result =
      RunQuire(env, "export", "--to " + Quoted(env.Host("OUT")) + " --stub out " + Quoted(env.Host("D")));
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("quire export: " + env.Host("D/CUT.MSG") + ": could not be read: Input past end of file"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("quire export: " + env.Host("D/SHORT.MSG") + ": Input past end of file"), std::string::npos)
      << result.err;
  // The messages that could be read are exported whole; nothing is written for the others.
  EXPECT_EQ(Out(), (std::vector<std::string>{"out0001.txt", "out0002.txt"}));
  EXPECT_TRUE(fs::is_empty(env.Host("QUIRE")));  // the cut story's overflow file went too
}

TEST_F(CommandFaults, ADirectoryTooLargeForTheListIsRefusedBeforeAnythingIsWritten) {
  for (int i = 0; i < 32768; ++i) std::ofstream(env.Host("D/F" + std::to_string(i)));
  ProgramResult result =
      RunQuire(env, "export", "--to " + Quoted(env.Host("OUT")) + " --stub out " + Quoted(env.Host("D")));
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find(env.Host("D") + ": This directory holds more than 32,767 entries; Quire shows at most 32,767"), std::string::npos) << result.err;
  EXPECT_TRUE(Out().empty());
}

// The 32,767 messages the list holds are exported whole, and listed; one name more is listed
// as far as the list goes, and the status and the message say that the rest is missing.
TEST_F(CommandFaults, ADirectoryOfAsManyNamesAsTheListHoldsIsTakenWhole) {
  env.MakeDir("FULL");
  const std::string mail = Mail("same", "Same body.");
  for (int i = 0; i < 32767; ++i) std::ofstream(env.Host("FULL/F" + std::to_string(i) + ".MSG")) << mail;
  ProgramResult result =
      RunQuire(env, "export", "--to " + Quoted(env.Host("OUT")) + " --single all.txt " + Quoted(env.Host("FULL")));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Out(), std::vector<std::string>{"all.txt"});

  std::ofstream(env.Host("FULL/ONEMORE.TXT")) << "text";
  result = RunQuire(env, "list", Quoted(env.Host("FULL")));
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find(env.Host("FULL") + ": This directory holds more than 32,767 entries; Quire shows at most 32,767"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 32768) << "\"..\" and the 32,767 that fit";
}

TEST_F(CommandFaults, MessagesSayWhatIsWrongWithWhichPath) {
  ASSERT_EQ(::mkfifo(env.Host("D/PIPE.MSG").c_str(), 0644), 0);
  env.MakeDir("OUT/TAKEN.TXT");
  struct Case {
    std::string command, args, error;
  } cases[] = {
      {"show", Quoted(env.Host("D/PIPE.MSG")), env.Host("D/PIPE.MSG") + ": is not a regular file"},
      {"export", "--to " + Quoted(env.Host("OUT")) + " --single . " + Quoted(env.Host("D")),
       env.Host("OUT") + "/.: is a directory, not a file to write"},
      {"export", "--to " + Quoted(env.Host("OUT")) + " --single taken.txt " + Quoted(env.Host("D")),
       env.Host("OUT") + "/taken.txt: is a directory, not a file to write"},
      {"export", "--to " + Quoted(env.Host("OUT")) + " --stub out " + Quoted(env.Host("D/PIPE.MSG")),
       env.Host("D/PIPE.MSG") + ": is not a regular file"},
      {"list", Quoted(env.Host("NONE")), env.Host("NONE") + " is not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args);
    ProgramResult result = RunQuire(env, c.command, c.args);
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
  }
  EXPECT_EQ(Out(), std::vector<std::string>{"TAKEN.TXT"});
}

}  // namespace

namespace {

// Nonsense in QUIRE_DRIVES stops every command at once instead of meaning the whole disk.
TEST(DriveTableAtStart, NonsenseIsRefusedWithTheBadEntryAndAnEmptyTableKeepsTheDefault) {
  TestEnvironment env;
  struct Case {
    const char* drives;
    int status;
    const char* error;
  } cases[] = {
      {"garbage", 2, "quire: QUIRE_DRIVES: 'garbage' is not a drive entry"},
      {"C=relative/dir", 2, "'C=relative/dir' does not map its drive to an absolute directory"},
      {";;;", 2, "has an empty entry"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drives);
    const std::string shell = "QUIRE_DRIVES='" + std::string(c.drives) + "' '" + QuireExecutable() + "' list " +
                              Quoted(env.Host("")) + " >/dev/null 2>'" + env.Host("err") + "'";
    int raw = std::system(shell.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), c.status);
    EXPECT_NE(env.ReadFile("err").find(c.error), std::string::npos) << env.ReadFile("err");
  }
}

}  // namespace

namespace {

// A message that cannot be read whole is never printed or shown as if it were, and the
// error names the file.
TEST(LoadErrors, NameTheirFileAndFailTheCommand) {
  TestEnvironment env;
  fixture::StorySpec story = sample::Story();
  story.body = std::string(40000, 's');
  story.declaredLength = 60000;
  env.WriteFile("CUT.MSG", fixture::MakeEnsStory(story));
  const std::string cut = Quoted(env.Host("CUT.MSG"));
  struct Case {
    std::string command, args;
  } cases[] = {
      {"show", cut},
      {"print", "--pdf " + Quoted(env.Host("out.pdf")) + " " + cut},
      {"export", "--stub x --to " + Quoted(env.Host("")) + " " + cut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ProgramResult result = RunQuire(env, c.command, c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(env.Host("CUT.MSG") + ": Input past end of file"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(env.Host("out.pdf")));
    EXPECT_FALSE(fs::exists(env.Host("x0001.txt")));
    EXPECT_TRUE(fs::is_empty(env.Host("QUIRE")));
  }
}

}  // namespace
