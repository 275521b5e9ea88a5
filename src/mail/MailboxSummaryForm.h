#pragma once
// The box at the end of "Export as Mailbox...": the mailboxes written with their counts, the
// doubtful items (dates from a fallback, damaged and unreadable files, what went wrong) and a
// button that saves the export's report.
#include <QDialog>
#include <functional>

#include "mail/SelectionMailbox.h"

class RunContext;

class MailboxSummaryForm : public QDialog {
  Q_OBJECT

 public:
  // A report that cannot be saved is said in the run's message boxes.
  MailboxSummaryForm(const mail::MailboxExportSummary& summary, const RunContext& run, QWidget* parent = nullptr);

  // Writes the report to a host path; false (after a message box) when it could not.
  bool SaveReportTo(const QString& hostPath);
  // Replaces the platform's save dialog in tests: returns a host path or "".
  std::function<QString()> SaveFileNameHook;

  static QString Heading(const mail::MailboxExportSummary& summary);

 private:
  void SaveReport();

  std::string reportText_;
  const RunContext& run_;
};
