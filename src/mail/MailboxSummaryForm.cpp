/*
 * Shows the result of a mailbox export in a dialog and can write its report to a file. The
 * constructor fills both lists from the summary once and keeps only the report text, so the
 * summary is not needed afterwards. The run is held by reference and must outlive the dialog. A
 * click on the save button asks for a path and hands it to the writing step, which reports failure
 * in a message box.
 */
#include "mail/MailboxSummaryForm.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/MessageBoxes.h"
#include "widgets/QtUtf8.h"
#include "util/RunContext.h"

namespace {

QListWidget* AddList(QVBoxLayout* layout, const QString& caption, const char* name, QWidget* parent) {
  layout->addWidget(new QLabel(caption, parent));
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  layout->addWidget(list);
  return list;
}

}  // namespace

QString MailboxSummaryForm::Heading(const mail::MailboxExportSummary& summary) {
  QString text = QString("%1 messages exported into %2 mailboxes.")
                     .arg(summary.messages)
                     .arg(static_cast<int>(summary.mailboxes.size()));
  if (summary.stopped) text += " Stopped: the mailbox being written was left out.";
  return text;
}

MailboxSummaryForm::MailboxSummaryForm(const mail::MailboxExportSummary& summary, const RunContext& run,
                                       QWidget* parent)
    : QDialog(parent), reportText_(summary.reportText), run_(run) {
  setObjectName("MailboxSummaryForm");
  setWindowTitle("Mailbox Export");
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(Heading(summary), this);
  heading->setObjectName("SummaryHeading");
  layout->addWidget(heading);
  QListWidget* mailboxes = AddList(layout, "Mailboxes written:", "MailboxList", this);
  for (const auto& [name, count] : summary.mailboxes)
    mailboxes->addItem(QString("%1: %2 messages").arg(utf8::Decode(name)).arg(count));
  QListWidget* doubtful = AddList(layout, "Doubtful items:", "DoubtfulList", this);
  // Errors come before doubtful items in the one list, so "(none)" below appears only when both
  // are empty.
  for (const std::string& error : summary.errors) doubtful->addItem(utf8::Decode(error));
  for (const std::string& line : summary.doubtful) doubtful->addItem(utf8::Decode(line));
  if (doubtful->count() == 0) doubtful->addItem("(none)");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  // ActionRole keeps the dialog open after a save: the box emits accepted only for buttons with an
  // accepting role, such as Ok.
  QPushButton* save = buttons->addButton("Save Report...", QDialogButtonBox::ActionRole);
  save->setObjectName("SaveReportButton");
  buttons->button(QDialogButtonBox::Ok)->setObjectName("OkButton");
  connect(save, &QPushButton::clicked, this, &MailboxSummaryForm::SaveReport);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  resize(560, 420);
}

void MailboxSummaryForm::SaveReport() {
  QString path = SaveFileNameHook ? SaveFileNameHook()
                                  : QFileDialog::getSaveFileName(this, "Save Report", "mailbox-report.tsv",
                                                                 "Report (*.tsv *.txt)");
  // An empty path means the choice was cancelled: nothing is written and no message appears.
  if (!path.isEmpty()) SaveReportTo(path);
}

bool MailboxSummaryForm::SaveReportTo(const QString& hostPath) {
  QFile file(hostPath);
  // The steps stop at the first failure. A short write counts as one, and flush is needed because
  // QFile buffers: a full disk may show only there, after write has returned the whole size.
  const bool saved = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                     file.write(reportText_.data(), static_cast<qint64>(reportText_.size())) ==
                         static_cast<qint64>(reportText_.size()) &&
                     file.flush();
  if (!saved) platform::MsgBox(run_.Boxes(), utf8::Encode(file.errorString()));
  return saved;
}
