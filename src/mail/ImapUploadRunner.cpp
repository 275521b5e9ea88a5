/*
 * Uploads planned mailboxes to an IMAP account while the window goes on handling events. The
 * calling thread first reads the messages of the whole plan, then waits in an event loop while a
 * worker thread uploads folder by folder. The two meet in a SharedReport: the worker adds to its
 * counter and problem list, and a timer on the calling thread reads the counter and sets the stop
 * flag. The worker also writes the summary, which the calling thread reads again only after the
 * join.
 */
#include "mail/ImapUploadRunner.h"

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <mutex>
#include <thread>

#include "mail/ImapAccountPanel.h"
#include "platform/DoEvents.h"
#include "platform/MessageBoxes.h"
#include "platform/Operations.h"
#include "platform/ProgressBox.h"
#include "util/RunContext.h"

namespace {

constexpr const char* kCaption = "Export as Mailbox";

// The upload thread's report: counters and texts the window's thread reads while it waits.
class SharedReport : public mail::UploadReport {
 public:
  explicit SharedReport(int base) : done_(base) {}
  void Progress(const std::string&, int, int) override { ++done_; }
  void Refused(const mail::UploadMessage& message, const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    problems_.push_back(message.source + " <" + message.messageId + ">: " + text);
  }
  void Retrying(const std::string&, int, std::chrono::milliseconds) override {}
  bool StopRequested() override { return stop_.load(); }
  void RequestStop() { stop_ = true; }
  int Done() const { return done_.load(); }
  // Moves the list out, so it is meant for one call, after the worker has been joined and can add
  // nothing more.
  std::vector<std::string> TakeProblems() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::move(problems_);
  }

 private:
  std::atomic<int> done_;
  std::atomic<bool> stop_{false};
  // Guards problems_ alone; the counter and the stop flag are atomics, so a timer tick never waits
  // for the worker.
  std::mutex mutex_;
  std::vector<std::string> problems_;
};

// Runs work on a thread of its own; the window's events go on meanwhile, and the progress
// box shows done of total and passes on a press of Stop.
template <typename Work>
void RunOffTheWindow(Work work, SharedReport& report, int total, platform::ProgressBox& box) {
  // Asked once before the thread starts, so a press the box already reports stops the work before
  // its first folder.
  if (box.StopPressed()) report.RequestStop();
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    work();
    finished = true;
  });
  QEventLoop loop;
  QTimer timer;
  timer.setInterval(30);
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    if (box.StopPressed()) report.RequestStop();
    box.SetText("Uploading " + std::to_string(report.Done()) + " of " + std::to_string(total));
    // The worker only sets the flag; the loop is ended here, on the thread that runs it, at the
    // first tick that sees the flag.
    if (finished) loop.quit();
  });
  timer.start();
  // If the work ends between this check and exec, nothing is lost: the timer fires inside the
  // loop, and its next tick quits.
  if (!finished) loop.exec();
  // The thread's lambda holds references to work and finished, so it must end before this function
  // returns. The join also makes the worker's writes to the summary visible to the caller.
  worker.join();
}

void Add(ImapUploadSummary& summary, const mail::FolderOutcome& outcome) {
  summary.appended += outcome.appended;
  summary.alreadyThere += outcome.alreadyThere;
  summary.refused += outcome.refused;
}

// Reads every mailbox's messages first, so that "n of N" counts messages.
std::vector<mail::PreparedMailbox> PrepareAll(const std::vector<mail::PlannedMailbox>& plan, bool markRead,
                                              ImapUploadSummary& summary, const RunContext& run) {
  platform::ProgressBox& box = run.Progress();
  const std::vector<std::string> names = mail::FolderNamesOf(plan);
  std::vector<mail::PreparedMailbox> prepared;
  for (size_t i = 0; i < plan.size(); ++i) {
    box.SetText("Reading " + std::to_string(i + 1) + " of " + std::to_string(plan.size()) + " mailboxes");
    prepared.push_back(mail::PrepareMailbox(run.Drives(), plan[i], markRead, run.Turn()));
    // names runs parallel to plan; the name worked out from the whole plan replaces the one
    // PrepareMailbox gave.
    prepared.back().name = names[i];
    for (const auto& [path, text] : prepared.back().loadFailures) summary.problems.push_back(path + ": " + text);
    summary.failedLoads += static_cast<int>(prepared.back().loadFailures.size());
  }
  return prepared;
}

}  // namespace

// A count of zero drops its sentence, except for the first two: 3 appended, 0 already there and 2
// refused give "3 messages appended, 0 already there. 2 refused by the server." Each problem
// follows on a line of its own.
std::string ImapSummaryText(const ImapUploadSummary& summary) {
  std::string text = std::to_string(summary.appended) + " messages appended, " + std::to_string(summary.alreadyThere) +
                     " already there.";
  if (summary.refused > 0) text += " " + std::to_string(summary.refused) + " refused by the server.";
  if (summary.failedLoads > 0) text += " " + std::to_string(summary.failedLoads) + " files could not be read.";
  if (summary.stopped) text += " Stopped: upload again to send the rest.";
  if (summary.failure) text += " The upload did not end: " + summary.failure->text;
  for (const std::string& problem : summary.problems) text += "\n" + problem;
  return text;
}

ImapUploadSummary RunImapUpload(const std::vector<mail::PlannedMailbox>& plan, const mail::ImapAccount& account,
                                const std::string& password, const mail::UploadOptions& options,
                                const RunContext& run) {
  platform::ProgressBox& box = run.Progress();
  ImapUploadSummary summary;
  box.SetCaption(kCaption);
  box.SetText("Reading the messages");
  box.ShowStopButton();
  box.Show();
  std::vector<mail::PreparedMailbox> prepared = PrepareAll(plan, options.seen, summary, run);
  int total = 0;
  for (const mail::PreparedMailbox& mailbox : prepared) total += static_cast<int>(mailbox.messages.size());
  SharedReport report(0);
  mail::ImapUploader uploader(account, password, options);
  RunOffTheWindow(
      [&] {
        for (const mail::PreparedMailbox& mailbox : prepared) {
          if (report.StopRequested()) break;
          // The outcome is added before the failure is looked at, so what a folder achieved before
          // it failed still counts.
          Add(summary, uploader.UploadFolder(mailbox, report, summary.failure));
          if (summary.failure) break;
        }
        // Reached after the last folder, after a stop and after a failure alike.
        uploader.Logout();
      },
      report, total, box);
  // A failure outranks a stop: when both happened, the summary text gives the failure and does not
  // say "Stopped".
  summary.stopped = report.StopRequested() && !summary.failure;
  for (std::string& problem : report.TakeProblems()) summary.problems.push_back(std::move(problem));
  box.SetText(ImapSummaryText(summary));
  box.ShowOkButton();
  box.Show();
  return summary;
}

ImapUploadSummary UploadToImapAccount(const std::vector<mail::PlannedMailbox>& plan, ImapAccountPanel& panel,
                                      RunContext& run, bool seen) {
  platform::OperationScope operation;  // holds the frame's close while the upload runs
  std::string problem;
  std::optional<mail::ImapAccount> account = panel.Account(problem);
  if (!account) {
    platform::MsgBox(run.Boxes(), problem);
    // The caller gets a summary with zero counts and no failure set; only the message box tells
    // what was missing.
    return {};
  }
  // Saved before the upload, so the settings are kept however it ends.
  panel.SaveSettings();
  mail::UploadOptions options;
  options.folderPrefix = panel.FolderPrefix();
  options.seen = seen;
  std::string password = panel.Password();
  ImapUploadSummary summary = RunImapUpload(plan, *account, password, options, run);
  mail::WipePassword(password);
  // A stopped upload or a failure of another kind still stores the password; only a failure of
  // kind Login prevents it.
  if (!summary.failure || summary.failure->kind != mail::ImapFailureKind::Login) panel.StoreRememberedPassword();
  return summary;
}
