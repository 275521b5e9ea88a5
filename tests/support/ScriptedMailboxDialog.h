#pragma once
// The "Export as Mailbox..." dialog for the Qt-free command: answers from a script (the name
// given, or a cancel once the script is used up), the command's messages shown as message
// boxes, the summary kept (its errors and doubtful items shown as boxes too, as the window's
// summary lists them).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mail/SelectionMailbox.h"
#include "platform/MessageBoxes.h"

class ScriptedMailboxDialog : public mail::MailboxExportDialog {
 public:
  // The messages and the summary's lines show in the boxes given (the test's run's).
  explicit ScriptedMailboxDialog(platform::MessageBoxes& boxes) : boxes_(boxes) {}

  std::optional<mail::MailboxExportChoice> Ask(const mail::MailboxExportChoice& proposed) override {
    proposals.push_back(proposed);
    if (onAsk) onAsk();
    if (answers.empty()) return std::nullopt;
    std::optional<std::string> name = answers.front();
    answers.erase(answers.begin());
    if (!name) return std::nullopt;
    mail::MailboxExportChoice choice = proposed;
    choice.name = *name;
    if (scope) choice.scope = *scope;
    if (format) choice.format = *format;
    choice.toAccount = toAccount;
    return choice;
  }
  void ShowMessage(const std::string& text) override { platform::MsgBox(boxes_, text); }
  void ShowSummary(const mail::MailboxExportSummary& shown) override {
    summaries.push_back(shown);
    for (const std::string& error : shown.errors) platform::MsgBox(boxes_, error);
    for (const std::string& doubtful : shown.doubtful) platform::MsgBox(boxes_, doubtful);
  }

  std::vector<std::optional<std::string>> answers{std::string(mail::kDefaultMailboxName)};
  std::optional<mail::ExportScope> scope;
  std::optional<mail::MailFormat> format;
  std::function<void()> onAsk;
  void UploadToAccount(const std::vector<mail::PlannedMailbox>& plan, bool) override { uploads.push_back(plan); }

  bool toAccount = false;  // the choice names the dialog's mail account
  std::vector<std::vector<mail::PlannedMailbox>> uploads;
  std::vector<mail::MailboxExportChoice> proposals;
  std::vector<mail::MailboxExportSummary> summaries;

 private:
  platform::MessageBoxes& boxes_;
};
