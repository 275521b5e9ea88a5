#pragma once
// Where an upload goes: the account named by an imaps:// or imap:// URL, and how the
// connection is secured. The password is never part of it: it travels on its own.
#include <optional>
#include <string>

namespace mail {

enum class ImapSecurity {
  Tls,       // TLS from the first byte (imaps://, port 993)
  StartTls,  // plain connection switched to TLS before the login (imap://, port 143)
  Plain,     // no TLS at all: only when the user asks for it, for a local test server
};

struct ImapAccount {
  ImapSecurity security = ImapSecurity::Tls;
  std::string user;
  std::string host;
  int port = 993;
  std::string caFile;  // a trust anchor besides the system's, PEM (empty: none)
};

// Reads "imaps://user@host[:port]" or "imap://user@host[:port]" (a trailing "/" allowed;
// "%40" and other %XX escapes in the user name; an IPv6 host in brackets). Nothing, with the
// reason in problem, for anything else, and for a URL that holds a password.
std::optional<ImapAccount> ParseImapUrl(const std::string& url, std::string& problem);

// The default port of a security: 993 for TLS, 143 otherwise.
int DefaultImapPort(ImapSecurity security);

}  // namespace mail
