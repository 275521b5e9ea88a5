#pragma once
// The file list's "Export as Mailbox...": the selected message lines into one new mbox file
// in the target directory, under a name the user gives. The window supplies the dialog; the
// progress box and the message boxes are the process-wide ones.
#include <optional>
#include <string>

#include "filelist/FileList.h"

namespace mail {

inline constexpr const char* kDefaultMailboxName = "Quire Export";

class MailboxNameDialog {
 public:
  virtual ~MailboxNameDialog() = default;
  // Shows the dialog modally with the proposed name; nothing when it was cancelled.
  virtual std::optional<std::string> AskName(const std::string& proposed) = 0;
};

// all takes every message line, as Export All does.
void RunExportMailboxCommand(FileListCore& list, bool all, MailboxNameDialog& dialog);

}  // namespace mail
