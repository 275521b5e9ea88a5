// quire export --mbox / --eml / --maildir: whole cabinets, directories and message files into mailboxes
// that mail programs open. Messages that fail to load are named on standard error and the
// export goes on; every mailbox appears under its name only once it is complete.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "cabinet/DateStamps.h"
#include "mail/ExportReport.h"
#include "mail/MailboxPlan.h"
#include "mail/MailboxWriter.h"
#include "platform/Drives.h"
#include "platform/FileError.h"
#include "util/PathHelpers.h"

namespace {

struct MailboxArguments {
  std::string to;
  bool mbox = false;
  bool eml = false;
  bool maildir = false;
  bool unread = false;
  std::string report;
  std::vector<std::string> paths;
};

int Usage(const std::string& problem) {
  std::fprintf(stderr, "quire export: %s\nUsage: quire export --to DIR (--mbox | --eml | --maildir) [--unread] [--report FILE] PATH...\n", problem.c_str());
  return 2;
}

// Reads the arguments; returns an error text, or nothing when they are complete.
std::optional<std::string> ParseArguments(int argc, char** argv, MailboxArguments& args) {
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    if (!std::strcmp(arg, "--to")) {
      if (i + 1 >= argc) return "--to lacks its directory";
      args.to = argv[++i];
    } else if (!std::strcmp(arg, "--mbox")) {
      args.mbox = true;
    } else if (!std::strcmp(arg, "--eml")) {
      args.eml = true;
    } else if (!std::strcmp(arg, "--maildir")) {
      args.maildir = true;
    } else if (!std::strcmp(arg, "--unread")) {
      args.unread = true;
    } else if (!std::strcmp(arg, "--report")) {
      if (i + 1 >= argc) return "--report lacks its file";
      args.report = argv[++i];
    } else if (arg[0] == '-' && arg[1] == '-') {
      return std::string("unknown option ") + arg;
    } else {
      args.paths.emplace_back(arg);
    }
  }
  if (args.to.empty()) return "--to DIR is required";
  if (int{args.mbox} + int{args.eml} + int{args.maildir} != 1) return "give one of --mbox, --eml and --maildir";
  if (args.paths.empty()) return "no PATH to export";
  return std::nullopt;
}

// The DOS path of an existing host path; nothing when it is missing or on no drive.
std::optional<std::string> DosPathOf(const std::string& hostPath, std::string& problem) {
  std::error_code ec;
  if (!std::filesystem::exists(hostPath, ec)) {
    problem = hostPath + " does not exist";
    return std::nullopt;
  }
  std::string absolute = std::filesystem::absolute(hostPath, ec).lexically_normal().string();
  if (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  std::optional<std::string> dos = platform::HostToDos(absolute);
  if (!dos) problem = hostPath + " is not on a drive of QUIRE_DRIVES";
  return dos;
}

// "n of m messages" on a terminal, at most every 200 ms and once at the end.
class ProgressLine {
 public:
  explicit ProgressLine(int total) : total_(total), shown_(::isatty(STDERR_FILENO) == 1) {}
  void Done(int done) {
    done_ = done;
    if (!shown_) return;
    auto now = std::chrono::steady_clock::now();
    if (done != total_ && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    std::fprintf(stderr, "\r%d of %d messages", done, total_);
    dirty_ = true;
  }
  // Clears the progress line before other output goes to standard error.
  void Interrupt() {
    if (!dirty_) return;
    std::fputs("\r\033[K", stderr);
    dirty_ = false;
  }
  void Finish() {
    if (dirty_) std::fputs("\n", stderr);
    dirty_ = false;
  }
  int DoneSoFar() const { return done_; }

 private:
  int total_;
  int done_ = 0;
  bool shown_;
  bool dirty_ = false;
  std::chrono::steady_clock::time_point last_{};
};

class CommandLineReport : public mail::MailboxReport {
 public:
  CommandLineReport(ProgressLine& progress, int base) : progress_(progress), base_(base) {}
  void Progress(int done, int) override { progress_.Done(base_ + done); }
  void LoadFailed(const std::string& path, const std::string& errorText) override {
    progress_.Interrupt();
    std::fprintf(stderr, "quire export: %s: %s\n", HostPathOf(path).c_str(), errorText.c_str());
  }
  void Damaged(const std::string& path, int64_t cutAt) override {
    progress_.Interrupt();
    std::fprintf(stderr, "quire export: %s: body cut short at byte %lld\n", HostPathOf(path).c_str(),
                 static_cast<long long>(cutAt));
  }
  static std::string HostPathOf(const std::string& dosPath) {
    try {
      return platform::DosToHost(dosPath);
    } catch (const platform::FileError&) {
      return dosPath;
    }
  }

 private:
  ProgressLine& progress_;
  int base_;
};

// Writes every planned mailbox; true when all were written without a failed load.
bool WriteMailboxes(const std::vector<mail::PlannedMailbox>& plan, const std::string& targetDir, mail::MailFormat format,
                    const mail::MailOptions& options, mail::ExportReport& exportReport) {
  int total = 0;
  for (const auto& mailbox : plan) total += static_cast<int>(mailbox.messagePaths.size());
  ProgressLine progress(total);
  std::vector<std::string> written;
  bool clean = true;
  for (const mail::PlannedMailbox& planned : plan) {
    mail::MailboxJob job{planned.messagePaths, targetDir, planned.name, format, options, true, written};
    CommandLineReport report(progress, progress.DoneSoFar());
    mail::MailboxResult result = mail::WriteMailbox(job, report);
    exportReport.Add(result);
    progress.Interrupt();
    if (!result.written) {
      std::fprintf(stderr, "quire export: mailbox %s not written: %s\n", planned.name.c_str(), result.errorText.c_str());
      clean = false;
    } else {
      written.push_back(result.name);
      std::printf("%s\t%d\n", result.name.c_str(), result.messages);
      std::fflush(stdout);
    }
    for (const std::string& leftover : result.leftovers)
      std::fprintf(stderr, "quire export: %s\n", leftover.c_str());
    if (result.failedLoads > 0 || !result.leftovers.empty()) clean = false;
  }
  progress.Finish();
  return clean;
}

// The report goes to a host path, which need not lie on a drive.
bool WriteReportFile(const std::string& hostPath, const std::string& text) {
  std::FILE* file = std::fopen(hostPath.c_str(), "wb");
  bool done = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (file != nullptr && std::fclose(file) != 0) done = false;
  if (!done) std::fprintf(stderr, "quire export: report %s not written: %s\n", hostPath.c_str(), std::strerror(errno));
  return done;
}

}  // namespace

std::optional<std::string> MailboxDosPath(const std::string& hostPath, std::string& problem) {
  return DosPathOf(hostPath, problem);
}

bool IsMailboxExport(int argc, char** argv) {
  for (int i = 0; i < argc; ++i)
    if (!std::strcmp(argv[i], "--mbox") || !std::strcmp(argv[i], "--eml") || !std::strcmp(argv[i], "--maildir"))
      return true;
  return false;
}

int RunMailboxExportCommand(int argc, char** argv) {
  MailboxArguments args;
  if (auto problem = ParseArguments(argc, argv, args)) return Usage(*problem);
  std::string problem;
  std::error_code ec;
  if (!std::filesystem::is_directory(args.to, ec)) return Usage(args.to + " is not a directory");
  std::optional<std::string> target = DosPathOf(args.to, problem);
  if (!target) return Usage(problem);
  std::vector<std::string> dosPaths;
  for (const std::string& path : args.paths) {
    std::optional<std::string> dos = DosPathOf(path, problem);
    if (!dos) return Usage(problem);
    dosPaths.push_back(*dos);
  }
  SetDateStyle(AmericanStyle);
  std::vector<std::string> notMessages;
  std::vector<mail::PlannedMailbox> plan = mail::PlanMailboxes(dosPaths, &notMessages);
  for (const std::string& path : notMessages)
    std::fprintf(stderr, "quire export: %s: Not in cabinet format\n", CommandLineReport::HostPathOf(path).c_str());
  const mail::MailFormat format = args.mbox ? mail::MailFormat::Mbox
                                  : args.eml ? mail::MailFormat::Eml
                                             : mail::MailFormat::Maildir;
  mail::MailOptions options;
  options.markRead = !args.unread;
  mail::ExportReport report;
  bool clean = WriteMailboxes(plan, AddBackslash(*target), format, options, report);
  if (!args.report.empty() && !WriteReportFile(args.report, report.Text())) clean = false;
  return clean && notMessages.empty() ? 0 : 1;
}
