// The quire command line itself: --version and --help, usage errors (status 2, the usage on
// standard error), quire DIR / FILE, and a desktop program without a display (one line,
// status 1). None of these may start the desktop program or create the settings file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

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

// The subcommands that need no window or upload start without loading Qt's widgets,
// libetpan or GnuTLS; print and the desktop program live in quire-desktop beside it, the
// IMAP upload in quire-imap.
TEST(CommandLineProgram, TheCommandProgramLinksNeitherQtNorTheUploadsLibraries) {
  const std::string quire = QuireExecutable();
  for (const char* helper : {"quire-desktop", "quire-imap"})
    ASSERT_TRUE(fs::exists(fs::path(quire).parent_path() / helper)) << helper;
  for (const char* library : {"libQt6", "libetpan", "libgnutls"}) {
    const std::string shell = "ldd '" + quire + "' | grep -q '" + library + "'";
    EXPECT_NE(std::system(shell.c_str()), 0) << quire << " links " << library;
  }
}

#ifndef QUIRE_LIBEXEC_FROM_BIN
#define QUIRE_LIBEXEC_FROM_BIN "../libexec/quire"
#endif

// A copy of quire in a directory of its own, run as "PATH=... quire export --imap ARGS" from
// a working directory that holds a quire-imap of its own, as does the PATH: neither may run.
class ImapHelperProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.MakeDir("bin");
    fs::copy_file(QuireExecutable(), env_.Host("bin/quire"));
    for (const char* planted : {"cwd", "path"}) {
      const std::string script = std::string(planted) + "/quire-imap";
      env_.WriteFile(script, "#!/bin/sh\ntouch '" + env_.Host("PLANTED-RAN") + "'\n");
      fs::permissions(env_.Host(script), fs::perms::owner_all);
    }
    env_.MakeDir("CAB");
  }
  // "quire export --imap ARGS" with drive C: mapped to the environment.
  ProgramResult Export(const std::string& quire, const std::string& args) const {
    const std::string shell = "cd '" + env_.Host("cwd") + "' && PATH='" + env_.Host("path") + ":/usr/bin:/bin' " +
                              "QUIRE_DRIVES='C=" + env_.HostRoot() + "' '" + quire + "' export --imap " + args +
                              " >'" + env_.Host("out") + "' 2>'" + env_.Host("err") + "' </dev/null";
    const int raw = std::system(shell.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, env_.ReadFile("out"), env_.ReadFile("err")};
  }
  void InstallHelper(const std::string& relativeDir) const {
    fs::create_directories(env_.Host(relativeDir));
    fs::create_symlink(fs::path(QuireExecutable()).parent_path() / "quire-imap", env_.Host(relativeDir + "/quire-imap"));
  }

  TestEnvironment env_;
};

TEST_F(ImapHelperProgramTest, WithoutQuireImapTheUploadFailsNamingIt) {
  const ProgramResult result = Export(env_.Host("bin/quire"), "imaps://me@127.0.0.1:1 '" + env_.Host("CAB") + "'");
  EXPECT_EQ(result.status, 1);
  const std::string missing = (fs::path(env_.Host("bin")) / QUIRE_LIBEXEC_FROM_BIN / "quire-imap").lexically_normal();
  EXPECT_EQ(result.err, "quire export: " + missing + ": cannot start the IMAP upload: No such file or directory\n");
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(env_.Exists("PLANTED-RAN")) << "a quire-imap from the working directory or PATH ran";
}

// quire-imap is taken from the libexec directory, or beside the program a symbolic link leads
// to; its usage error (status 2) shows that it ran with the arguments of the export.
TEST_F(ImapHelperProgramTest, QuireImapIsFoundInLibexecAndBesideTheProgramALinkLeadsTo) {
  InstallHelper(fs::path("bin/" QUIRE_LIBEXEC_FROM_BIN).lexically_normal().string());
  fs::create_directories(env_.Host("links"));
  fs::create_symlink(QuireExecutable(), env_.Host("links/quire"));
  for (const std::string& quire : {env_.Host("bin/quire"), env_.Host("links/quire")}) {
    SCOPED_TRACE(quire);
    const ProgramResult result = Export(quire, "imaps://me@127.0.0.1:1 --bogus '" + env_.Host("CAB") + "'");
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.err.starts_with("quire export: unknown option '--bogus'\nUsage: quire export --imap URL"))
        << result.err;
    EXPECT_FALSE(env_.Exists("PLANTED-RAN"));
  }
}

}  // namespace
