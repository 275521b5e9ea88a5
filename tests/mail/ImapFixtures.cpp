#include "mail/ImapFixtures.h"

#include <sys/wait.h>

#include <cstdio>

namespace imaptest {

Shell RunShell(const std::string& command) {
  Shell result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  const int raw = ::pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

void ImapTest::StartServer(DovecotOptions options) {
  if (!DovecotServer::Available()) GTEST_SKIP() << "dovecot is not installed";
  server_ = std::make_unique<DovecotServer>(std::move(options));
  ASSERT_EQ(server_->Problem(), "");
  ::setenv("QUIRE_IMAP_PASSWORD", server_->Password().c_str(), 1);
  env_.MakeDir("OUT");
}

void ImapTest::ExportMbox(const std::string& paths) {
  ProgramResult result = RunQuire(env_, "export", "--to " + Path("OUT") + " --mbox " + paths);
  ASSERT_EQ(result.status, 0) << result.err;
}

Shell ImapTest::CheckAgainstMbox(const std::string& prefix, bool unseen) {
  return RunShell("python3 " + Quoted(std::string(QUIRE_TEST_SOURCE_DIR) + "/mail/check_imap.py") + " " +
                  std::to_string(server_->ImapPort()) + " " + server_->User() + " " + Quoted(prefix) + " " +
                  Path("OUT") + (unseen ? " --unseen" : "") + " 2>&1");
}

std::string ImapTest::Counts() {
  return RunShell("python3 " + Quoted(std::string(QUIRE_TEST_SOURCE_DIR) + "/mail/check_imap.py") + " " +
                  std::to_string(server_->ImapPort()) + " " + server_->User() + " --count 2>&1")
      .out;
}

}  // namespace imaptest
