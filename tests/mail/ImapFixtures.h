#pragma once
// What the IMAP tests share: a Dovecot of their own, a test environment with a cabinet in it,
// quire runs against the server and the read-back of the account with Python's imaplib.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "support/DovecotServer.h"
#include "support/MessageFileWriter.h"
#include "support/QuireProgram.h"
#include "support/SampleMessages.h"
#include "support/TestEnvironment.h"

#ifndef QUIRE_TEST_SOURCE_DIR
#define QUIRE_TEST_SOURCE_DIR "."
#endif

namespace imaptest {

inline std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// A mail of its own (its own bytes, so its own Message-ID) in a folder of a cabinet.
inline std::string Mail(const std::string& subject, int day, const std::string& body = "Hello\r\n") {
  fixture::MailSpec mail = sample::Email(body);
  mail.header.subject = subject;
  mail.header.date = fixture::MakeStamp(1995, 3, day % 28 + 1, 9 + day % 12, day % 60, 7);
  return fixture::MakeMail(mail);
}

// Output of a shell command and its exit status.
struct Shell {
  int status = -1;
  std::string out;
};
Shell RunShell(const std::string& command);

class ImapTest : public ::testing::Test {
 protected:
  void SetUp() override { StartServer({}); }
  void TearDown() override { ::unsetenv("QUIRE_IMAP_PASSWORD"); }

  // Skips the test where Dovecot is missing.
  void StartServer(DovecotOptions options);

  std::string Url(bool tls = true) const {
    return std::string(tls ? "imaps://" : "imap://") + server_->User() + "@127.0.0.1:" +
           std::to_string(tls ? server_->ImapsPort() : server_->ImapPort());
  }
  // quire export --imap URL --cacert CA ARGS.
  ProgramResult Upload(const std::string& args, bool tls = true) {
    return RunQuire(env_, "export", "--imap " + Url(tls) + " --cacert " + Quoted(server_->CaFile()) + " " + args);
  }
  // The mbox export of the same paths into OUT.
  void ExportMbox(const std::string& paths);
  // check_imap.py against the mbox files in OUT: "OK folders messages" or the differences.
  Shell CheckAgainstMbox(const std::string& prefix = "Quire", bool unseen = false);
  // "FOLDER\tmessages\tdistinct Message-IDs" lines of every folder.
  std::string Counts();
  std::string Path(const std::string& relative) const { return Quoted(env_.Host(relative)); }

  std::unique_ptr<DovecotServer> server_;
  TestEnvironment env_;
};

}  // namespace imaptest
