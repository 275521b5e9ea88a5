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
      {"export", "--to " + Quoted(env.Host("OUT")) + " --mbox " + Quoted(env.Host("D"))},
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

// A reader that goes away (| head) does not kill the export half-way: every mailbox is
// written, and the run ends with status 1 and the reason.
TEST_F(CommandFaults, AClosedPipeFailsTheMailboxExportOnlyAtItsEnd) {
  env.WriteFile("E/C.MSG", Mail("sea", "Sea body."));
  // The reader has gone before the export starts (head -c 0 reads nothing and ends).
  env.WriteFile("run.sh", "{ sleep 0.5; QUIRE_DRIVES='C=" + env.HostRoot() + "' '" + QuireExecutable() + "' export --to " +
                             Quoted(env.Host("OUT")) + " --mbox " + Quoted(env.Host("D")) + " " +
                             Quoted(env.Host("E")) + " 2>" + Quoted(env.Host("err")) +
                             "; } | head -c 0\necho ${PIPESTATUS[0]} >" + Quoted(env.Host("status")) + "\n");
  ASSERT_EQ(std::system(("XDG_CACHE_HOME=" + Quoted(env.Host(".cache")) + " bash " + Quoted(env.Host("run.sh"))).c_str()), 0);
  EXPECT_EQ(env.ReadFile("status"), "1\n") << env.ReadFile("err");
  EXPECT_NE(env.ReadFile("err").find("quire export: standard output: Broken pipe"), std::string::npos)
      << env.ReadFile("err");
  EXPECT_EQ(Out(), (std::vector<std::string>{"D", "E"}));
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
      {"list", Quoted(env.Host("NONE")), env.Host("NONE") + ": No such file or directory"},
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

namespace {

// GENERAL\M1.MSG beside a directory GENERAL holding M1.MSG: the commands show and name the
// file they listed, refuse it as unreachable, and never read the other file in its place.
TEST(BackslashNames, EveryCommandRefusesTheListedFileAndNeverReadsTheOther) {
  TestEnvironment env;
  env.WriteFile("D/OK.MSG", Mail("fine", "A readable one."));
  env.WriteFile("D/GENERAL\\M1.MSG", Mail("listed", "The listed file."));
  env.WriteFile("D/GENERAL/M1.MSG", Mail("other", "Not in the list."));
  env.MakeDir("OUT");
  const std::string listed = env.Host("D/GENERAL\\M1.MSG");
  ProgramResult list = RunQuire(env, "list", Quoted(env.Host("D")));
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("12\t0\tGENERAL\\\\M1.MSG\tGENERAL\\\\M1.MSG\t"), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find("other"), std::string::npos) << list.out;
  for (const char* format : {"--stub out", "--single all.txt", "--mbox", "--eml"}) {
    SCOPED_TRACE(format);
    fs::remove_all(env.Host("OUT"));
    env.MakeDir("OUT");
    ProgramResult result = RunQuire(env, "export", "--to " + Quoted(env.Host("OUT")) + " " + format + " " +
                                                       Quoted(env.Host("D")));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("quire export: " + listed + ": "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("backslash"), std::string::npos) << result.err;
    std::string written;
    for (auto it = fs::recursive_directory_iterator(env.Host("OUT")); it != fs::recursive_directory_iterator(); ++it)
      if (it->is_regular_file()) written += env.ReadFile("OUT/" + fs::relative(it->path(), env.Host("OUT")).string());
    EXPECT_NE(written.find("A readable one."), std::string::npos);
    EXPECT_EQ(written.find("Not in the list."), std::string::npos) << "the other file was exported";
  }
  // A path given on the command line that holds such a name is refused too.
  ProgramResult show = RunQuire(env, "show", Quoted(listed));
  EXPECT_EQ(show.status, 1);
  EXPECT_NE(show.err.find("quire show: " + listed + ": cannot be reached by a DOS path"), std::string::npos) << show.err;
  EXPECT_EQ(show.out, "");
}

}  // namespace

namespace {

// An explicit --to that cannot be used stops the export before anything is written; the
// drive's root never takes its place.
TEST(ExportTarget, ATargetThatCannotBeUsedIsAnErrorNeverTheDrivesRoot) {
  TestEnvironment env;
  env.WriteFile("D/A.MSG", Mail("apple", "Apple body."));
  env.MakeDir("OUT\\X");  // its DOS path C:\OUT\X names OUT/X, which is not there
  env.WriteFile("FILE.TXT", "not a directory");
  // The names at the root besides the runs' own (.quire-out, .cache, ...).
  auto rootNames = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(env.HostRoot()))
      if (entry.path().filename().string()[0] != '.') names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> rootBefore = rootNames();
  struct Case {
    std::string to, error;
  } cases[] = {
      {env.Host("NOWHERE"), ": No such file or directory"},
      {env.Host("FILE.TXT"), ": is not a directory"},
      {env.Host("OUT\\X"), ": cannot be reached by a DOS path"},
  };
  for (const Case& c : cases) {
    for (const char* format : {"--stub out", "--single all.txt", "--mbox", "--eml"}) {
      SCOPED_TRACE(c.to + " " + format);
      ProgramResult result =
          RunQuire(env, "export", "--to " + Quoted(c.to) + " " + format + " " + Quoted(env.Host("D")));
      EXPECT_EQ(result.status, 1);
      EXPECT_NE(result.err.find("quire export: " + c.to + c.error), std::string::npos) << result.err;
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(rootNames(), rootBefore);
      EXPECT_TRUE(fs::is_empty(env.Host("OUT\\X")));
    }
  }
}

}  // namespace
