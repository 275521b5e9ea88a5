// quire show, run as a program: the bytes a single-file export writes, or the error text.
#include <unistd.h>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "cabinet/DateStamps.h"
#include "cabinet/MessageFile.h"
#include "cabinet/MessageText.h"
#include "support/MessageFileWriter.h"
#include "support/QuireProgram.h"
#include "support/SampleMessages.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// The sender and recipient given here come back in the header line that WritesHeaderTextAndBody
// expects, so a change here must be made there too.
fixture::MailSpec Email(const std::string& body) {
  return sample::PlainMail("Lunch", "Jane Doe", "76543,210", sample::MailDate(), body);
}

class ShowCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(QuireExecutable())) << QuireExecutable();
  }

  ProgramResult Run(const std::string& args) { return RunQuire(env_, "show", args); }

  // What the export writes for the message, computed in this process.
  std::string Expected(const std::string& relative, int16_t style) {
    LoadedMessage message;
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a string. A failed load is therefore reported and the comparison still
    // goes on.
    EXPECT_EQ(LoadMessage(env_.Drives(), message, env_.Dos(relative), env_.Boxes(), style), 1);
    // OverflowFile is a DOS path. Dropping the nine characters of "C:\QUIRE\" leaves the bare file
    // name, which is then read from the host's QUIRE directory. Nothing here removes that file.
    std::string body = message.Overflowed ? env_.ReadFile("QUIRE/" + message.OverflowFile.substr(9)) : message.Body;
    return BuildHeaderText(message, style) + body;
  }

  TestEnvironment env_;
};

TEST_F(ShowCommandTest, WritesHeaderTextAndBody) {
  env_.WriteFile("CAB/GENERAL/MAIL.MSG", fixture::MakeMail(Email("Hi\nthere")));
  ProgramResult result = Run("'" + env_.Host("CAB/GENERAL/MAIL.MSG") + "'");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string rule = "----------------------------------------\r\n";
  // The bare LF in the body comes out as CR LF, and no line end is added after the last word.
  EXPECT_EQ(result.out, rule + "From file C:\\CAB\\GENERAL\\MAIL.MSG\r\nE-Mail Message about Lunch\r\n" +
                            "From Jane Doe to 76543,210  Time/Date: 9:05:07   3-14-1995\r\n" + rule + "Hi\r\nthere");
  EXPECT_EQ(result.err, "");
  ProgramResult european = Run("--european '" + env_.Host("CAB/GENERAL/MAIL.MSG") + "'");
  ASSERT_EQ(european.status, 0) << european.err;
  // The first number of the date is padded to two columns: three spaces stand before 3-14-1995 but
  // two before 14-3-1995.
  EXPECT_NE(european.out.find("Time/Date: 9:05:07  14-3-1995\r\n"), std::string::npos) << european.out;
}

TEST_F(ShowCommandTest, EveryKindAsTheExportWritesIt) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const sample::File& file : sample::EveryKind()) files.emplace_back(file.name + ".MSG", file.bytes);
  // This adds a body well past 30,000 bytes to the sample kinds.
  files.emplace_back("BIG.MSG", fixture::MakeMail(Email(std::string(45000, 'b'))));
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    env_.WriteFile(name, bytes);
    for (bool european : {false, true}) {
      ProgramResult result = Run(std::string(european ? "--european " : "") + "'" + env_.Host(name) + "'");
      ASSERT_EQ(result.status, 0) << result.err;
      // EXPECT_TRUE with a short extract keeps a mismatch from printing two texts of 45,000 bytes
      // in full.
      EXPECT_TRUE(result.out == Expected(name, european ? EuropeanStyle : AmericanStyle))
          << result.out.substr(0, 400);
    }
  }
}

TEST_F(ShowCommandTest, RemovesTheOverflowFileItMade) {
  env_.WriteFile("BIG.MSG", fixture::MakeMail(Email(std::string(45000, 'b'))));
  ProgramResult result = Run("'" + env_.Host("BIG.MSG") + "'");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(result.out.ends_with(std::string(45000, 'b')));
  // Expected is not used in this test: it loads the message in this process, and an overflow file
  // from that load would land in the same directory.
  EXPECT_TRUE(fs::is_empty(env_.Host("QUIRE")));
}

TEST_F(ShowCommandTest, FailuresGoToStandardError) {
  // The first 40 bytes are enough to be recognised as a message but not to read one, which gives
  // the end of file error and not "not a message file".
  env_.WriteFile("CUT.MSG", fixture::MakeMail(Email("x")).substr(0, 40));
  env_.WriteFile("README.TXT", "just text");
  // The link points to its own name, so opening it fails with ELOOP.
  ASSERT_EQ(::symlink("LOOP.MSG", env_.Host("LOOP.MSG").c_str()), 0);
  struct Case {
    std::string args;
    int status;
    std::string error;
  } cases[] = {
      {"'" + env_.Host("CUT.MSG") + "'", 1, "quire show: " + env_.Host("CUT.MSG") + ": Input past end of file"},
      {"'" + env_.Host("NONE.MSG") + "'", 1, "quire show: " + env_.Host("NONE.MSG") + ": No such file or directory"},
      {"'" + env_.Host("LOOP.MSG") + "'", 1, env_.Host("LOOP.MSG") + ": Too many levels of symbolic links"},
      {"'" + env_.Host("README.TXT") + "'", 1, "quire show: " + env_.Host("README.TXT") + ": not a message file"},
      {"'" + env_.Host("") + "'", 1, ": is a directory, not a message file"},
      {"/proc/version", 1, "quire show: /proc/version: does not lie on any drive"},
      {"", 2, "Usage: quire show"},
      {"--bogus '" + env_.Host("CUT.MSG") + "'", 2, "quire show: unknown option '--bogus'\nUsage: quire show"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ProgramResult result = Run(c.args);
    EXPECT_EQ(result.status, c.status);
    // Output stays empty on failure, so a caller that redirects it never mistakes an error text
    // for a message.
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
  }
}

}  // namespace
