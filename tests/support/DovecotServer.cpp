/*
 * Runs a private Dovecot server for a test. The constructor checks for the programs, makes a
 * temporary directory, writes the certificate and configuration there, forks the server and waits
 * until both ports accept connections. Missing programs and a failed start are reported through
 * problem_, so a caller looks at Problem() before connecting. pid_ links the rest: it is positive
 * while there is a server to signal, and -1 otherwise. The destructor stops the server before it
 * removes the directory.
 */
#include "support/DovecotServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDovecot = "/usr/sbin/dovecot";
constexpr const char* kUnprivilegedUid = "65534";  // nobody: the mail user when running as root

// A port on 127.0.0.1 that nobody listens on now.
int FreePort() {
  // The zeroed address asks for port 0, which makes the kernel pick an unused port; getsockname
  // reads it back. The socket is closed so that Dovecot can bind the port. The result is 0 when
  // either call fails.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

// Shows only that something listens on the port: the connection is closed at once and no greeting
// is read.
bool Accepts(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// Uses letters, digits and hyphens only. A colon would end the password field in the users file.
std::string RandomPassword() {
  std::random_device random;
  return "pw-" + std::to_string(random()) + "-" + std::to_string(random());
}

bool InPath(const char* program) {
  // The name goes into a shell command without quotes, so it must be a plain word.
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

bool DovecotServer::Available() { return fs::exists(kDovecot) && InPath("openssl"); }

DovecotServer::DovecotServer(DovecotOptions options) : options_(std::move(options)), password_(RandomPassword()) {
  // An array and not a pointer to a literal, because mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/quire-dovecot-XXXXXX";
  if (!Available()) {
    problem_ = "dovecot or openssl is not installed";
    return;
  }
  if (!::mkdtemp(pattern)) {
    problem_ = "no temporary directory";
    return;
  }
  // Set only once the directory exists; the destructor takes an empty dir_ to mean there is
  // nothing to remove.
  dir_ = pattern;
  // The mail user (not root) reads its storage below; the login processes the certificate.
  ::chmod(dir_.c_str(), 0755);
  if (WriteConfiguration()) Start();
}

DovecotServer::~DovecotServer() {
  Stop();
  if (!dir_.empty()) {
    // The error_code form reports a failed removal without throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
}

bool DovecotServer::WriteConfiguration() {
  caFile_ = dir_ + "/cert.pem";
  // -nodes leaves the key without a passphrase, which nobody could type in here. Clients compare
  // an IP address with subjectAltName, so another certificateAddress gives a certificate that does
  // not match 127.0.0.1.
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=quire-test -keyout '" + dir_ +
                           "/key.pem' -out '" + caFile_ + "' -addext subjectAltName=IP:" +
                           options_.certificateAddress + " >/dev/null 2>&1";
  // The comma operator stores the message first and then returns false.
  if (std::system(make.c_str()) != 0) return problem_ = "openssl could not make a certificate", false;
  ::chmod((dir_ + "/key.pem").c_str(), 0644);
  imapPort_ = FreePort();
  // The first port has been released by now, so the kernel may hand out the same number again; the
  // loop draws until the two differ.
  imapsPort_ = FreePort();
  while (imapsPort_ == imapPort_) imapsPort_ = FreePort();
  const bool root = ::geteuid() == 0;
  const std::string uid = root ? kUnprivilegedUid : std::to_string(::geteuid());
  const std::string gid = root ? kUnprivilegedUid : std::to_string(::getegid());
  fs::create_directories(dir_ + "/mail");
  fs::create_directories(dir_ + "/run");
  // Mail is stored under uid 65534 when running as root, and that user must be able to create its
  // folders here.
  if (root && ::chown((dir_ + "/mail").c_str(), 65534, 65534) != 0) return problem_ = "chown failed", false;
  std::ofstream(dir_ + "/users") << user_ << ":{PLAIN}" << password_ << "\n";
  const std::string own = root ? "" : std::string(::getenv("USER") ? ::getenv("USER") : "");
  // The stream closes when this function returns, so the file is complete before Start lets
  // Dovecot read it.
  std::ofstream conf(dir_ + "/dovecot.conf");
  conf << "protocols = imap\nlisten = 127.0.0.1\nbase_dir = " << dir_ << "/run\nstate_dir = " << dir_
       << "/run\nlog_path = " << dir_ << "/dovecot.log\n"
       << "ssl = yes\nssl_cert = <" << caFile_ << "\nssl_key = <" << dir_ << "/key.pem\n"
       << "default_login_user = " << (root ? "dovenull" : own) << "\n"
       << "default_internal_user = " << (root ? "dovecot" : own) << "\n"
       << "mail_fsync = never\n"  // a test server: nothing to keep over a crash of the machine
       << "disable_plaintext_auth = no\nauth_mechanisms = plain login\nfirst_valid_uid = 1\nfirst_valid_gid = 1\n"
       << "mail_location = maildir:" << dir_ << "/mail/%u\n"
       << "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN " << dir_ << "/users\n}\n"
       << "userdb {\n  driver = static\n  args = uid=" << uid << " gid=" << gid << " home=" << dir_ << "/mail/%u\n}\n"
       << "service imap-login {\n  inet_listener imap {\n    address = 127.0.0.1\n    port = " << imapPort_
       << "\n  }\n  inet_listener imaps {\n    address = 127.0.0.1\n    port = " << imapsPort_
       << "\n    ssl = yes\n  }\n}\n";
  // The limit is a setting of the quota plugin, so the plugin is added only when a limit is given:
  // "3M" yields quota_max_mail_size = 3M.
  if (!options_.maxMailSize.empty())
    conf << "mail_plugins = $mail_plugins quota\nplugin {\n  quota = maildir:User quota\n  quota_max_mail_size = "
         << options_.maxMailSize << "\n}\n";
  return true;
}

bool DovecotServer::Start() {
  // Parent and child both call setpgid, so the group exists whichever runs first. -F keeps Dovecot
  // in the foreground, so pid_ remains its master process.
  pid_ = ::fork();
  if (pid_ == 0) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // the test process died: so does the server's master
    const std::string conf = dir_ + "/dovecot.conf";
    ::execl(kDovecot, kDovecot, "-F", "-c", conf.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::setpgid(pid_, pid_);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < until) {
    if (Accepts(imapPort_) && Accepts(imapsPort_)) return true;
    int status = 0;
    // The child has ended and is now reaped. Its number may be reused, so pid_ is reset and the
    // Stop below sends no signal.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::ifstream log(dir_ + "/dovecot.log");
  problem_ = "dovecot did not start: " + std::string(std::istreambuf_iterator<char>(log), {});
  Stop();
  return false;
}

void DovecotServer::Stop() {
  // Negating pid_ addresses the whole process group, so 0 or -1 must not get past this point: 0
  // would signal the test's own group. SIGTERM allows up to five seconds for an orderly end, then
  // SIGKILL takes what remains.
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGTERM);
  int status = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (::waitpid(pid_, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::kill(-pid_, SIGKILL);
  ::waitpid(pid_, &status, WNOHANG);
  pid_ = -1;
}

void DovecotServer::Kill() {
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGKILL);
  // SIGKILL cannot be caught or ignored, so the wait can block without a time limit.
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

bool DovecotServer::Restart() {
  Stop();
  // Start sets a message only on failure, so an old one would make a running server look broken.
  problem_.clear();
  // A killed master leaves its pid file and sockets; Dovecot starts over them.
  return Start();
}

int DovecotServer::StoredMessages() const {
  int count = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir_ + "/mail", ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Maildir keeps unfinished deliveries in tmp and Dovecot puts index files beside these
    // folders; neither is counted.
    const std::string parent = it->path().parent_path().filename();
    if (it->is_regular_file(ec) && (parent == "new" || parent == "cur")) ++count;
  }
  return count;
}
