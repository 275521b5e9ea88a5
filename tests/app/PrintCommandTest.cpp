/*
 * Runs quire print as a program on generated messages and checks its exit status, its error text
 * and the PDF it leaves. The fixture gives each test its own environment with one mail ready to
 * print, and can turn a finished PDF into text through pdftotext. Checks that need that text skip
 * when the tool is not installed; the others work on exit codes, raw PDF bytes and directory
 * contents. Two tests outside the fixture follow an existing PDF through a replacement that fails
 * and one that succeeds.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/MessageFileWriter.h"
#include "support/SampleMessages.h"
#include "support/QuireProgram.h"
#include "support/ScratchMount.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

class PrintCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps googletest from running the test body, so a missing binary
    // shows up as its path and not as a string of odd exit codes.
    ASSERT_TRUE(fs::exists(QuireExecutable())) << QuireExecutable();
    env_.WriteFile("CAB/GENERAL/MAIL.MSG",
                   fixture::MakeMail(sample::PlainMail("Printing test", "Ann Sender", "Bob Reader", sample::MailDate(),
                                                       "First line of the body\r\nSecond line\r\n")));
  }
  ProgramResult Run(const std::string& args) { return RunQuire(env_, "print", args); }

  // The text goes to a file beside the PDF, "out.pdf.txt" for "out.pdf". If pdftotext fails the
  // result is empty, so a search for expected words then fails.
  static std::string PdfText(const std::string& pdf) {
    const std::string out = pdf + ".txt";
    if (std::system(("pdftotext -layout '" + pdf + "' '" + out + "'").c_str()) != 0) return "";
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    return WithoutLigatures(text.str());
  }
  // The printer font may join "fi" and "fl" into one glyph; pdftotext then gives the
  // ligature's own character, which says nothing about the text that was printed.
  static std::string WithoutLigatures(std::string text) {
    for (auto [ligature, letters] : {std::pair{"\uFB01", "fi"}, std::pair{"\uFB02", "fl"},
                                     std::pair{"\uFB00", "ff"}}) {
      // Each search starts from the front again and ends because the plain letters never contain a
      // ligature. The length replaced is counted in bytes: a ligature takes three in UTF-8, not
      // one.
      for (size_t at; (at = text.find(ligature)) != std::string::npos;)
        text.replace(at, std::string(ligature).size(), letters);
    }
    return text;
  }
  // "command -v" exits with 0 when the shell finds the tool; its output is thrown away to keep the
  // test log clear.
  static bool HavePdfToText() { return std::system("command -v pdftotext >/dev/null 2>&1") == 0; }

  std::string Pdf() const { return env_.Host("out.pdf"); }
  std::string Message() const { return env_.Host("CAB/GENERAL/MAIL.MSG"); }

  TestEnvironment env_;
};

TEST_F(PrintCommandTest, PrintsTheMessageWithItsHeaderToAPdfFile) {
  auto result = Run("--pdf '" + Pdf() + "' '" + Message() + "'");
  ASSERT_EQ(result.status, 0) << result.err;
  std::string pdf = env_.ReadFile("out.pdf");
  ASSERT_EQ(pdf.substr(0, 4), "%PDF");
  // /Count in the page tree is the number of pages. The line end after the 1 keeps a count such as
  // 10 from matching.
  EXPECT_NE(pdf.find("/Count 1\n"), std::string::npos) << "one page";
  // The checks above have already run at this point and still count; only the text checks are
  // skipped.
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  std::string text = PdfText(Pdf());
  // The command was given a host path, but the page names the file by its DOS path on drive C:.
  EXPECT_NE(text.find("C:\\CAB\\GENERAL\\MAIL.MSG"), std::string::npos) << text;  // the title
  EXPECT_NE(text.find("From file C:\\CAB\\GENERAL\\MAIL.MSG"), std::string::npos) << text;
  EXPECT_NE(text.find("Printing test"), std::string::npos) << text;
  EXPECT_NE(text.find("First line of the body"), std::string::npos) << text;
  EXPECT_NE(text.find("Second line"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 1"), std::string::npos) << text;
}

TEST_F(PrintCommandTest, FailuresExitNonZeroWithTheErrorOnStderr) {
  env_.WriteFile("CAB/GENERAL/NOTMSG.TXT", "just some text\r\n");
  struct Case {
    std::string args;
    int status;
    std::string error;
  };
  // Status 1 goes with a message or an output path that fails, status 2 with a command line that
  // is itself wrong, such as --pdf without a message. The last case uses the message file as if it
  // were a directory.
  const std::vector<Case> cases = {
      {"--pdf '" + Pdf() + "' '" + env_.Host("CAB/GENERAL/NONE.MSG") + "'", 1,
       env_.Host("CAB/GENERAL/NONE.MSG") + ": File not found"},
      {"--pdf '" + Pdf() + "' '" + env_.Host("CAB/GENERAL/NOTMSG.TXT") + "'", 1,
       env_.Host("CAB/GENERAL/NOTMSG.TXT") + ": not a message file"},
      {"--pdf '" + Pdf() + "'", 2, "usage"},
      {"--bogus '" + Message() + "'", 2, "usage"},
      {"--pdf '" + env_.Host("no/such/dir/out.pdf") + "' '" + Message() + "'", 1,
       env_.Host("no/such/dir/out.pdf") + ": Printer error: the directory " + env_.Host("no/such/dir") +
           " does not exist"},
      {"--pdf '" + env_.Host("CAB/GENERAL/MAIL.MSG/out.pdf") + "' '" + Message() + "'", 1,
       "Printer error: " + Message() + " is not a directory"},
  };
  for (const auto& c : cases) {
    auto result = Run(c.args);
    EXPECT_EQ(result.status, c.status) << c.args << "\n" << result.err;
    EXPECT_NE(result.err.find(c.error), std::string::npos) << c.args << "\n" << result.err;
    // The cases share one environment, so a PDF left by one of them would fail those after it too.
    EXPECT_FALSE(env_.Exists("out.pdf")) << c.args;
  }
}

TEST_F(PrintCommandTest, ALongBodyLeavesNoOverflowFileBehind) {
  fixture::MailSpec mail = sample::PlainMail("Long", "A", "B", fixture::Stamp{}, "");
  // The loop ends on the size of the body, not on the line number, so the text just passes 40,000
  // bytes.
  for (int i = 0; mail.body.size() < 40000; ++i) mail.body += "line " + std::to_string(i) + "\r\n";
  env_.WriteFile("CAB/GENERAL/LONG.MSG", fixture::MakeMail(mail));
  auto result = Run("--pdf '" + Pdf() + "' '" + env_.Host("CAB/GENERAL/LONG.MSG") + "'");
  ASSERT_EQ(result.status, 0) << result.err;
  // The program's directory has to be empty afterwards. ADD_FAILURE does not stop the loop, so
  // each leftover is named.
  for (const auto& entry : fs::directory_iterator(env_.Host("QUIRE")))
    ADD_FAILURE() << "left behind: " << entry.path();
}

// The viewer shows the first 30,000 bytes of a longer body; the command prints all of it.
TEST_F(PrintCommandTest, PrintsTheWholeTextOfALongMessage) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  fixture::MailSpec mail = sample::PlainMail("Long", "A", "B", fixture::Stamp{}, "");
  for (int i = 0; mail.body.size() < 90000; ++i) mail.body += "line " + std::to_string(i) + "\r\n";
  mail.body += "The very last line\r\n";
  env_.WriteFile("CAB/GENERAL/LONG.MSG", fixture::MakeMail(mail));
  auto result = Run("--pdf '" + Pdf() + "' '" + env_.Host("CAB/GENERAL/LONG.MSG") + "'");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string text = PdfText(Pdf());
  EXPECT_NE(text.find("line 4000"), std::string::npos);
  EXPECT_NE(text.find("The very last line"), std::string::npos);
}

TEST_F(PrintCommandTest, EuropeanStyleGivesDayFirstDates) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  ASSERT_EQ(Run("--pdf '" + Pdf() + "' '" + Message() + "'").status, 0);
  // This has to be read before the second run, which writes to the same out.pdf.
  const std::string american = PdfText(Pdf());
  ASSERT_EQ(Run("--european --pdf '" + Pdf() + "' '" + Message() + "'").status, 0);
  const std::string european = PdfText(Pdf());
  // The 14 cannot be a month, so the two orders cannot be mistaken for each other.
  EXPECT_NE(american.find("3-14-1995"), std::string::npos) << american;
  EXPECT_NE(european.find("14-3-1995"), std::string::npos) << european;
}

}  // namespace

namespace {

// The PDF goes to a temporary name beside the target first: a disk that fills up keeps the
// old PDF, leaves nothing behind and says why in words.
TEST(PrintCommandPdf, AFullDiskKeepsTheOldFileAndSaysWhy) {
  TestEnvironment env;
  ScratchMount mounts;
  SKIP_UNLESS_MOUNTED(mounts.Tmpfs(env.Host("SMALL"), "48k"));
  fixture::MailSpec mail;
  mail.header.kind = 1;
  mail.header.subject = "Long";
  mail.header.date = fixture::MakeStamp(1995, 3, 14, 9, 5, 7);
  mail.from = "Ann";
  mail.to = "Bob";
  // This makes about 114,000 bytes of text, for a PDF that has to outgrow the 48 KiB mount. The
  // message itself lies outside the mount, so only the output meets the full disk.
  for (int i = 0; i < 2500; ++i) mail.body += "Line " + std::to_string(i) + " of a long message that fills pages\r\n";
  env.WriteFile("LONG.MSG", fixture::MakeMail(mail));
  env.WriteFile("SMALL/out.pdf", "old pdf");
  auto result = RunQuire(env, "print", "--pdf '" + env.Host("SMALL/out.pdf") + "' '" + env.Host("LONG.MSG") + "'");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find(env.Host("SMALL/out.pdf") + ": could not be written: No space left on device"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(env.ReadFile("SMALL/out.pdf"), "old pdf");
  // Listing the whole directory finds a leftover temporary file whatever its name is.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(env.Host("SMALL"))) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"out.pdf"});
  EXPECT_TRUE(fs::is_empty(env.Host("QUIRE")));
}

TEST(PrintCommandPdf, ANewPdfReplacesTheOldOneOnlyWhole) {
  TestEnvironment env;
  fixture::MailSpec mail;
  mail.header.kind = 1;
  mail.header.subject = "Short";
  mail.header.date = fixture::MakeStamp(1995, 3, 14, 9, 5, 7);
  mail.body = "Body\r\n";
  env.WriteFile("SHORT.MSG", fixture::MakeMail(mail));
  env.WriteFile("OUT/out.pdf", "old pdf");
  auto result = RunQuire(env, "print", "--pdf '" + env.Host("OUT/out.pdf") + "' '" + env.Host("SHORT.MSG") + "'");
  ASSERT_EQ(result.status, 0) << result.err;
  std::string pdf = env.ReadFile("OUT/out.pdf");
  EXPECT_EQ(pdf.substr(0, 4), "%PDF");
  // "%%EOF" closes a PDF, so finding it together with "%PDF" at the front shows that both ends
  // were written.
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(env.Host("OUT"))) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"out.pdf"});
  // A file created with private permissions keeps them through a rename, so the finished PDF is
  // checked to be readable by other users.
  EXPECT_EQ(fs::status(env.Host("OUT/out.pdf")).permissions() & fs::perms::others_read, fs::perms::others_read);
}

}  // namespace
