/*
 * Runs the mailbox export from the file list: ask, plan, write, summarise. AskChoice repeats the
 * dialog until ProblemOf has no objection, and PlanOf turns the choice into named lists of message
 * files. From there the plan goes either to the dialog's mail account or through WriteAll, which
 * writes one mailbox after another and gathers results, errors and the report into a single
 * summary. Problems with one folder or mailbox become lines of text and the rest goes on, while a
 * stop ends the loop but keeps what earlier mailboxes gave.
 */
#include "mail/SelectionMailbox.h"

#include "mail/ExportReport.h"
#include "mail/MailboxPlan.h"
#include "mail/MailboxWriter.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/Operations.h"
#include "platform/ProgressBox.h"
#include "util/PathHelpers.h"
#include "util/RunContext.h"

namespace mail {
namespace {

// Progress in the shared box, its button as Stop; files that fail to load are collected.
class ProgressBoxReport : public MailboxReport {
 public:
  // base is the number of message files in the mailboxes before this one, so the box counts
  // through the whole export: with base 5 and total 12, the second file here shows "7 of 12
  // messages".
  ProgressBoxReport(platform::ProgressBox& box, int base, int total) : box_(box), base_(base), total_(total) {}
  void Progress(int done, int) override { box_.SetText(MailboxProgressText(base_ + done, total_)); }
  // Nothing is shown at this moment; a file left out still has its row in the MailboxResult, which
  // WriteAll passes to the ExportReport.
  void LoadFailed(const std::string&, const std::string&) override {}
  bool StopRequested() override { return box_.StopPressed(); }

 private:
  platform::ProgressBox& box_;
  int base_, total_;
};

// Why the choice cannot be carried out; nothing when it can.
std::optional<std::string> ProblemOf(const platform::DriveTable& drives, const MailboxExportChoice& choice) {
  try {
    if (!choice.toAccount && !platform::DirectoryExists(drives, choice.targetDir)) return "Path not found";
    // The other scopes take their names from the plan and are numbered when a name is taken, so
    // only a selection's typed name needs the checks below.
    if (choice.scope != ExportScope::Selection) return std::nullopt;
    // A name is accepted only if SafeMailboxName would leave it as it is: "a:b" would become "a_b"
    // and is refused, not silently changed.
    if (choice.name.empty() || SafeMailboxName(choice.name, "") != choice.name) return "Not a valid filename";
    // This only lets the user choose again early. A name taken after this check still fails in
    // WriteMailbox, as a selection's job does not number it.
    if (!choice.toAccount && platform::PathExists(drives, choice.targetDir + choice.name))
      return "A file by that name already exists.";
  } catch (const platform::FileError& error) {
    return std::string(error.what());
  }
  return std::nullopt;
}

// Asks until the choice can be carried out or the dialog is cancelled.
std::optional<MailboxExportChoice> AskChoice(const platform::DriveTable& drives, MailboxExportDialog& dialog,
                                             MailboxExportChoice proposed) {
  for (;;) {
    std::optional<MailboxExportChoice> choice = dialog.Ask(proposed);
    if (!choice) return std::nullopt;
    // Must come before ProblemOf, which joins directory and name without a separator.
    choice->targetDir = AddBackslash(choice->targetDir);
    std::optional<std::string> problem = ProblemOf(drives, *choice);
    if (!problem) return choice;
    dialog.ShowMessage(*problem);
    // The next round starts from what the user entered, not from the first proposal.
    proposed = *choice;
  }
}

// The mailboxes of the choice; what a directory's plan could not take goes to the summary's
// errors (a folder that could not be read gets no mailbox).
std::vector<PlannedMailbox> PlanOf(const MailboxExportChoice& choice, const FileListCore& list, const RowList& rows,
                                   std::vector<std::string>& errors) {
  if (choice.scope != ExportScope::Selection) {
    const std::string dir = choice.scope == ExportScope::Directory ? list.CurrentDir() : list.Run().GetCabinetDirectory();
    std::vector<PlanProblem> problems;
    std::vector<PlannedMailbox> plan = PlanMailboxes(list.Run().Drives(), {RemoveBackslash(dir)}, problems);
    for (const PlanProblem& problem : problems)
      errors.push_back(problem.dosPath + problem.listedName + ": " + problem.text);
    return plan;
  }
  PlannedMailbox mailbox{choice.name, {}, {}};
  for (const int row : rows) {
    const FileEntry& entry = list.Entry(row);
    // Paths and kinds are pushed in step, so the same index in both lists means the same file; the
    // order of the rows becomes the order of the mailbox.
    mailbox.messagePaths.push_back(entry.Dir + entry.FileName);
    mailbox.kinds.push_back(entry.Kind);
  }
  return {mailbox};
}

MailboxExportSummary WriteAll(const platform::DriveTable& drives, const std::vector<PlannedMailbox>& plan,
                              const MailboxExportChoice& choice, platform::ProgressBox& box,
                              const platform::EventTurn& turn, unsigned readThreadsCap) {
  int total = 0;
  // Counts message files, not messages: a thread is one file here but adds one per entry to
  // summary.messages.
  for (const PlannedMailbox& mailbox : plan) total += static_cast<int>(mailbox.messagePaths.size());
  box.SetText(MailboxProgressText(0, total));
  MailboxExportSummary summary;
  ExportReport report;
  std::vector<std::string> written;
  int done = 0;
  for (const PlannedMailbox& planned : plan) {
    // The fields are given by position, so their order must match MailboxJob. The names written so
    // far go in as reserved names, which keeps two folders of the same name apart.
    MailboxJob job{planned.messagePaths, choice.targetDir, planned.name, choice.format, {choice.markRead},
                   choice.scope != ExportScope::Selection, written, planned.kinds, turn, readThreadsCap};
    ProgressBoxReport progress(box, done, total);
    MailboxResult result = WriteMailbox(drives, job, progress);
    // Advances by the planned count even when the mailbox failed or files were left out, so the
    // next one starts at the right base.
    done += static_cast<int>(planned.messagePaths.size());
    report.Add(result);
    if (result.written) {
      written.push_back(result.name);
      summary.mailboxes.emplace_back(result.name, result.messages);
      summary.messages += result.messages;
    } else if (!result.stopped) {
      // A stop is the user's wish and gets no error line; summary.stopped tells of it.
      summary.errors.push_back(planned.name + ": " + result.errorText);
    }
    // Taken over before the stop is handled, so files left behind by a stopped mailbox are named
    // too.
    summary.errors.insert(summary.errors.end(), result.leftovers.begin(), result.leftovers.end());
    if (result.stopped) {
      summary.stopped = true;
      break;
    }
  }
  summary.doubtful = report.DoubtfulLines();
  summary.reportText = report.Text();
  return summary;
}

// The upload shows its own progress and summary; what the plan left out is said first.
void UploadChoice(FileListCore& list, const MailboxExportChoice& choice, const RowList& rows,
                  MailboxExportDialog& dialog) {
  list.BeginBusy();
  std::vector<std::string> planErrors;
  std::vector<PlannedMailbox> plan;
  try {
    plan = PlanOf(choice, list, rows, planErrors);
  } catch (const platform::FileError& error) {
    // The plan stays empty after this, so the error is shown and no upload starts.
    planErrors.push_back(error.what());
  }
  // The busy state ends before the first message, since the dialog now needs the user.
  list.EndBusy();
  for (const std::string& error : planErrors) dialog.ShowMessage(error);
  if (!plan.empty()) dialog.UploadToAccount(plan, choice.markRead);
}

}  // namespace

std::string MailboxProgressText(int done, int total) {
  return std::to_string(done) + " of " + std::to_string(total) + " messages";
}

void RunExportMailboxCommand(FileListCore& list, bool all, MailboxExportDialog& dialog) {
  platform::OperationScope operation;  // holds the frame's close while the mailboxes are written
  RowList rows;
  const bool anySelected = list.CollectSelection(rows, all) != 0;
  MailboxExportChoice proposed;
  proposed.scope = anySelected ? ExportScope::Selection : ExportScope::Directory;
  proposed.targetDir = list.Run().GetTargetDirectory();
  proposed.name = kDefaultMailboxName;
  std::optional<MailboxExportChoice> choice = AskChoice(list.Run().Drives(), dialog, proposed);
  if (!choice) return;
  if (choice->scope == ExportScope::Selection && !anySelected) return;
  // Leaves before BeginBusy because UploadChoice brackets its own planning with the busy state.
  if (choice->toAccount) return UploadChoice(list, *choice, rows, dialog);
  list.BeginBusy();
  MailboxExportSummary summary;
  platform::ProgressBox& progress = list.Run().Progress();
  try {
    // The folders are read first (their scan has its own texts in the box), then written.
    std::vector<std::string> planErrors;
    const std::vector<PlannedMailbox> plan = PlanOf(*choice, list, rows, planErrors);
    progress.SetCaption("Exporting Mailboxes");
    progress.ShowStopButton();
    progress.Show();
    summary = WriteAll(list.Run().Drives(), plan, *choice, progress, list.Run().Turn(), list.Run().ReadThreadsCap());
    // WriteAll's result replaces the whole summary, so the planning errors can only be added
    // afterwards; they go first, in the order things happened.
    summary.errors.insert(summary.errors.begin(), planErrors.begin(), planErrors.end());
  } catch (const platform::FileError& error) {
    // Caught here so that the busy state and the box are still ended below and the summary is
    // shown with the reason.
    summary.errors.push_back(error.what());
  }
  list.EndBusy();
  progress.Hide();
  dialog.ShowSummary(summary);
}

}  // namespace mail
