#pragma once
// A Dovecot IMAP server of a test's own on 127.0.0.1: its configuration, a passwd-file user,
// Maildir storage and a self-signed certificate for IP:127.0.0.1 in a temporary directory,
// on free ports. It runs in a process group of its own, started from its PID and stopped
// through it when the fixture ends (and when the test process dies).
#include <string>
#include <sys/types.h>

struct DovecotOptions {
  std::string certificateAddress = "127.0.0.1";  // the IP address the certificate is made for
  std::string maxMailSize;                       // a per-message limit ("3M"); empty: none
};

class DovecotServer {
 public:
  // Whether dovecot and openssl are installed; when not, the tests skip.
  static bool Available();

  explicit DovecotServer(DovecotOptions options = {});
  ~DovecotServer();
  DovecotServer(const DovecotServer&) = delete;
  DovecotServer& operator=(const DovecotServer&) = delete;

  // Empty when the server runs, else why it does not.
  const std::string& Problem() const { return problem_; }

  int ImapPort() const { return imapPort_; }    // plain, STARTTLS offered
  int ImapsPort() const { return imapsPort_; }  // TLS from the first byte
  const std::string& CaFile() const { return caFile_; }
  const std::string& User() const { return user_; }
  const std::string& Password() const { return password_; }
  const std::string& Directory() const { return dir_; }
  // Messages stored so far in all folders (files in the Maildirs' new and cur).
  int StoredMessages() const;

  // Kills every process of the server at once (a server that falls over).
  void Kill();
  // Starts it again on the same ports and storage; false when it does not come up.
  bool Restart();

 private:
  bool Start();
  void Stop();
  bool WriteConfiguration();

  DovecotOptions options_;
  std::string dir_, caFile_, user_ = "tester", password_, problem_;
  int imapPort_ = 0, imapsPort_ = 0;
  pid_t pid_ = -1;
};
