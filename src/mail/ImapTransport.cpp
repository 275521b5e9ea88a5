/*
 * Carries libetpan's reads and writes over a TCP socket, with or without a GnuTLS session on top.
 * OpenImapStream connects, shakes hands when TLS is wanted at once, and hands a heap Transport to
 * libetpan, which from then on reaches it through the callbacks in kDriver. StartTlsOnStream runs
 * the same handshake later on that same Transport; the read and write callbacks choose TLS or the
 * bare socket by whether tls is set. Two process-wide counters can cut a connection after a chosen
 * number of written bytes.
 */
#include "mail/ImapTransport.h"

#include <gnutls/gnutls.h>
#include <gnutls/x509.h>
#include <libetpan/libetpan.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

namespace mail {
namespace {

// Negative means that no cut is armed. Both counters are shared by the streams of the whole
// process, whichever thread writes, hence atomic.
std::atomic<int64_t> gCutAt{-1};
std::atomic<int64_t> gWritten{0};

// Belongs to the mailstream_low once OpenImapStream has succeeded; TransportFree deletes it. A
// null tls means plain traffic, and fd is -1 after TransportClose.
struct Transport {
  int fd = -1;
  int timeoutSeconds = 60;
  gnutls_session_t tls = nullptr;
  gnutls_certificate_credentials_t credentials = nullptr;
};

Transport* TransportOf(mailstream_low* low) { return static_cast<Transport*>(low->data); }

// How many of count bytes may go out before the armed cut; the cut itself when none may.
size_t AllowedBeforeCut(Transport& t, size_t count) {
  const int64_t cutAt = gCutAt.load();
  const int64_t written = gWritten.load();
  // With the cut at 100 and 90 bytes written, a write of 50 is shortened to 10; the next write
  // finds 100 written and gets the cut. A write that ends exactly at 100 still goes out whole.
  if (cutAt < 0 || written + static_cast<int64_t>(count) <= cutAt) return count;
  if (written >= cutAt) {
    // Disarmed before the shutdown, so that the cut strikes one connection and a stream opened by
    // a retry can write on.
    gCutAt = -1;
    ::shutdown(t.fd, SHUT_RDWR);
    return 0;
  }
  return static_cast<size_t>(cutAt - written);
}

ssize_t TransportRead(mailstream_low* low, void* buffer, size_t count) {
  Transport& t = *TransportOf(low);
  for (;;) {
    if (!t.tls) {
      ssize_t n = ::recv(t.fd, buffer, count, 0);
      if (n < 0 && errno == EINTR) continue;
      return n;
    }
    ssize_t n = gnutls_record_recv(t.tls, buffer, count);
    if (n == GNUTLS_E_INTERRUPTED) continue;
    // After a post-handshake message (a session ticket) the record layer asks to be called
    // again; a socket that stays silent for the whole timeout is a lost connection.
    if (n == GNUTLS_E_AGAIN) {
      // The socket may already hold the next record, in which case poll returns at once and the
      // read is repeated. A timeout or a poll error ends the read as failed.
      pollfd ready{t.fd, POLLIN, 0};
      if (::poll(&ready, 1, t.timeoutSeconds * 1000) > 0) continue;
      return -1;
    }
    // A server that closes the socket without TLS's closing alert counts as end of stream, the
    // same 0 that recv gives for a closed plain socket.
    if (n == GNUTLS_E_PREMATURE_TERMINATION) return 0;
    return n < 0 ? -1 : n;
  }
}

ssize_t TransportWrite(mailstream_low* low, const void* buffer, size_t count) {
  Transport& t = *TransportOf(low);
  count = AllowedBeforeCut(t, count);
  if (count == 0) return -1;
  for (;;) {
    // A server that has hung up must give an error here, not a SIGPIPE that ends the process:
    // MSG_NOSIGNAL sees to it for plain sends, GNUTLS_NO_SIGNAL in Handshake for TLS. An
    // interrupted TLS send is repeated with the same buffer and count, as GnuTLS requires.
    ssize_t n = t.tls ? gnutls_record_send(t.tls, buffer, count) : ::send(t.fd, buffer, count, MSG_NOSIGNAL);
    if (t.tls ? n == GNUTLS_E_INTERRUPTED : (n < 0 && errno == EINTR)) continue;
    if (n < 0) return -1;
    // Counts what was accepted, before encryption, so TLS overhead does not move the cut. A short
    // count goes back to libetpan as it is.
    gWritten += n;
    return n;
  }
}

int TransportClose(mailstream_low* low) {
  Transport& t = *TransportOf(low);
  // The closing alert needs the open socket, so it goes first; GNUTLS_SHUT_WR sends it without
  // waiting for the server's own.
  if (t.tls) gnutls_bye(t.tls, GNUTLS_SHUT_WR);
  if (t.fd >= 0) ::close(t.fd);
  t.fd = -1;
  return 0;
}

int TransportFd(mailstream_low* low) { return TransportOf(low)->fd; }

void TransportFree(mailstream_low* low) {
  Transport* t = TransportOf(low);
  // The session refers to the credentials, so it is released before them.
  if (t->tls) gnutls_deinit(t->tls);
  if (t->credentials) gnutls_certificate_free_credentials(t->credentials);
  delete t;
  free(low->identifier);
  free(low);
}

void TransportCancel(mailstream_low* low) {
  Transport& t = *TransportOf(low);
  // A shutdown, not a close: it wakes a thread blocked on the socket, while the descriptor's
  // number stays taken and cannot pass to another file under that thread.
  if (t.fd >= 0) ::shutdown(t.fd, SHUT_RDWR);
}

// The entries are positional, in the order in which libetpan declares its callbacks.
mailstream_low_driver kDriver = {TransportRead, TransportWrite, TransportClose, TransportFd, TransportFree,
                                 TransportCancel, nullptr, nullptr, nullptr, nullptr, nullptr};

void SetTimeouts(int fd, int seconds) {
  timeval tv{seconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

int ConnectTcp(const ImapAccount& account, int timeoutSeconds) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(account.port);
  int status = ::getaddrinfo(account.host.c_str(), port.c_str(), &hints, &found);
  if (status != 0)
    throw ImapError(ImapFailureKind::Connection, "cannot find the server " + account.host + ": " + gai_strerror(status));
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
  int lastError = 0;
  for (addrinfo* a = found; a; a = a->ai_next) {
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    // Set before connect, because on Linux the send timeout also limits how long connect may take.
    // The limit is for each address, not for the whole list.
    SetTimeouts(fd, timeoutSeconds);
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) return fd;
    // Kept before close, which may overwrite errno. When several addresses fail, the message gives
    // the reason of the last failed connect.
    lastError = errno;
    ::close(fd);
  }
  throw ImapError(ImapFailureKind::Connection,
                  "cannot connect to " + account.host + " port " + port + ": " + std::strerror(lastError));
}

bool IsIpAddress(const std::string& host) {
  addrinfo hints{};
  // Accepts numeric addresses alone, so no name lookup takes place.
  hints.ai_flags = AI_NUMERICHOST;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return false;
  freeaddrinfo(found);
  return true;
}

// Why the server's certificate was refused, in GnuTLS's words.
std::string VerificationText(gnutls_session_t session) {
  const unsigned status = gnutls_session_get_verify_cert_status(session);
  gnutls_datum_t text{};
  if (gnutls_certificate_verification_status_print(status, GNUTLS_CRT_X509, &text, 0) < 0) return "not trusted";
  std::string reason(reinterpret_cast<const char*>(text.data), text.size);
  // GnuTLS allocated the text; it is freed after the copy into reason.
  gnutls_free(text.data);
  return reason;
}

void Check(int result, const std::string& what) {
  if (result < 0) throw ImapError(ImapFailureKind::Security, what + ": " + gnutls_strerror(result));
}

// The credentials trust the system's store and the account's own anchor.
void SetUpCredentials(Transport& t, const ImapAccount& account) {
  Check(gnutls_certificate_allocate_credentials(&t.credentials), "TLS");
  // An unreadable system store is tolerated when the account names its own file, since that anchor
  // may be enough.
  if (gnutls_certificate_set_x509_system_trust(t.credentials) < 0 && account.caFile.empty())
    throw ImapError(ImapFailureKind::Security, "the system's trusted certificates cannot be read");
  if (!account.caFile.empty()) {
    // Returns the number of certificates read and adds them to the system's. Zero means a file
    // without a certificate, so there is no GnuTLS error text to append.
    int count = gnutls_certificate_set_x509_trust_file(t.credentials, account.caFile.c_str(), GNUTLS_X509_FMT_PEM);
    if (count <= 0)
      throw ImapError(ImapFailureKind::Security, account.caFile + ": no certificate can be read from it" +
                                                     (count < 0 ? std::string(" (") + gnutls_strerror(count) + ")" : ""));
  }
}

// TLS with the certificate checked against the trust anchors and the host name.
void Handshake(Transport& t, const ImapAccount& account) {
  SetUpCredentials(t, account);
  Check(gnutls_init(&t.tls, GNUTLS_CLIENT | GNUTLS_NO_SIGNAL), "TLS");
  Check(gnutls_set_default_priority(t.tls), "TLS");
  Check(gnutls_credentials_set(t.tls, GNUTLS_CRD_CERTIFICATE, t.credentials), "TLS");
  // The server name extension takes DNS names, not address literals.
  if (!IsIpAddress(account.host))
    Check(gnutls_server_name_set(t.tls, GNUTLS_NAME_DNS, account.host.data(), account.host.size()), "TLS");
  // Makes the check part of gnutls_handshake, so a bad certificate or a wrong host name fails it
  // before a password can be sent.
  gnutls_session_set_verify_cert(t.tls, account.host.c_str(), 0);
  gnutls_transport_set_int(t.tls, t.fd);
  gnutls_handshake_set_timeout(t.tls, GNUTLS_DEFAULT_HANDSHAKE_TIMEOUT);
  int result;
  // Results that GnuTLS calls non-fatal, such as an interruption or a warning alert, mean that the
  // handshake can be continued.
  do result = gnutls_handshake(t.tls);
  while (result < 0 && gnutls_error_is_fatal(result) == 0);
  if (result == GNUTLS_E_CERTIFICATE_VERIFICATION_ERROR)
    throw ImapError(ImapFailureKind::Security,
                    "the server's certificate is refused: " + VerificationText(t.tls) +
                        " (give the server's certificate authority with --cacert when it is your own)");
  // The three results of a lost link become Connection, which UploadFolder tries again; the rest
  // become Security, which ends the upload.
  if (result < 0)
    throw ImapError(result == GNUTLS_E_PREMATURE_TERMINATION || result == GNUTLS_E_PULL_ERROR ||
                            result == GNUTLS_E_PUSH_ERROR
                        ? ImapFailureKind::Connection
                        : ImapFailureKind::Security,
                    std::string("TLS with the server failed: ") + gnutls_strerror(result));
}

}  // namespace

mailstream* OpenImapStream(const ImapAccount& account, bool tlsNow, int timeoutSeconds) {
  auto transport = std::make_unique<Transport>();
  transport->fd = ConnectTcp(account, timeoutSeconds);
  transport->timeoutSeconds = timeoutSeconds;
  // No mailstream owns the Transport yet, so TransportFree will not run: a failed handshake has to
  // release socket, session and credentials here.
  try {
    if (tlsNow) Handshake(*transport, account);
  } catch (...) {
    ::close(transport->fd);
    if (transport->tls) gnutls_deinit(transport->tls);
    if (transport->credentials) gnutls_certificate_free_credentials(transport->credentials);
    throw;
  }
  mailstream_low* low = mailstream_low_new(transport.get(), &kDriver);
  mailstream* stream = low ? mailstream_new(low, 8192) : nullptr;
  if (!stream) {
    if (low) mailstream_low_free(low);
    throw ImapError(ImapFailureKind::Connection, "out of memory");
  }
  transport.release();
  return stream;
}

void StartTlsOnStream(mailstream* stream, const ImapAccount& account) {
  Transport& t = *TransportOf(mailstream_get_low(stream));
  // The stream keeps its Transport; once tls is set, the callbacks encrypt. If this throws,
  // whatever the handshake allocated stays in the Transport until TransportFree.
  Handshake(t, account);
}

void CutStream(mailstream* stream) {
  if (stream) TransportCancel(mailstream_get_low(stream));
}

namespace imapfaults {
void CutAfterBytes(int64_t bytes) {
  // Zeroed before arming: with 5000 bytes already counted, a cut armed at 100 would otherwise
  // strike the next write at once.
  gWritten = 0;
  gCutAt = bytes;
}
int64_t BytesWritten() { return gWritten.load(); }
}  // namespace imapfaults

}  // namespace mail
