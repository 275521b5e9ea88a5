#pragma once
// One logged-in IMAP session on libetpan: the few commands an upload needs. Every step
// throws ImapError on failure: a dropped connection as Connection, a NO or BAD as Answer
// with the server's own text.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mail/ImapAccount.h"
#include "mail/ImapTransport.h"

struct mailimap;

namespace mail {

struct ImapFolder {
  std::string name;      // as the server writes it (modified UTF-7)
  char delimiter = 0;    // 0: the server has no hierarchy
  bool selectable = true;
};

// The internal date an APPEND gives a message ("14-Mar-1995 09:05:07 -0000").
struct ImapDate {
  int day = 1, month = 1, year = 1970, hours = 0, minutes = 0, seconds = 0;
  int zone = 0;  // as +HHMM reads: -500 for -0500
};

class ImapSession {
 public:
  // Connects (TLS, STARTTLS or plain as the account says) and logs in.
  ImapSession(const ImapAccount& account, const std::string& password, int timeoutSeconds = 60);
  ~ImapSession();
  ImapSession(const ImapSession&) = delete;
  ImapSession& operator=(const ImapSession&) = delete;

  bool HasCapability(const std::string& name) const;
  // The hierarchy delimiter, as the server answers LIST "" "".
  char Delimiter();
  // The folders matching a LIST pattern ("*": all).
  std::vector<ImapFolder> ListFolders(const std::string& pattern = "*");
  // Creates a folder and subscribes to it.
  void CreateFolder(const std::string& name);
  // Selects the folder and counts the Message-IDs (without angle brackets) it holds.
  std::map<std::string, int> MessageIdsIn(const std::string& name);
  // APPENDs one message (CR LF lines); with seen the flag \Seen; with date its internal date.
  void Append(const std::string& folder, const std::string& message, bool seen, const std::optional<ImapDate>& date);
  // Logs out; errors are of no interest then.
  void Logout() noexcept;
  // Cuts the connection from any thread: the step under way fails as a dropped connection.
  void Cut() noexcept;

 private:
  void Check(int result, const std::string& what);
  void Connect(const std::string& password);
  void LoadCapabilities();

  ImapAccount account_;
  mailimap* imap_ = nullptr;
  std::vector<std::string> capabilities_;
};

// The Message-ID (without angle brackets) of a message's header; empty when it has none.
std::string MessageIdOfMessage(const std::string& message);

}  // namespace mail
