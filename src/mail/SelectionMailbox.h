#pragma once
// The file list's "Export as Mailbox...": the selected message lines, the list's directory or
// the whole cabinet into mailboxes (mbox, EML or Maildir) in a target directory. The window
// supplies the dialog, its messages and the summary; the progress box is the one of the list's
// run (RunContext::Progress).
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "filelist/FileList.h"
#include "mail/MailMessage.h"
#include "mail/MailboxPlan.h"

namespace mail {

inline constexpr const char* kDefaultMailboxName = "Quire Export";

enum class ExportScope { Selection, Directory, Cabinet };

struct MailboxExportChoice {
  ExportScope scope = ExportScope::Selection;
  MailFormat format = MailFormat::Mbox;
  bool markRead = true;
  std::string targetDir;  // DOS path, ends with a backslash
  std::string name;       // the mailbox of a selection; the others are named by their folders
  bool toAccount = false; // into the dialog's mail account instead of files (targetDir unused)
};

struct MailboxExportSummary {
  std::vector<std::pair<std::string, int>> mailboxes;  // written: name, messages
  std::vector<std::string> doubtful;  // "path: notes" of the messages with a note
  std::vector<std::string> errors;    // mailboxes not written, files left behind
  std::string reportText;             // the export's report (TAB-separated lines)
  int messages = 0;
  bool stopped = false;
};

class MailboxExportDialog {
 public:
  virtual ~MailboxExportDialog() = default;
  // Shows the dialog modally with the proposed choice; nothing when it was cancelled.
  virtual std::optional<MailboxExportChoice> Ask(const MailboxExportChoice& proposed) = 0;
  // A message about the choice (the dialog is asked again after it) or about the export.
  virtual void ShowMessage(const std::string& text) = 0;
  virtual void ShowSummary(const MailboxExportSummary& summary) = 0;
  // Puts the planned mailboxes into the mail account the dialog names, with its own progress
  // and summary; a dialog without an account has nothing to do.
  virtual void UploadToAccount(const std::vector<PlannedMailbox>& /*plan*/, bool /*markRead*/) {}
};

// all takes every message line for the selection, as Export All does.
void RunExportMailboxCommand(FileListCore& list, bool all, MailboxExportDialog& dialog);

// "3 of 10 messages"
std::string MailboxProgressText(int done, int total);

}  // namespace mail
