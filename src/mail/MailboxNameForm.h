#pragma once
// The dialog that asks for the name of a new mailbox file, in the look of the Export
// dialog. Modal, hidden (not destroyed) between uses; closing it through its frame counts as
// Cancel.
#include "fileops/QtNameDialog.h"
#include "mail/SelectionMailbox.h"

class MailboxNameForm : public QtNameDialog, public mail::MailboxNameDialog {
  Q_OBJECT

 public:
  explicit MailboxNameForm(QWidget* parent = nullptr);

  std::optional<std::string> AskName(const std::string& proposed) override;

 protected:
  // The name is checked by the export, which says what is wrong with it.
  void ApplyNameRules(std::string&) const override {}
};
