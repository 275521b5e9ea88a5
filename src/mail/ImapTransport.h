#pragma once
// The connection under an IMAP session: a TCP socket to the account's host, and TLS on it
// with the server's certificate checked against the system's trust store (and the account's
// own anchor) and its host name. libetpan reads and writes through it as a mailstream.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "mail/ImapAccount.h"

struct _mailstream;

namespace mail {

enum class ImapFailureKind {
  Connection,  // refused, dropped, timed out: worth another try
  Security,    // TLS failed or the certificate is not trusted: never retried
  Login,       // the server refused the user name or password
  Answer,      // the server answered NO or BAD
};

// The failure of an IMAP step inside the mail room; the upload hands it out as a value.
class ImapError : public std::runtime_error {
 public:
  ImapError(ImapFailureKind kind, const std::string& text) : std::runtime_error(text), kind_(kind) {}
  ImapFailureKind Kind() const { return kind_; }

 private:
  ImapFailureKind kind_;
};

// A connected stream to account.host:account.port, TLS from the first byte when tlsNow.
// Reads and writes time out after timeoutSeconds. Throws ImapError.
_mailstream* OpenImapStream(const ImapAccount& account, bool tlsNow, int timeoutSeconds);

// Puts TLS on a plain stream made by OpenImapStream (after the server's yes to STARTTLS).
void StartTlsOnStream(_mailstream* stream, const ImapAccount& account);

// Cuts the connection under the stream at once (the next read or write fails), from any thread.
void CutStream(_mailstream* stream);

namespace imapfaults {
// From now on, the connection of the next stream that writes past this many bytes in all
// (counted over every stream since the call) is cut there, once. Negative: never.
void CutAfterBytes(int64_t bytes);
// Bytes written by all streams since the last CutAfterBytes.
int64_t BytesWritten();
}  // namespace imapfaults

}  // namespace mail
