// Long messages through the commands: no temporary space needed (show, print and the mail
// export read the body as a stream), memory bounded by the piece whatever the message's
// size, and a body decoded as one text for mail while show keeps the viewer's pieces.
#include <gtest/gtest.h>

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

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // the shadow memory and quarantine count as resident
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr long kPeakBoundKiB = 64 * 1024;

std::string Lines(size_t size) {
  std::string text;
  text.reserve(size + 100);
  for (int i = 0; text.size() < size; ++i) text += "Line " + std::to_string(i) + " of a long mail.\r\n";
  return text;
}

fixture::MailSpec LongMail(const std::string& body) {
  return sample::PlainMail("Long", "Ann Sender", "Bob Reader", sample::MailDate(), body);
}

TEST(LongMessageTest, NeedsNoTemporarySpaceWhenTheProgramDirectoryIsReadOnly) {
  TestEnvironment env;
  const std::string body = Lines(95000) + "The very last line\r\n";
  env.WriteFile("CAB/GENERAL/LONG.MSG", fixture::MakeMail(LongMail(body)));
  ScratchMount mounts;
  SKIP_UNLESS_MOUNTED(mounts.Tmpfs(env.Host("QUIRE"), "1m", true));
  const std::string message = "'" + env.Host("CAB/GENERAL/LONG.MSG") + "'";
  ProgramResult shown = RunQuire(env, "show", message);
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_TRUE(shown.out.ends_with("The very last line\r\n"));
  EXPECT_GT(shown.out.size(), body.size());
  for (const char* format : {"--mbox", "--eml"}) {
    SCOPED_TRACE(format);
    fs::remove_all(env.Host("OUT"));
    fs::create_directory(env.Host("OUT"));
    ProgramResult exported = RunQuire(env, "export", "--to '" + env.Host("OUT") + "' " + format + " " + message);
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, "Unfiled\t1\n");
    const std::string written = std::string(format) == "--mbox" ? env.ReadFile("OUT/Unfiled")
                                                                : env.ReadFile("OUT/Unfiled/0001.eml");
    EXPECT_NE(written.find("The very last line"), std::string::npos);
  }
  ProgramResult printed = RunQuire(env, "print", "--pdf '" + env.Host("out.pdf") + "' " + message);
  EXPECT_EQ(printed.status, 0) << printed.err;
}

// A CR LF across the first piece of 10,000 bytes: the viewer's text (and show, which writes
// it as the export does) has CR CR LF there; a mail client sees one line end.
TEST(LongMessageTest, TheMailExportDecodesTheBodyAsOneText) {
  TestEnvironment env;
  std::string first = Lines(9900);
  first += std::string(9999 - first.size(), 'x');
  const std::string body = first + "\r\n" + "Second line\r\n";
  env.WriteFile("M/ONE.MSG", fixture::MakeMail(LongMail(body)));
  ProgramResult shown = RunQuire(env, "show", "'" + env.Host("M/ONE.MSG") + "'");
  EXPECT_NE(shown.out.find("xx\r\r\nSecond line"), std::string::npos);
  fs::create_directory(env.Host("OUT"));
  ProgramResult exported = RunQuire(env, "export", "--to '" + env.Host("OUT") + "' --mbox '" + env.Host("M") + "'");
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::string mbox = env.ReadFile("OUT/M");
  EXPECT_NE(mbox.find("xx\nSecond line\n"), std::string::npos);
  EXPECT_EQ(mbox.find('\r'), std::string::npos);
}

// A message of tens of megabytes through every command that reads one: the peak resident
// memory of the program stays under 64 MB (it used to grow with the message).
TEST(LongMessageTest, PeakMemoryIsBoundedByThePiece) {
  if (kSanitized) GTEST_SKIP() << "a sanitized build's memory is not the program's";
  TestEnvironment env;
  const size_t size = 48u << 20;
  env.WriteFile("M/BIG.MSG", fixture::MakeMail(LongMail(Lines(size))));
  fixture::ThreadSpec thread = sample::Thread();
  thread.entries.clear();
  fixture::ThreadEntrySpec entry = sample::Entry("Ann", Lines(30000));
  for (size_t total = 0; total < size; total += entry.text.size()) thread.entries.push_back(entry);
  thread.entries.push_back(sample::EmptyEntry());
  env.WriteFile("T/BIG.MSG", fixture::MakeThread(thread));
  // Printed pages take their time; a text of control characters alone prints one page.
  env.WriteFile("Z/BIG.MSG", fixture::MakeMail(LongMail(std::string(size, '\0'))));
  fs::create_directory(env.Host("OUT"));
  const std::string out = env.Host("OUT");
  struct Case {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"show", {"show", env.Host("M/BIG.MSG")}},
      {"show of a thread", {"show", env.Host("T/BIG.MSG")}},
      {"mbox export", {"export", "--to", out, "--mbox", env.Host("M")}},
      {"mbox export of a thread", {"export", "--to", out, "--mbox", env.Host("T")}},
      {"eml export", {"export", "--to", out, "--eml", env.Host("M/BIG.MSG")}},
      {"text export", {"export", "--to", out, "--single", "BIG.TXT", env.Host("M/BIG.MSG")}},
      {"print to a PDF", {"print", "--pdf", env.Host("BIG.PDF"), env.Host("Z/BIG.MSG")}},
  };
  for (const Case& c : cases) {
    MeasuredRun run = RunQuireMeasured(env, c.args);
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_LE(run.peakResidentKiB, kPeakBoundKiB) << c.what;
    std::printf("%s of 48 MB: peak %ld KiB, %.2f s\n", c.what, run.peakResidentKiB, run.seconds);
  }
}

}  // namespace
