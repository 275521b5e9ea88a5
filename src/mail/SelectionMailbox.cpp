#include "mail/SelectionMailbox.h"

#include "mail/ExportReport.h"
#include "mail/MailboxPlan.h"
#include "mail/MailboxWriter.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/Operations.h"
#include "platform/ProgressBox.h"
#include "util/PathHelpers.h"
#include "util/SharedValues.h"

namespace mail {
namespace {

// Progress in the shared box, its button as Stop; files that fail to load are collected.
class ProgressBoxReport : public MailboxReport {
 public:
  ProgressBoxReport(int base, int total) : base_(base), total_(total) {}
  void Progress(int done, int) override {
    platform::CurrentProgressBox().SetText(MailboxProgressText(base_ + done, total_));
  }
  void LoadFailed(const std::string&, const std::string&) override {}
  bool StopRequested() override { return platform::CurrentProgressBox().StopPressed(); }

 private:
  int base_, total_;
};

// Why the choice cannot be carried out; nothing when it can.
std::optional<std::string> ProblemOf(const MailboxExportChoice& choice) {
  try {
    if (!platform::DirectoryExists(choice.targetDir)) return "Path not found";
    if (choice.scope != ExportScope::Selection) return std::nullopt;
    if (choice.name.empty() || SafeMailboxName(choice.name, "") != choice.name) return "Not a valid filename";
    if (platform::PathExists(choice.targetDir + choice.name)) return "A file by that name already exists.";
  } catch (const platform::FileError& error) {
    return std::string(error.what());
  }
  return std::nullopt;
}

// Asks until the choice can be carried out or the dialog is cancelled.
std::optional<MailboxExportChoice> AskChoice(MailboxExportDialog& dialog, MailboxExportChoice proposed) {
  for (;;) {
    std::optional<MailboxExportChoice> choice = dialog.Ask(proposed);
    if (!choice) return std::nullopt;
    choice->targetDir = AddBackslash(choice->targetDir);
    std::optional<std::string> problem = ProblemOf(*choice);
    if (!problem) return choice;
    dialog.ShowMessage(*problem);
    proposed = *choice;
  }
}

std::vector<PlannedMailbox> PlanOf(const MailboxExportChoice& choice, const FileListCore& list,
                                   const SelectionArray& selected) {
  if (choice.scope == ExportScope::Directory) return PlanMailboxes({RemoveBackslash(list.CurrentDir)});
  if (choice.scope == ExportScope::Cabinet) return PlanMailboxes({RemoveBackslash(GetCabinetDirectory())});
  PlannedMailbox mailbox{choice.name, {}};
  for (size_t i = 1; i < selected.size(); ++i) {
    const FileEntry& entry = list.FileList[static_cast<size_t>(selected[i])];
    mailbox.messagePaths.push_back(entry.Dir + entry.FileName);
  }
  return {mailbox};
}

MailboxExportSummary WriteAll(const std::vector<PlannedMailbox>& plan, const MailboxExportChoice& choice) {
  int total = 0;
  for (const PlannedMailbox& mailbox : plan) total += static_cast<int>(mailbox.messagePaths.size());
  platform::CurrentProgressBox().SetText(MailboxProgressText(0, total));
  MailboxExportSummary summary;
  ExportReport report;
  std::vector<std::string> written;
  int done = 0;
  for (const PlannedMailbox& planned : plan) {
    MailboxJob job{planned.messagePaths, choice.targetDir, planned.name, choice.format, {choice.markRead},
                   choice.scope != ExportScope::Selection, written};
    ProgressBoxReport progress(done, total);
    MailboxResult result = WriteMailbox(job, progress);
    done += static_cast<int>(planned.messagePaths.size());
    report.Add(result);
    if (result.written) {
      written.push_back(result.name);
      summary.mailboxes.emplace_back(result.name, result.messages);
      summary.messages += result.messages;
    } else if (!result.stopped) {
      summary.errors.push_back(planned.name + ": " + result.errorText);
    }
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

}  // namespace

std::string MailboxProgressText(int done, int total) {
  return std::to_string(done) + " of " + std::to_string(total) + " messages";
}

void RunExportMailboxCommand(FileListCore& list, bool all, MailboxExportDialog& dialog) {
  platform::OperationScope operation;  // holds the frame's close while the mailboxes are written
  SelectionArray selected;
  const bool anySelected = list.CollectSelection(selected, all) != 0;
  MailboxExportChoice proposed;
  proposed.scope = anySelected ? ExportScope::Selection : ExportScope::Directory;
  proposed.targetDir = GetTargetDirectory();
  proposed.name = kDefaultMailboxName;
  std::optional<MailboxExportChoice> choice = AskChoice(dialog, proposed);
  if (!choice) return;
  if (choice->scope == ExportScope::Selection && !anySelected) return;
  list.BeginBusy();
  MailboxExportSummary summary;
  platform::ProgressBox& progress = platform::CurrentProgressBox();
  try {
    // The folders are read first (their scan has its own texts in the box), then written.
    const std::vector<PlannedMailbox> plan = PlanOf(*choice, list, selected);
    progress.SetCaption("Exporting Mailboxes");
    progress.ShowStopButton();
    progress.Show();
    summary = WriteAll(plan, *choice);
  } catch (const platform::FileError& error) {
    summary.errors.push_back(error.what());
  }
  list.EndBusy();
  progress.Hide();
  dialog.ShowSummary(summary);
}

}  // namespace mail
