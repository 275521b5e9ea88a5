// quire export --mbox / --eml / --maildir: whole cabinets, directories and message files into mailboxes
// that mail programs open. Messages that fail to load are named on standard error and the
// export goes on; every mailbox appears under its name only once it is complete.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/CommandOutput.h"
#include "app/Commands.h"
#include "cabinet/DateStamps.h"
#include "mail/ExportReport.h"
#include "mail/MailboxPlan.h"
#include "mail/MailboxWriter.h"
#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/Temporaries.h"
#include "util/PathHelpers.h"

namespace {

// Once ParseArguments has succeeded, exactly one of mbox, eml and maildir is set, and to and paths
// are not empty.
struct MailboxArguments {
  std::string to;
  bool mbox = false;
  bool eml = false;
  bool maildir = false;
  bool unread = false;
  std::string report;
  std::vector<std::string> paths;
};

constexpr const char* kUsage =
    "Usage: quire export --to DIR (--mbox | --eml | --maildir) [--unread] [--report FILE] PATH...\n";

// What is wrong with the arguments, or nothing when they are complete.
std::optional<std::string> ParseArguments(CommandLine& line, int argc, char** argv, MailboxArguments& args) {
  line.Value("to", args.to).Flag("mbox", args.mbox).Flag("eml", args.eml).Flag("maildir", args.maildir);
  line.Flag("unread", args.unread).Value("report", args.report);
  if (auto problem = line.Parse(argc, argv, args.paths)) return problem;
  if (args.to.empty()) return "--to DIR is required";
  // Adding the flags as integers catches both mistakes at once: no format gives 0, and --mbox with
  // --eml gives 2.
  if (int{args.mbox} + int{args.eml} + int{args.maildir} != 1) return "give one of --mbox, --eml and --maildir";
  if (args.paths.empty()) return "no PATH to export";
  return std::nullopt;
}

// "n of m messages" on a terminal, at most every 200 ms and once at the end.
class ProgressLine {
 public:
  explicit ProgressLine(int total) : total_(total), shown_(::isatty(STDERR_FILENO) == 1) {}
  void Done(int done) {
    // Counted even when nothing is shown, because DoneSoFar supplies the starting point for the
    // next mailbox.
    done_ = done;
    if (!shown_) return;
    auto now = std::chrono::steady_clock::now();
    // The last message passes regardless of the time since the previous update, so the full count
    // is drawn.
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

// Turns the count within one mailbox into a count over the whole run by adding base. If an earlier
// mailbox ended at 10 and the total is 15, the third message of the next one shows as 13 of 15.
class CommandLineReport : public mail::MailboxReport {
 public:
  CommandLineReport(const platform::DriveTable& drives, ProgressLine& progress, int base)
      : drives_(drives), progress_(progress), base_(base) {}
  void Progress(int done, int) override { progress_.Done(base_ + done); }
  void LoadFailed(const std::string& path, const std::string& errorText) override {
    progress_.Interrupt();
    ReportPathError("export", HostName(drives_, path), errorText);
  }
  // Prints where the body was cut; the exit status is not touched here.
  void Damaged(const std::string& path, int64_t cutAt) override {
    progress_.Interrupt();
    ReportPathError("export", HostName(drives_, path), "body cut short at byte " + std::to_string(cutAt));
  }

 private:
  const platform::DriveTable& drives_;
  ProgressLine& progress_;
  int base_;
};

// Writes every planned mailbox; true when all were written without a failed load.
bool WriteMailboxes(const platform::DriveTable& drives, const std::vector<mail::PlannedMailbox>& plan,
                    const std::string& targetDir, mail::MailFormat format, const mail::MailOptions& options,
                    mail::ExportReport& exportReport) {
  // The total over the whole plan is needed before the first mailbox starts, since the progress
  // line counts across all of them.
  int total = 0;
  for (const auto& mailbox : plan) total += static_cast<int>(mailbox.messagePaths.size());
  ProgressLine progress(total);
  std::vector<std::string> written;
  bool clean = true;
  for (const mail::PlannedMailbox& planned : plan) {
    // The job receives the names written so far in this run. The list grows by the name in the
    // result, not the planned one, and only when the mailbox was written.
    mail::MailboxJob job{planned.messagePaths, targetDir, planned.name, format, options, true, written, planned.kinds};
    CommandLineReport report(drives, progress, progress.DoneSoFar());
    mail::MailboxResult result = mail::WriteMailbox(drives, job, report);
    // Added before the result is examined, so the report also covers a mailbox that was not
    // written.
    exportReport.Add(result);
    progress.Interrupt();
    if (!result.written) {
      std::fprintf(stderr, "quire export: mailbox %s not written: %s\n", planned.name.c_str(), result.errorText.c_str());
      clean = false;
    } else {
      written.push_back(result.name);
      // A failed write here fails the run at its end (FinishOutput); the export goes on.
      if (WriteOutput(result.name + "\t" + std::to_string(result.messages) + "\n")) FlushOutput();
    }
    for (const std::string& leftover : result.leftovers)
      std::fprintf(stderr, "quire export: %s\n", leftover.c_str());
    // A mailbox can be written and still count against the run: messages that failed to load or
    // leftovers make the result false without stopping the loop.
    if (result.failedLoads > 0 || !result.leftovers.empty()) clean = false;
  }
  progress.Finish();
  return clean;
}

// The report goes to a host path, which need not lie on a drive.
bool WriteReportFile(const std::string& hostPath, const std::string& text) {
  std::FILE* file = std::fopen(hostPath.c_str(), "wb");
  bool done = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Buffered data may reach the disk only at the close, so a full disk can show up here after
  // fwrite has reported success.
  if (file != nullptr && std::fclose(file) != 0) done = false;
  if (!done) std::fprintf(stderr, "quire export: report %s not written: %s\n", hostPath.c_str(), std::strerror(errno));
  return done;
}

}  // namespace

// Decides by the mere presence of a format flag, without parsing anything. Two different flags
// also give true, and ParseArguments then refuses them with a usage error.
bool IsMailboxExport(int argc, char** argv) {
  for (int i = 0; i < argc; ++i)
    if (!std::strcmp(argv[i], "--mbox") || !std::strcmp(argv[i], "--eml") || !std::strcmp(argv[i], "--maildir"))
      return true;
  return false;
}

// Says what the plan could not take; false when something was left out.
bool ReportPlanProblems(const platform::DriveTable& drives, const std::vector<mail::PlanProblem>& problems) {
  // Each problem is printed, but only one marked failed turns the result false, so a problem can
  // be mentioned without changing the exit status. The IMAP export uses this function too.
  bool complete = true;
  for (const mail::PlanProblem& problem : problems) {
    const std::string path = problem.listedName.empty() ? HostName(drives, problem.dosPath)
                                                        : HostName(drives, problem.dosPath, problem.listedName);
    ReportPathError("export", path, problem.text);
    complete = complete && !problem.failed;
  }
  return complete;
}

int RunMailboxExportCommand(int argc, char** argv) {
  CommandLine line("export", kUsage);
  MailboxArguments args;
  if (auto problem = ParseArguments(line, argc, argv, args)) return line.UsageError(*problem);
  const platform::DriveTable drives = platform::DriveTable::FromEnvironment();
  std::optional<CommandPath> target = ResolveCommandPath(drives, "export", args.to, PathUse::Directory);
  if (!target) return 1;
  // All paths are resolved before the target directory is touched, so one bad path ends the run
  // with nothing removed or written.
  std::vector<std::string> dosPaths;
  for (const std::string& given : args.paths) {
    std::optional<CommandPath> path = ResolveCommandPath(drives, "export", given);
    if (!path) return 1;
    dosPaths.push_back(path->dos);
  }
  // Clears what earlier runs left in the target before this run writes its own files there.
  platform::RemoveAbandonedTemporaries(drives, target->dos);
  std::vector<mail::PlanProblem> problems;
  std::vector<mail::PlannedMailbox> plan = mail::PlanMailboxes(drives, dosPaths, problems);
  const bool planned = ReportPlanProblems(drives, problems);
  // Exactly one flag is set by now, so neither mbox nor eml means Maildir.
  const mail::MailFormat format = args.mbox ? mail::MailFormat::Mbox
                                  : args.eml ? mail::MailFormat::Eml
                                             : mail::MailFormat::Maildir;
  mail::MailOptions options;
  options.markRead = !args.unread;
  mail::ExportReport report;
  bool written = WriteMailboxes(drives, plan, AddBackslash(target->dos), format, options, report);
  // The report is written even when some mailboxes failed, and a report that cannot be written
  // fails the run although the mailboxes stay in place.
  if (!args.report.empty() && !WriteReportFile(args.report, report.Text())) written = false;
  return FinishOutput("export", planned && written ? 0 : 1);
}
