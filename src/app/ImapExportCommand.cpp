// quire export --imap URL: whole cabinets, directories and message files straight into the
// folders of a mail account. The password comes from QUIRE_IMAP_PASSWORD, a file only its
// owner can read, or the terminal without echo; never from the command line, and it is never
// written anywhere.
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/CommandOutput.h"
#include "app/Commands.h"
#include "cabinet/DateStamps.h"
#include "mail/ImapUpload.h"
#include "mail/MailboxPlan.h"

namespace {

constexpr const char* kImapUsage =
    "Usage: quire export --imap URL [--folder-prefix NAME] [--unread] [--password-file FILE]\n"
    "                    [--cacert FILE] [--insecure-plaintext] PATH...\n"
    "       URL is imaps://user@host[:port] (TLS) or imap://user@host[:port] (STARTTLS)\n";

// The initial values stand for options that were not given. An empty url or an empty paths list is
// refused after parsing, while an empty passwordFile or caFile means the option is absent.
struct ImapArguments {
  std::string url;
  std::string prefix = mail::kDefaultFolderPrefix;
  bool unread = false;
  bool plaintext = false;
  std::string passwordFile;
  std::string caFile;
  std::vector<std::string> paths;
};

CommandLine ImapCommandLine() { return CommandLine("export", kImapUsage); }

// Needs no parsed command line, so problems found after parsing, such as a bad URL or an
// unreadable password file, print the same usage.
int Usage(const std::string& problem) { return ImapCommandLine().UsageError(problem); }

std::optional<std::string> ParseArguments(int argc, char** argv, ImapArguments& args) {
  CommandLine line = ImapCommandLine();
  line.Value("imap", args.url).Value("folder-prefix", args.prefix).Value("password-file", args.passwordFile);
  line.Value("cacert", args.caFile).Flag("unread", args.unread).Flag("insecure-plaintext", args.plaintext);
  // Parse fills the fields bound above by reference, so the checks for empty values have to come
  // after it.
  if (auto problem = line.Parse(argc, argv, args.paths)) return problem;
  if (args.url.empty()) return "--imap URL is required";
  if (args.paths.empty()) return "no PATH to upload";
  return std::nullopt;
}

// The first line of a password file that only its owner may read.
std::optional<std::string> PasswordFromFile(const std::string& path, std::string& problem) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    problem = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat info {};
  // The checks look at the open descriptor rather than the path, so the file examined is the one
  // that is read. Mode 0600 passes; 0640 leaves the group read bit set in the mask and is refused.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    ::close(fd);
    problem = path + ": other users can read or change it, so it is not used (chmod 600 " + path + ")";
    return std::nullopt;
  }
  // Reading stops at the first newline, at the end of the file or at a read error. An empty first
  // line gives an empty password, not a problem.
  std::string password;
  char c;
  while (::read(fd, &c, 1) == 1 && c != '\n') password += c;
  ::close(fd);
  // A file with CR LF line ends would otherwise leave the CR as part of the password.
  if (!password.empty() && password.back() == '\r') password.pop_back();
  return password;
}

// Asked on the terminal with the echo off.
std::optional<std::string> PasswordFromTerminal(const mail::ImapAccount& account, std::string& problem) {
  // The controlling terminal is opened directly, so the question works even when standard input or
  // output is redirected.
  int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  termios saved {};
  if (tty < 0 || ::tcgetattr(tty, &saved) != 0) {
    if (tty >= 0) ::close(tty);
    problem = "no password: set QUIRE_IMAP_PASSWORD, give --password-file FILE, or run it on a terminal";
    return std::nullopt;
  }
  const std::string prompt = "Password for " + account.user + " at " + account.host + ": ";
  (void)!::write(tty, prompt.data(), prompt.size());
  // Only ECHO is cleared, so the terminal's line editing stays as it was. The untouched copy in
  // saved is what restores the echo after the read; TCSAFLUSH also drops input typed before the
  // prompt.
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  ::tcsetattr(tty, TCSAFLUSH, &quiet);
  std::string password;
  char c;
  while (::read(tty, &c, 1) == 1 && c != '\n') password += c;
  ::tcsetattr(tty, TCSAFLUSH, &saved);
  (void)!::write(tty, "\n", 1);
  ::close(tty);
  return password;
}

// The order is password file, environment, terminal. A password file that cannot be used ends the
// search with its problem instead of falling through to the next source, while an empty
// environment variable counts as unset.
std::optional<std::string> ReadPassword(const ImapArguments& args, const mail::ImapAccount& account,
                                        std::string& problem) {
  if (!args.passwordFile.empty()) return PasswordFromFile(args.passwordFile, problem);
  if (const char* fromEnvironment = std::getenv("QUIRE_IMAP_PASSWORD"); fromEnvironment && *fromEnvironment)
    return std::string(fromEnvironment);
  return PasswordFromTerminal(account, problem);
}

// Progress on a terminal: "Quire.General: n of m messages", at most every 200 ms.
class CommandLineUploadReport : public mail::UploadRunReport {
 public:
  explicit CommandLineUploadReport(const platform::DriveTable& drives)
      : drives_(drives), shown_(::isatty(STDERR_FILENO) == 1) {}
  ~CommandLineUploadReport() override { Clear(); }
  void Progress(const std::string& folder, int done, int total) override {
    if (!shown_) return;
    auto now = std::chrono::steady_clock::now();
    // The final count is exempt from the time limit, so the line does not stop short of the total.
    if (done != total && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    std::fprintf(stderr, "\r\033[K%s: %d of %d messages", folder.c_str(), done, total);
    dirty_ = true;
  }
  void Refused(const mail::UploadMessage& message, const std::string& text) override {
    Say(HostName(drives_, message.source) + " <" + message.messageId + ">: the server refused it: " + text);
  }
  void Retrying(const std::string& text, int attempt, std::chrono::milliseconds wait) override {
    // Gives, for a wait of 1500 ms and attempt 2, "; trying again in 1.5 s (2)".
    char line[64];
    std::snprintf(line, sizeof line, "; trying again in %.1f s (%d)", static_cast<double>(wait.count()) / 1000, attempt);
    Say(text + line);
  }
  void LoadFailed(const std::string& path, const std::string& errorText) override {
    Say(HostName(drives_, path) + ": " + errorText);
  }
  void FolderDone(const mail::FolderOutcome& outcome) override {
    Clear();
    // One line per folder on standard output: name, messages appended, messages already there. It
    // is flushed at once, so a reader on a pipe sees each folder as it finishes.
    const std::string line = outcome.folder + "\t" + std::to_string(outcome.appended) + "\t" +
                             std::to_string(outcome.alreadyThere) + "\n";
    WriteOutput(line);
    FlushOutput();
  }
  void Say(const std::string& text) {
    Clear();
    std::fprintf(stderr, "quire export: %s\n", text.c_str());
  }

 private:
  // Erases the progress line only if one is drawn, so no escape sequence reaches standard error
  // when it is not a terminal.
  void Clear() {
    if (dirty_) std::fputs("\r\033[K", stderr);
    dirty_ = false;
  }
  // Held by reference: the drive table must outlive the report.
  const platform::DriveTable& drives_;
  bool shown_;
  bool dirty_ = false;
  std::chrono::steady_clock::time_point last_{};
};

std::optional<mail::ImapAccount> AccountOf(const ImapArguments& args, std::string& problem) {
  std::optional<mail::ImapAccount> account = mail::ParseImapUrl(args.url, problem);
  if (!account) return std::nullopt;
  if (args.plaintext) {
    if (account->security == mail::ImapSecurity::Tls) {
      problem = "--insecure-plaintext goes with imap://, not imaps://";
      return std::nullopt;
    }
    account->security = mail::ImapSecurity::Plain;
  }
  if (!args.caFile.empty()) {
    // With the error_code overload a path that cannot be examined counts as missing instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(args.caFile, ec)) {
      problem = args.caFile + ": no such certificate file";
      return std::nullopt;
    }
    account->caFile = args.caFile;
  }
  return account;
}

}  // namespace

int RunImapExportCommand(int argc, char** argv) {
  ImapArguments args;
  if (auto problem = ParseArguments(argc, argv, args)) return Usage(*problem);
  std::string problem;
  std::optional<mail::ImapAccount> account = AccountOf(args, problem);
  if (!account) return Usage(problem);
  const platform::DriveTable drives = platform::DriveTable::FromEnvironment();
  // Every path is resolved before the password is asked for, so a mistyped path ends the run
  // without a prompt.
  std::vector<std::string> dosPaths;
  for (const std::string& given : args.paths) {
    std::optional<CommandPath> path = ResolveCommandPath(drives, "export", given);
    if (!path) return 1;
    dosPaths.push_back(path->dos);
  }
  std::optional<std::string> password = ReadPassword(args, *account, problem);
  if (!password) return Usage(problem);
  mail::UploadOptions options;
  options.folderPrefix = args.prefix;
  options.seen = !args.unread;
  CommandLineUploadReport report(drives);
  std::vector<mail::PlanProblem> problems;
  std::vector<mail::PlannedMailbox> plan = mail::PlanMailboxes(drives, dosPaths, problems);
  // Problems in the plan do not stop the upload: what could be planned is still sent, and the
  // result is kept for the exit status.
  const bool planned = ReportPlanProblems(drives, problems);
  mail::UploadRun run = mail::UploadMailboxes(drives, plan, *account, *password, options, report);
  // The upload is the last use of the password, so it is wiped before the outcome is reported.
  mail::WipePassword(*password);
  if (run.failure) report.Say(run.failure->text);
  // Status 0 needs both a plan without failures and an upload that ran to completion.
  return FinishOutput("export", planned && run.end == mail::UploadEnd::Complete ? 0 : 1);
}
