#pragma once
// The Rename Files dialog: the last clicked file to a typed name, or the selected or all
// message files to numbered names. Modal, hidden (not destroyed) between uses; closing it
// through its frame counts as Cancel.
#include <QDialog>

#include "fileops/Rename.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class RenameForm : public QDialog, public RenameDialog {
  Q_OBJECT

 public:
  explicit RenameForm(QWidget* parent = nullptr);

  RenameChoice ShowModal(const std::string& oldName) override;
  // OldNameBox's caption, set before the dialog is shown.
  void SetOldName(const std::string& oldName);
  // What activating the dialog does: both boxes emptied, SingleOption chosen with the focus
  // in NewNameBox, CancelFlag "true".
  void Activate();
  RenameChoice Choice() const;

  QRadioButton* SingleOption() const { return singleOption_; }
  QRadioButton* SelectedOption() const { return selectedOption_; }
  QRadioButton* AllOption() const { return allOption_; }
  QFrame* SinglePanel() const { return singlePanel_; }
  QFrame* MultPanel() const { return multPanel_; }
  QLabel* OldNameBox() const { return oldNameBox_; }
  QLineEdit* NewNameBox() const { return newNameBox_; }
  QLineEdit* MultStubBox() const { return multStubBox_; }
  QPushButton* OkButton() const { return okButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }
  QLabel* CancelFlag() const { return cancelFlag_; }

 public slots:
  void reject() override;  // Escape and the frame's close button: Cancel

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildOptions();
  void BuildSinglePanel();
  void BuildMultPanel();
  void ChooseSingle();
  void ChooseMult();
  void OkClicked();
  void CheckStubBox();
  void CheckNameBox();

  QFrame* panel3D1_;
  QRadioButton* allOption_;
  QRadioButton* selectedOption_;
  QRadioButton* singleOption_;
  QFrame* singlePanel_;
  QLabel* oldNameBox_;
  QLineEdit* newNameBox_;
  QFrame* multPanel_;
  QLabel* label4_;
  QLineEdit* multStubBox_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
  QLabel* cancelFlag_;
  bool checking_ = false;
};
