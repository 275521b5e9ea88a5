// The quire command line itself: --version and --help, usage errors (status 2, the usage on
// standard error), quire DIR / FILE, and a desktop program without a display (one line,
// status 1). None of these may start the desktop program or create the settings file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/MessageFileWriter.h"
#include "support/QuireProgram.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// Sets or unsets an environment variable for the programs a test runs, and restores it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  }
  ~ScopedVariable() { saved_ ? ::setenv(name_, saved_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(QuireExecutable())) << QuireExecutable();
    fixture::MailSpec mail;
    mail.header.kind = 1;
    mail.header.subject = "Lunch";
    mail.from = "Jane Doe";
    mail.to = "76543,210";
    mail.body = "Hi";
    env_.WriteFile("CAB/GENERAL/MAIL.MSG", fixture::MakeMail(mail));
  }
  std::string Quoted(const std::string& relative) const { return "'" + env_.Host(relative) + "'"; }

  TestEnvironment env_;
};

struct Case {
  std::string args;
  int status;
  std::vector<std::string> errWords;  // all of them on standard error
  std::string out;                    // standard output starts with this
};

void ExpectCase(const TestEnvironment& env, const Case& c) {
  SCOPED_TRACE("quire " + c.args);
  const ProgramResult result = RunQuire(env, "", c.args);
  EXPECT_EQ(result.status, c.status) << result.err;
  for (const std::string& word : c.errWords) EXPECT_NE(result.err.find(word), std::string::npos) << result.err;
  if (c.errWords.empty()) {
    EXPECT_EQ(result.err, "");
  }
  EXPECT_TRUE(result.out.starts_with(c.out)) << result.out;
  if (c.out.empty()) {
    EXPECT_EQ(result.out, "");
  }
  EXPECT_FALSE(env.Exists("WINDOWS/Quire20.ini")) << "a settings file was created";
}

TEST_F(CommandLineTest, OptionsAndMistakesNeverStartTheDesktopProgram) {
  // With a display at hand, a mistake that started the desktop program would hang here.
  ScopedVariable platform("QT_QPA_PLATFORM", "offscreen");
  const std::string usage = "Usage: quire";
  const std::vector<Case> cases = {
      {"--version", 0, {}, "quire 2.0\n"},
      {"-v", 0, {}, "quire 2.0\n"},
      {"--help", 0, {}, usage},
      {"-h", 0, {}, usage},
      {"--bogus", 2, {"unknown option '--bogus'", usage}, ""},
      {"-platform offscreen", 2, {"unknown option '-platform'", usage}, ""},
      {"bogus", 2, {"unknown command 'bogus'", usage}, ""},
      {Quoted("CAB/NOPE.MSG"), 1, {"quire: " + env_.Host("CAB/NOPE.MSG") + ": No such file or directory"}, ""},
      {Quoted("CAB") + " " + Quoted("CAB/GENERAL"), 2, {usage}, ""},
      {"/proc/version", 1, {"/proc/version: does not lie on any drive of QUIRE_DRIVES"}, ""},
      {"show " + Quoted("CAB/NOPE.MSG"), 1, {"quire show: " + env_.Host("CAB/NOPE.MSG") + ": No such file or directory"}, ""},
      {"list " + Quoted("CAB/NOPE"), 1, {"quire list: " + env_.Host("CAB/NOPE") + ": No such file or directory"}, ""},
      {"show --bogus", 2, {"quire show: unknown option '--bogus'", "Usage: quire show"}, ""},
      {"list --bogus", 2, {"quire list: unknown option '--bogus'", "Usage: quire list"}, ""},
      {"list --sort", 2, {"quire list: --sort lacks its value", "Usage: quire list"}, ""},
      {"export --mbox=yes", 2, {"quire export: --mbox takes no value", "Usage: quire export"}, ""},
      {"print --bogus", 2, {"quire print: unknown option '--bogus'", "Usage: quire print"}, ""},
  };
  for (const Case& c : cases) ExpectCase(env_, c);
}

TEST_F(CommandLineTest, WithoutADisplayTheDesktopProgramSaysSoInOneLine) {
  ScopedVariable platform("QT_QPA_PLATFORM", std::nullopt);
  ScopedVariable wayland("WAYLAND_DISPLAY", std::nullopt);
  const std::string line = "the desktop program needs a display";
  for (const std::optional<std::string>& display : {std::optional<std::string>{}, std::optional<std::string>{":9847"}}) {
    ScopedVariable x11("DISPLAY", display);
    for (const std::string& args : {std::string(), Quoted("CAB"), Quoted("CAB/GENERAL/MAIL.MSG")}) {
      SCOPED_TRACE("DISPLAY=" + display.value_or("(unset)") + " quire " + args);
      const ProgramResult result = RunQuire(env_, "", args);
      EXPECT_EQ(result.status, 1);
      EXPECT_NE(result.err.find(line), std::string::npos) << result.err;
      EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "more than one line:\n" << result.err;
      EXPECT_FALSE(env_.Exists("WINDOWS/Quire20.ini"));
    }
  }
  // The commands need no display.
  ScopedVariable x11("DISPLAY", std::nullopt);
  EXPECT_EQ(RunQuire(env_, "show", Quoted("CAB/GENERAL/MAIL.MSG")).status, 0);
  EXPECT_EQ(RunQuire(env_, "list", Quoted("CAB/GENERAL")).status, 0);
}

// The subcommands that need no window run without Qt's widgets; print and the desktop
// program live in quire-desktop beside it.
TEST(CommandLineProgram, TheCommandProgramLinksNoQtWidgets) {
  const std::string quire = QuireExecutable();
  ASSERT_TRUE(fs::exists(fs::path(quire).parent_path() / "quire-desktop"));
  const std::string shell = "ldd '" + quire + "' | grep -q 'libQt6'";
  EXPECT_NE(std::system(shell.c_str()), 0) << quire << " links Qt";
}

}  // namespace
