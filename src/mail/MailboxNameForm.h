#pragma once
// The "Export as Mailbox" dialog, in the look of the Export dialog: what to export (the
// selected messages, this directory, the whole cabinet), the format (mbox, EML, Maildir, and
// a place for more destinations), read or unread, the target directory and the mailbox's
// name. Modal, hidden (not destroyed) between uses; closing it through its frame counts as
// Cancel. It shows the command's messages and, at the end, the summary box.
#include <QString>
#include <functional>

#include "fileops/QtNameDialog.h"
#include "mail/SelectionMailbox.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
class ImapAccountPanel;
class QPushButton;
class RunContext;

class MailboxNameForm : public QtNameDialog, public mail::MailboxExportDialog {
  Q_OBJECT

 public:
  // The run gives the progress box of an upload into an account.
  explicit MailboxNameForm(const RunContext& run, QWidget* parent = nullptr);

  std::optional<mail::MailboxExportChoice> Ask(const mail::MailboxExportChoice& proposed) override;
  void ShowMessage(const std::string& text) override;
  void ShowSummary(const mail::MailboxExportSummary& summary) override;
  void UploadToAccount(const std::vector<mail::PlannedMailbox>& plan, bool markRead) override;

  // The "IMAP account" destination: its option beside the formats, its panel below the rest.
  QRadioButton* ImapOption() const { return imapOption_; }
  ImapAccountPanel* AccountPanel() const { return accountPanel_; }
  // Replaces the platform's directory dialog in tests: returns a host directory or "".
  std::function<QString()> ChooseDirectoryHook;

 protected:
  // The name is checked by the export, which says what is wrong with it.
  void ApplyNameRules(std::string&) const override {}

 private:
  QRadioButton* AddRadio(QGroupBox* group, const char* caption, const char* name, int top);
  void Propose(const mail::MailboxExportChoice& proposed);
  mail::MailboxExportChoice Chosen() const;
  void BrowseForDirectory();
  void ScopeChanged();
  void DestinationChanged();

  const RunContext& run_;
  QRadioButton* selectionOption_ = nullptr;
  QRadioButton* directoryOption_ = nullptr;
  QRadioButton* cabinetOption_ = nullptr;
  QRadioButton* mboxOption_ = nullptr;
  QRadioButton* emlOption_ = nullptr;
  QRadioButton* maildirOption_ = nullptr;
  QCheckBox* readBox_ = nullptr;
  QLineEdit* targetBox_ = nullptr;
  QRadioButton* imapOption_ = nullptr;
  ImapAccountPanel* accountPanel_ = nullptr;
  QPushButton* browseButton_ = nullptr;
  bool accountLoaded_ = false;
};
