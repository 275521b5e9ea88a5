#pragma once
// The about box: the program's name and four lines about its makers in Text1. The text box
// passes the focus on to Command1 whenever it gets it, so it cannot be edited.
#include <QDialog>

class QLabel;
class QFrame;
class QPlainTextEdit;
class QPushButton;

class RunContext;

class AboutForm : public QDialog {
  Q_OBJECT

 public:
  // The run names the support contact.
  explicit AboutForm(const RunContext& run, QWidget* parent = nullptr);

  QPlainTextEdit* Text1() const { return aboutText_; }
  QPushButton* Command1() const { return okButton_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* titleLabel_;
  QFrame* textPanel_;
  QPlainTextEdit* aboutText_;
  QPushButton* okButton_;
};
