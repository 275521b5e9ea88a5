/*
 * Asks what to export and where to: a scope, then either a file format with a target directory or
 * an IMAP account. Ask fills the controls from a proposal, runs the dialog and reads the controls
 * back into a choice. Toggling the options drives the rest of the form: the scope switches the
 * name panel, and the destination switches the directory controls and shows the account panel,
 * moving the buttons down. The form also carries the later steps of an export, its messages, the
 * upload and the summary, and the upload takes the account panel itself, so the form must outlive
 * Ask.
 */
#include "mail/MailboxNameForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "mail/ImapAccountPanel.h"
#include "mail/ImapUploadRunner.h"
#include "mail/MailboxSummaryForm.h"
#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/MessageBoxes.h"
#include "util/PathHelpers.h"
#include "util/RunContext.h"
#include "widgets/QtModal.h"
#include "widgets/QtDesignLayout.h"
#include "widgets/QtUtf8.h"

namespace {

constexpr int kMargin = 180, kButtonsTop = 4500;
constexpr QSize kClient(6360, 5160);
// Both buttons keep the margin to the edges: Cancel starts at 5145 because 6360 - 180 - 1035 =
// 5145.
constexpr QRect kOkAt(kMargin, kButtonsTop, 1035, 315), kCancelAt(5145, kButtonsTop, 1035, 315);

QGroupBox* AddGroup(QWidget* parent, const char* title, const char* name, const QRect& at) {
  auto* group = new QGroupBox(title, parent);
  group->setObjectName(name);
  design::Place(group, at);
  return group;
}

// A host directory as a DOS path; one on no drive becomes a drive of its own.
std::string DosDirectoryOf(platform::DriveTable& drives, const QString& hostDir) {
  const std::string host = utf8::Encode(hostDir);
  std::optional<std::string> dos = drives.HostToDos(host);
  // The look-up is repeated after a drive is added, since only then can the directory have a DOS
  // path. If there is still none, the empty result tells BrowseForDirectory to leave the target as
  // it was.
  if (!dos) {
    drives.AddDriveFor(host);
    dos = drives.HostToDos(host);
  }
  return dos ? AddBackslash(*dos) : std::string();
}

}  // namespace

MailboxNameForm::MailboxNameForm(RunContext& run, QWidget* parent)
    : QtNameDialog(parent, "MailboxNameForm", "Export as Mailbox", kClient, run), run_(run) {
  QGroupBox* scope = AddGroup(this, "Export", "ScopeGroup", {180, 120, 2940, 1380});
  selectionOption_ = AddRadio(scope, "Selected messages", "SelectionOption", 300);
  directoryOption_ = AddRadio(scope, "This directory", "DirectoryOption", 645);
  cabinetOption_ = AddRadio(scope, "The whole cabinet", "CabinetOption", 990);
  QGroupBox* format = AddGroup(this, "Format", "FormatGroup", {3240, 120, 2940, 1380});
  mboxOption_ = AddRadio(format, "mbox file", "MboxOption", 300);
  emlOption_ = AddRadio(format, "EML files", "EmlOption", 645);
  maildirOption_ = AddRadio(format, "Maildir", "MaildirOption", 990);
  imapOption_ = new QRadioButton("IMAP account", this);
  imapOption_->setObjectName("ImapOption");
  design::Place(imapOption_, 3420, 1620, 2640, 285);
  // Radio buttons exclude each other by themselves only under one parent. The formats sit in the
  // group box and the account option on the form, so without this group a format and the account
  // could both be checked.
  auto* destinations = new QButtonGroup(this);  // the formats and the account exclude each other
  for (QRadioButton* option : {mboxOption_, emlOption_, maildirOption_, imapOption_}) destinations->addButton(option);
  readBox_ = new QCheckBox("Mark the messages as read", this);
  readBox_->setObjectName("ReadBox");
  design::Place(readBox_, 180, 1620, 2940, 315);
  auto* targetCaption = new QLabel("Target directory", this);
  design::Place(targetCaption, 180, 2100, 3000, 285);
  targetBox_ = new QLineEdit(this);
  targetBox_->setObjectName("TargetDirBox");
  design::Place(targetBox_, 180, 2400, 4860, 315);
  browseButton_ = new QPushButton("Browse...", this);
  browseButton_->setObjectName("BrowseButton");
  design::Place(browseButton_, 5160, 2400, 1020, 315);
  connect(browseButton_, &QPushButton::clicked, this, &MailboxNameForm::BrowseForDirectory);
  QFrame* panel = AddSinglePanel({180, 2880, 6000, 1215});
  auto* caption = new QLabel("Enter name for mailbox file", panel);
  caption->setAlignment(Qt::AlignCenter);
  design::Place(caption, 60, 120, 5880, 315);
  AddNewNameBox({180, 600, 5640, 315});
  AddButtons(kOkAt, kCancelAt);
  // One connection is enough for the three scopes: the name panel depends only on whether this
  // option is checked, and any change to or from it toggles it.
  connect(selectionOption_, &QRadioButton::toggled, this, &MailboxNameForm::ScopeChanged);
  accountPanel_ = new ImapAccountPanel(this);
  accountPanel_->setObjectName("ImapAccountPanel");
  // The panel starts hidden and with no height, which matches an unchecked account option;
  // DestinationChanged runs only once that option toggles.
  accountPanel_->hide();
  design::Place(accountPanel_, {kMargin, kButtonsTop, kClient.width() - 2 * kMargin, 0});
  connect(imapOption_, &QRadioButton::toggled, this, &MailboxNameForm::DestinationChanged);
}

// The account's panel shows below the options while the account is chosen, as high as what
// it holds, and the buttons move below it; the target directory means nothing then.
void MailboxNameForm::DestinationChanged() {
  const bool account = imapOption_->isChecked();
  targetBox_->setEnabled(!account);
  browseButton_->setEnabled(!account);
  // The flag keeps this to one load for the life of the form, however often the user switches
  // between the account and a format.
  if (account && !accountLoaded_) accountPanel_->LoadSettings();  // the settings and the keyring, when first shown
  accountLoaded_ = accountLoaded_ || account;
  accountPanel_->setVisible(account);
  // One twip of design height: the panel's contents give the rest.
  const int panel = account ? 15 : 0, below = account ? panel + kMargin : 0;
  DesignLayout* layout = design::LayoutOf(this);
  layout->Move(accountPanel_, {kMargin, kButtonsTop, kClient.width() - 2 * kMargin, panel});
  // Positions are worked out from the fixed starting rectangles, not from where the buttons are
  // now, so repeated toggling does not add up.
  layout->Move(OkButton(), kOkAt.translated(0, below));
  layout->Move(CancelButton(), kCancelAt.translated(0, below));
  layout->SetClient(kClient + QSize(0, below));
  layout->activate();
}

QRadioButton* MailboxNameForm::AddRadio(QGroupBox* group, const char* caption, const char* name, int top) {
  auto* option = new QRadioButton(caption, group);
  option->setObjectName(name);
  design::Place(option, 180, top, 2640, 285);
  return option;
}

// The name is the selection's mailbox; the others take their folders' names.
void MailboxNameForm::ScopeChanged() { SinglePanel()->setEnabled(selectionOption_->isChecked()); }

void MailboxNameForm::Propose(const mail::MailboxExportChoice& proposed) {
  // Qt ignores unchecking the checked button of an exclusive group, so it is the call that passes
  // true that moves the choice, whichever place it has in the order.
  selectionOption_->setChecked(proposed.scope == mail::ExportScope::Selection);
  directoryOption_->setChecked(proposed.scope == mail::ExportScope::Directory);
  cabinetOption_->setChecked(proposed.scope == mail::ExportScope::Cabinet);
  // The formats are checked only when no account is proposed, so a proposal for the account does
  // not keep its format in the form.
  mboxOption_->setChecked(!proposed.toAccount && proposed.format == mail::MailFormat::Mbox);
  emlOption_->setChecked(!proposed.toAccount && proposed.format == mail::MailFormat::Eml);
  maildirOption_->setChecked(!proposed.toAccount && proposed.format == mail::MailFormat::Maildir);
  imapOption_->setChecked(proposed.toAccount);
  readBox_->setChecked(proposed.markRead);
  targetBox_->setText(utf8::Decode(proposed.targetDir));
  NewNameBox()->setText(utf8::Decode(proposed.name));
  // Called directly because toggled fires only on a change: when a new form is given another
  // scope, the selection option was never checked, no signal comes, and the name panel would stay
  // enabled.
  ScopeChanged();
}

mail::MailboxExportChoice MailboxNameForm::Chosen() const {
  mail::MailboxExportChoice choice;
  // Selection is what remains when neither of the other two is checked.
  choice.scope = directoryOption_->isChecked() ? mail::ExportScope::Directory
                 : cabinetOption_->isChecked() ? mail::ExportScope::Cabinet
                                               : mail::ExportScope::Selection;
  // With the account chosen no format button is checked and this yields Mbox, so whoever uses the
  // choice must look at toAccount before the format.
  choice.format = emlOption_->isChecked() ? mail::MailFormat::Eml
                  : maildirOption_->isChecked() ? mail::MailFormat::Maildir
                                                : mail::MailFormat::Mbox;
  choice.toAccount = imapOption_->isChecked();
  choice.markRead = readBox_->isChecked();
  // The directory and the name are read even while their controls are disabled; whether they count
  // depends on the destination and the scope.
  choice.targetDir = utf8::Encode(targetBox_->text());
  choice.name = utf8::Encode(NewNameBox()->text());
  return choice;
}

std::optional<mail::MailboxExportChoice> MailboxNameForm::Ask(const mail::MailboxExportChoice& proposed) {
  Propose(proposed);
  // The proposed name is selected so that typing replaces it.
  NewNameBox()->selectAll();
  NewNameBox()->setFocus();
  // Only Ok gives a choice: a dialog that ends in any other way is cancelled.
  if (modal::Exec(*this) != QDialog::Accepted || Cancelled()) return std::nullopt;
  return Chosen();
}

void MailboxNameForm::BrowseForDirectory() {
  QString host;
  // When set, the hook stands in for the dialog and returns a host path; an empty one means that
  // nothing was chosen, as a cancelled dialog does.
  if (ChooseDirectoryHook) {
    host = ChooseDirectoryHook();
  } else {
    QFileDialog dialog(this, "Target Directory");
    dialog.setObjectName("TargetDirDlg");
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // The target box holds free text, which may not resolve to a host directory. The dialog then
    // opens wherever it does by default, and the user can still choose.
    try {
      dialog.setDirectory(utf8::Decode(run_.Drives().DosToHost(utf8::Encode(targetBox_->text()))));
    } catch (const platform::FileError&) {
    }
    if (modal::Exec(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) host = dialog.selectedFiles().front();
  }
  if (host.isEmpty()) return;
  const std::string dos = DosDirectoryOf(run_.Drives(), host);
  // The box shows DOS paths, so the host directory is written back only in that form, with its
  // closing backslash.
  if (!dos.empty()) targetBox_->setText(utf8::Decode(dos));
}

void MailboxNameForm::ShowMessage(const std::string& text) { platform::MsgBox(run_.Boxes(), text); }

void MailboxNameForm::UploadToAccount(const std::vector<mail::PlannedMailbox>& plan, bool markRead) {
  // The account details come from the live panel, not from the choice Ask returned.
  UploadToImapAccount(plan, *accountPanel_, run_, markRead);
}

void MailboxNameForm::ShowSummary(const mail::MailboxExportSummary& summary) {
  // The summary belongs to this form's parent rather than to the form, whose own dialog has
  // already ended once Ask has returned.
  MailboxSummaryForm form(summary, run_, parentWidget());
  modal::Exec(form);
}
