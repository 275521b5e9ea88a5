#include "mail/SelectionMailbox.h"

#include "mail/MailboxWriter.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/Operations.h"
#include "platform/ProgressBox.h"
#include "util/SharedValues.h"

namespace mail {
namespace {

std::string ProgressText(int done, int total) {
  return std::to_string(done) + " files exported out of " + std::to_string(total);
}

// Progress in the shared box; a file that fails to load is shown as LoadMessage shows it.
class ProgressBoxReport : public MailboxReport {
 public:
  void Progress(int done, int total) override { platform::CurrentProgressBox().SetText(ProgressText(done, total)); }
  void LoadFailed(const std::string&, const std::string& errorText) override { platform::MsgBox(errorText); }
};

// The name the user gave when it can stand as a new file in the target; else a box says why.
std::optional<std::string> AcceptedName(const std::string& name, const std::string& target) {
  if (name.empty()) return std::nullopt;
  if (SafeMailboxName(name, "") != name) {
    platform::MsgBox("Not a valid filename");
    return std::nullopt;
  }
  bool taken = false;
  try {
    taken = platform::PathExists(target + name);
  } catch (const platform::FileError& error) {
    platform::MsgBox(error.what());
    return std::nullopt;
  }
  if (taken) {
    platform::MsgBox("A file by that name already exists.");
    return std::nullopt;
  }
  return name;
}

}  // namespace

void RunExportMailboxCommand(FileListCore& list, bool all, MailboxNameDialog& dialog) {
  platform::OperationScope operation;  // holds the frame's close while the mailbox is written
  RowList rows;
  if (list.CollectSelection(rows, all) == 0) return;
  std::optional<std::string> answer = dialog.AskName(kDefaultMailboxName);
  if (!answer) return;
  const std::string target = GetTargetDirectory();
  std::optional<std::string> name = AcceptedName(*answer, target);
  if (!name) return;
  MailboxJob job;
  for (const int row : rows) {
    const FileEntry& entry = list.Entry(row);
    job.messagePaths.push_back(entry.Dir + entry.FileName);
  }
  job.targetDir = target;
  job.name = *name;
  platform::ProgressBox& progress = platform::CurrentProgressBox();
  progress.SetCaption("Exporting Files");
  progress.SetText(ProgressText(0, static_cast<int>(job.messagePaths.size())));
  progress.Show();
  list.BeginBusy();
  ProgressBoxReport report;
  MailboxResult result = WriteMailbox(job, report);
  if (!result.written) platform::MsgBox(result.errorText);
  for (const std::string& leftover : result.leftovers) platform::MsgBox(leftover);
  list.EndBusy();
  progress.ShowOkButton();
  progress.Show();
}

}  // namespace mail
