// quire export --mbox / --eml from the command line: which mailboxes a run writes and
// under which names, what it says, and what it leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/MessageFileWriter.h"
#include "support/QuireProgram.h"
#include "support/SampleMessages.h"
#include "support/ScratchMount.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// Returns the bytes of a finished message file, ready for WriteFile.
std::string Mail(const std::string& subject, const std::string& body = "Hello\r\n") {
  fixture::MailSpec mail = sample::Email(body);
  mail.header.subject = subject;
  return fixture::MakeMail(mail);
}

// Counts separator lines, which stand at the start of the file or after an empty line. A From line
// in a body is quoted with a leading mark and so is not counted.
size_t MessagesIn(const std::string& mbox) {
  size_t count = mbox.rfind("From ", 0) == 0 ? 1 : 0;
  for (size_t at = mbox.find("\n\nFrom "); at != std::string::npos; at = mbox.find("\n\nFrom ", at + 1)) ++count;
  return count;
}

class MailboxExportCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(QuireExecutable())) << QuireExecutable();
    // Each test starts with an empty output directory, so the names found in it come from that
    // test.
    env_.MakeDir("OUT");
  }

  ProgramResult Run(const std::string& args) { return RunQuire(env_, "export", args); }
  // Quoted for the shell, since some of the paths contain blanks.
  std::string Path(const std::string& relative) const { return "'" + env_.Host(relative) + "'"; }
  // Ends in a blank so that options can be appended directly.
  std::string To() const { return "--to " + Path("OUT") + " "; }

  std::vector<std::string> OutNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(env_.Host("OUT"))) names.push_back(entry.path().filename());
    // A directory is listed in no fixed order. The sort goes by bytes, which puts capitals before
    // small letters, so hidden comes after Work_Home.
    std::sort(names.begin(), names.end());
    return names;
  }

  // A cabinet whose folder titles need the naming rules: a duplicate, an empty one, one
  // with a slash, one with a leading dot and trailing blanks, one in code page 1252.
  void WriteCabinet() {
    // Each number belongs to the FOLDER00 directory with that extension. Folders 1 and 2 share a
    // title on purpose but hold one and two messages, so the counts show which is which.
    env_.WriteFile("CAB/CABINET.DAT", fixture::MakeCabinetDat({{1, "Travel"},
                                                               {2, "Travel"},
                                                               {3, ""},
                                                               {4, "Work/Home"},
                                                               {5, ".hidden  "},
                                                               {6, "K\xFC" "che"}}));
    env_.WriteFile("CAB/GENERAL/A.MSG", Mail("general one"));
    env_.WriteFile("CAB/GENERAL/B.MSG", Mail("general two"));
    // Lies among the messages and must be passed over without an error, leaving General with two.
    env_.WriteFile("CAB/GENERAL/NOTES.TXT", "not a message");
    env_.WriteFile("CAB/FOLDER00.001/A.MSG", Mail("first travel"));
    env_.WriteFile("CAB/FOLDER00.002/A.MSG", Mail("second travel"));
    env_.WriteFile("CAB/FOLDER00.002/B.MSG", Mail("second travel, again"));
    for (const char* folder : {"CAB/FOLDER00.003", "CAB/FOLDER00.004", "CAB/FOLDER00.005", "CAB/FOLDER00.006"})
      env_.WriteFile(std::string(folder) + "/A.MSG", Mail(folder));
  }

  TestEnvironment env_;
};

TEST_F(MailboxExportCommandTest, CabinetGivesOneMailboxPerFolderNamedAfterItsTitle) {
  WriteCabinet();
  // Takes the plain name before the export runs. The mailbox must move to General (2), and this
  // file must keep its content.
  env_.WriteFile("OUT/General", "someone else's file");
  ProgramResult result = Run(To() + "--mbox " + Path("CAB"));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // Folders in the order of the cabinet's list: by caption, "Folder 3" has an empty title.
  EXPECT_EQ(result.out, "Folder 3\t1\nhidden\t1\nGeneral (2)\t2\nK\xC3\xBC" "che\t1\nTravel\t1\nTravel (2)\t2\nWork_Home\t1\n");
  EXPECT_EQ(env_.ReadFile("OUT/General"), "someone else's file");
  EXPECT_EQ(MessagesIn(env_.ReadFile("OUT/General (2)")), 2u);
  // The first folder of that title keeps the plain name and the second gets the number.
  EXPECT_NE(env_.ReadFile("OUT/Travel").find("Subject: first travel"), std::string::npos);
  EXPECT_NE(env_.ReadFile("OUT/Travel (2)").find("Subject: second travel"), std::string::npos);
  EXPECT_EQ(OutNames(), (std::vector<std::string>{"Folder 3", "General", "General (2)", "K\xC3\xBC" "che", "Travel",
                                                  "Travel (2)", "Work_Home", "hidden"}));
}

TEST_F(MailboxExportCommandTest, DirectoriesAndFilesNameTheirMailboxesAndEarlierOnesOfTheRunCount) {
  WriteCabinet();
  env_.WriteFile("Letters/Z.MSG", Mail("Zebra"));
  env_.WriteFile("Letters/A.MSG", Mail("apple"));
  // Found while reading a directory, this file is skipped without a word, unlike PLAIN.TXT, which
  // is named on the command line.
  env_.WriteFile("Letters/README", "plain text");
  env_.WriteFile("LOOSE/ONE.MSG", Mail("one"));
  env_.WriteFile("LOOSE/TWO.MSG", Mail("two"));
  env_.WriteFile("LOOSE/PLAIN.TXT", "no message");
  // Differs from Travel only in the case of one letter and still counts as taken. The two Travel
  // folders therefore start at (2) and go on to (3).
  env_.WriteFile("OUT/travel", "taken, in other letters");
  // The paths are mixed on purpose. The two loose files stand first and last but must end up
  // together in Unfiled, which is listed at the place of the first one.
  ProgramResult result = Run(To() + "--mbox " + Path("LOOSE/ONE.MSG") + " " + Path("Letters") + " " +
                             Path("CAB/FOLDER00.001") + " " + Path("LOOSE/PLAIN.TXT") + " " + Path("CAB/FOLDER00.002") +
                             " " + Path("LOOSE/TWO.MSG"));
  // A file named for the export that is no message file is not skipped in silence.
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "quire export: " + env_.Host("LOOSE/PLAIN.TXT") + ": Not in cabinet format\n");
  EXPECT_EQ(result.out, "Unfiled\t2\nLetters\t2\nTravel (2)\t1\nTravel (3)\t2\n");
  EXPECT_EQ(env_.ReadFile("OUT/travel"), "taken, in other letters");
  const std::string letters = env_.ReadFile("OUT/Letters");
  // Z.MSG was written before A.MSG, and apple must still come first, small letter or not.
  EXPECT_LT(letters.find("Subject: apple"), letters.find("Subject: Zebra"));  // the list's default sort
}

TEST_F(MailboxExportCommandTest, EmlWritesNumberedFilesInADirectoryPerMailbox) {
  env_.WriteFile("Letters/Z.MSG", Mail("Zebra", "Line one\r\nFrom two\r\n"));
  env_.WriteFile("Letters/A.MSG", Mail("apple"));
  // One file that gives two messages, so it takes up the numbers 0002 and 0003, and Zebra becomes
  // 0004.
  env_.WriteFile("Letters/T.MSG", fixture::MakeThread(sample::Thread()));
  ProgramResult result = Run(To() + "--eml " + Path("Letters"));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "Letters\t4\n");
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(env_.Host("OUT/Letters"))) files.push_back(entry.path().filename());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"0001.eml", "0002.eml", "0003.eml", "0004.eml"}));
  // apple, the thread (under its header's subject), Zebra; no mbox quoting in EML.
  EXPECT_NE(env_.ReadFile("OUT/Letters/0001.eml").find("Subject: apple\r\n"), std::string::npos);
  // Bob's is the second entry of the thread, so this also shows that the entries keep their order.
  EXPECT_NE(env_.ReadFile("OUT/Letters/0003.eml").find("From: Bob <72000.123@compuserve.com>\r\n"), std::string::npos);
  // The empty line ends the headers, and the From line after it must be unchanged.
  EXPECT_NE(env_.ReadFile("OUT/Letters/0004.eml").find("\r\n\r\nLine one\r\nFrom two\r\n"), std::string::npos);
}

TEST_F(MailboxExportCommandTest, FailedLoadIsNamedAndTheExportGoesOnWithExitOne) {
  env_.WriteFile("D/A.MSG", Mail("apple"));
  fixture::ThreadSpec thread = sample::Thread();
  // Keeps one complete entry, so the file breaks off only after something readable.
  thread.entries.resize(1);
  // A second entry that ends after its tag and a few of its unused bytes.
  env_.WriteFile("D/CUT.MSG", fixture::MakeThread(thread) + std::string("\x01\x00", 2) + std::string(10, '\0'));
  // Four bytes only, so the file already fails when the list is read and not first at the export.
  env_.WriteFile("D/SHORT.MSG", "VIS\x01");  // its summary cannot be read either
  env_.WriteFile("D/Z.MSG", Mail("zebra"));
  ProgramResult result = Run(To() + "--mbox " + Path("D"));
  EXPECT_EQ(result.status, 1);
  // Only apple and zebra are counted. The readable first entry of the cut thread is not exported
  // either, so a file that fails to load gives nothing.
  EXPECT_EQ(result.out, "D\t2\n");
  EXPECT_NE(result.err.find(env_.Host("D/CUT.MSG") + ": Input past end of file\n"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(env_.Host("D/SHORT.MSG") + ": Input past end of file\n"), std::string::npos) << result.err;
  EXPECT_EQ(MessagesIn(env_.ReadFile("OUT/D")), 2u);
}

TEST_F(MailboxExportCommandTest, OverflowFilesAreRemovedAndNoSettingsAreWritten) {
  std::string lines;
  // Makes a body of about 70 kB, large enough to be moved to an overflow file.
  for (int i = 0; i < 2000; ++i) lines += "line " + std::to_string(i) + " of a body that overflows\r\n";
  env_.WriteFile("D/BIG.MSG", Mail("big", lines));
  env_.WriteFile("D/T.MSG", fixture::MakeThread([] {
                   fixture::ThreadSpec thread = sample::Thread();
                   // One entry of 40,000 characters without a line break, set before the sample's
                   // own entries. With it the thread gives three messages, and four in all with
                   // the letter.
                   thread.entries.insert(thread.entries.begin(), sample::Entry("Long", std::string(40000, 'l')));
                   return thread;
                 }()));
  ProgramResult result = Run(To() + "--mbox " + Path("D"));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "D\t4\n");
  // These two directories must be as empty as before the run. An overflow file or a settings file
  // left behind would show here.
  EXPECT_TRUE(fs::is_empty(env_.Host("QUIRE")));
  EXPECT_TRUE(fs::is_empty(env_.Host("WINDOWS")));
  // The last line followed by the empty line proves that the long body arrived to its end.
  EXPECT_NE(env_.ReadFile("OUT/D").find("\nline 1999 of a body that overflows\n\n"), std::string::npos);
}

TEST_F(MailboxExportCommandTest, FullDiskNamesTheMailboxLeavesNothingAndTheNextOneIsTried) {
  ScratchMount mount;
  // The mount needs rights that not every machine gives, and without them the test is skipped.
  SKIP_UNLESS_MOUNTED(mount.Tmpfs(env_.Host("SMALL"), "48k"));
  std::string lines;
  // Each letter comes to about 41 kB. One fits into the 48 kB and two do not, so the disk fills up
  // when part of the mailbox is already written.
  for (int i = 0; i < 1500; ++i) lines += "line " + std::to_string(i) + " of a long letter\r\n";
  env_.WriteFile("BIG/A.MSG", Mail("a", lines));
  env_.WriteFile("BIG/B.MSG", Mail("b", lines));
  env_.WriteFile("SMALLER/A.MSG", Mail("small"));
  ProgramResult result = RunQuire(env_, "export", "--to " + Path("SMALL") + " --mbox " + Path("BIG") + " " + Path("SMALLER"));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "quire export: mailbox BIG not written: Disk full\n");
  // The small mailbox comes after the failed one. What was written of BIG has to be removed, which
  // also frees the room.
  EXPECT_EQ(result.out, "SMALLER\t1\n");
  EXPECT_FALSE(env_.Exists("SMALL/BIG"));
  EXPECT_TRUE(fs::is_empty(env_.Host("QUIRE")));
}

TEST_F(MailboxExportCommandTest, BadArgumentsExitTwoAndWriteNothing) {
  env_.WriteFile("D/A.MSG", Mail("apple"));
  // Each case breaks one rule of the command line and keeps the rest valid, so the usage message
  // can only come from that rule.
  const std::vector<std::string> cases = {
      "--mbox " + Path("D"),                                // no --to
      To() + Path("D") + " --mbox --eml",                   // both formats
      To() + "--mbox",                                      // no PATH
      To() + "--mbox " + Path("D") + " " + Path("MISSING"),  // a PATH that is not there
      "--to " + Path("D/A.MSG") + " --mbox " + Path("D"),   // --to is a file
      To() + "--mbox --single x " + Path("D"),              // an option of the text export
  };
  for (const std::string& args : cases) {
    ProgramResult result = Run(args);
    EXPECT_EQ(result.status, 2) << args;
    EXPECT_NE(result.err.find("Usage: quire export --to DIR (--mbox | --eml | --maildir)"), std::string::npos) << args;
    // Holds for the unknown PATH too, although a good one stands before it: all arguments are
    // checked before the first mailbox is written.
    EXPECT_TRUE(OutNames().empty()) << args;
  }
}

}  // namespace

namespace {

// Adds nothing to the fixture and only groups the tests under another name.
class MailboxFactsCommandTest : public MailboxExportCommandTest {};

// The report says what went where and what was doubtful: a date from a fallback, a body cut
// short, NULs dropped, a file that could not be read. The cut goes to standard error too.
TEST_F(MailboxFactsCommandTest, TheReportHasALinePerMessageAndTheDoubtfulOnesSayWhy) {
  fixture::MailSpec undated = sample::Email("a\0b\r\n");
  undated.header.subject = "B undated";
  // 30 February does not exist, so the date comes from the second stamp and the report has to say
  // so.
  undated.header.date = fixture::MakeStamp(1995, 2, 30);
  // The length keeps the NUL in the body, where a plain literal would end at it.
  undated.body = std::string("a\0b\r\n", 5);
  env_.WriteFile("D/B.MSG", fixture::MakeMail(undated));
  fixture::HeaderSpec article = sample::ArticleHeader();
  article.subject = "A cut";
  // The 5000 makes the article count as cut short, at the end of the file.
  const std::string cut = fixture::MakeArticle(article, "Only this much", 5000);
  env_.WriteFile("D/A.MSG", cut);
  env_.WriteFile("D/EMPTY.MSG", "");
  ProgramResult result = Run(To() + "--eml --report " + Path("report.tsv") + " " + Path("D"));
  // The status comes from the empty file, which can't be read. A body cut short alone is reported
  // but leaves the status at 0.
  EXPECT_EQ(result.status, 1);
  const std::string n = std::to_string(cut.size());
  EXPECT_NE(result.err.find(env_.Host("D/A.MSG") + ": body cut short at byte " + n + "\n"), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find(env_.Host("D/EMPTY.MSG") + ": "), std::string::npos) << result.err;
  const std::string report = env_.ReadFile("report.tsv");
  const std::string dir = env_.Dos("D") + "\\";
  EXPECT_EQ(report.substr(0, report.find('\n') + 1), "Source\tMailbox\tNumber\tMessage-ID\tNotes\n");
  // The report names the DOS path, while standard error names the host path. A cut sorts before B
  // undated and so has number 1.
  EXPECT_NE(report.find(dir + "A.MSG\tD\t1\t<"), std::string::npos) << report;
  EXPECT_NE(report.find("@quire.invalid>\tbody cut at " + n + "\n"), std::string::npos) << report;
  EXPECT_NE(report.find(dir + "B.MSG\tD\t2\t<"), std::string::npos) << report;
  // Two notes on one message share the last column, separated by a semicolon.
  EXPECT_NE(report.find("\tdate from second stamp; 1 NUL bytes dropped\n"), std::string::npos) << report;
  // An unreadable file gets a line too. Its number and Message-ID stay empty, so the columns still
  // line up.
  EXPECT_NE(report.find(dir + "EMPTY.MSG\tD\t\t\tunreadable: "), std::string::npos) << report;
  const std::string first = env_.ReadFile("OUT/D/0001.eml");
  EXPECT_NE(first.find("\r\nX-Quire-Damaged: body cut short at byte " + n + "\r\n"), std::string::npos);
  EXPECT_NE(first.find("\r\n\r\nOnly this much"), std::string::npos);
  // The NUL is dropped and its neighbours close up, with no blank in its place.
  EXPECT_NE(env_.ReadFile("OUT/D/0002.eml").find("\r\n\r\nab\r\n"), std::string::npos);
}

TEST_F(MailboxFactsCommandTest, ANonMessageFileNamedAloneIsAnError) {
  env_.WriteFile("README.TXT", "not a message\r\n");
  ProgramResult result = Run(To() + "--eml " + Path("README.TXT"));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "quire export: " + env_.Host("README.TXT") + ": Not in cabinet format\n");
  // No empty mailbox may be left for a file that gave no message.
  EXPECT_TRUE(OutNames().empty());
}

// The longest name a file may have, taken already: the numbered one is shortened to fit.
TEST_F(MailboxFactsCommandTest, ALongestNameThatIsTakenIsShortenedForItsNumber) {
  // 255 bytes is the longest file name that common Linux file systems allow, and the mailbox takes
  // its name from this directory.
  const std::string name(255, 'L');
  env_.WriteFile(name + "/A.MSG", Mail("one"));
  // An mbox is a file and a Maildir a directory, and both have to respect the limit.
  for (const char* format : {"--mbox", "--maildir"}) {
    fs::remove_all(env_.Host("OUT"));
    env_.MakeDir("OUT");
    // The first run takes the full name, so that the second finds it in use.
    ASSERT_EQ(Run(To() + format + " " + Path(name)).status, 0);
    ProgramResult again = Run(To() + format + " " + Path(name));
    ASSERT_EQ(again.status, 0) << again.err;
    // The suffix takes 4 characters, which leaves 251 of the 255 for the name.
    EXPECT_EQ(again.out, std::string(251, 'L') + " (2)\t1\n");
    // The blank after the 251st letter sorts before an L, so the shortened name comes first.
    EXPECT_EQ(OutNames(), (std::vector<std::string>{std::string(251, 'L') + " (2)", name}));
  }
}

}  // namespace
