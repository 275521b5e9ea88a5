#pragma once
// The search dialog "Search": parts of subject, sender and recipient, words of the text, and
// a date range.
// Modal; hidden, not destroyed, so the boxes keep their text within a run. Its outcome is
// the dialog's result (accepted by Ok only); the hidden OkField shows it: "N" whenever the
// dialog is activated and after Cancel, "Y" after Ok. A date box that loses the focus with text that is not a date shows
// "not in date format" and is emptied. The pointer over the text box puts its hint in the
// frame's hint bar (the box's status tip).
#include <QDialog>

#include "filelist/Searching.h"

class Frame;
class QLabel;
class QLineEdit;
class QPushButton;

class SearchForm : public QDialog {
  Q_OBJECT

 public:
  explicit SearchForm(QWidget* parent = nullptr, Frame* frame = nullptr);

  // Shows the dialog modally; true when it was left with Ok.
  bool Run();
  SearchCriteria Criteria() const;
  bool Confirmed() const;  // the last run ended with Ok
  // What activating the dialog does: unconfirmed again, OkField "N".
  void Activate();

  QLineEdit* SubjectBox() const { return subjectBox_; }
  QLineEdit* SenderBox() const { return senderBox_; }
  QLineEdit* RecipBox() const { return recipBox_; }
  QLineEdit* TextBox() const { return textBox_; }
  QLineEdit* AfterBox() const { return afterBox_; }
  QLineEdit* BeforeBox() const { return beforeBox_; }
  QLineEdit* OkField() const { return okField_; }
  QPushButton* OkButton() const { return okButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }

 public slots:
  void done(int result) override;  // every end: Ok, Cancel, Escape and the window's close

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QLineEdit* AddTextRow(const char* labelName, const char* caption, const char* boxName, int top);
  QLineEdit* AddDateBox(const char* labelName, const char* caption, int left, const char* boxName,
                        const char* hintName);
  void OkClicked();
  void CheckDateBox(QLineEdit* box);
  void SetHint(const QString& hint);
  void ShowOutcome();

  QLineEdit* subjectBox_;
  QLineEdit* senderBox_;
  QLineEdit* recipBox_;
  QLineEdit* textBox_;
  QLabel* textLabel_;
  QLineEdit* afterBox_;
  QLineEdit* beforeBox_;
  QLineEdit* okField_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
  Frame* frame_;
  bool checking_ = false;
};
