#pragma once
// The Export dialog: one text file for all messages, or numbered files from a stub. Modal,
// hidden (not destroyed) between uses; closing it through its frame counts as Cancel.
#include <QDialog>

#include "fileops/Export.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class ExportForm : public QDialog, public ExportDialog {
  Q_OBJECT

 public:
  explicit ExportForm(QWidget* parent = nullptr);

  ExportChoice ShowModal() override;
  // What activating the dialog does: both boxes emptied, MultOption chosen.
  void Activate();
  // The dialog's state as ExportFiles reads it once the dialog is hidden.
  ExportChoice Choice() const;

  QRadioButton* SingleOption() const { return singleOption_; }
  QRadioButton* MultOption() const { return multOption_; }
  QFrame* SinglePanel() const { return singlePanel_; }
  QFrame* MultPanel() const { return multPanel_; }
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
  void BuildPanels();
  void ChooseSingle();
  void ChooseMult();
  void OkClicked();
  void CheckStubBox();
  void CheckNameBox();

  QFrame* panel3D1_;
  QRadioButton* multOption_;
  QRadioButton* singleOption_;
  QFrame* singlePanel_;
  QLabel* singleCaption_;
  QLineEdit* newNameBox_;
  QFrame* multPanel_;
  QLabel* label4_;
  QLineEdit* multStubBox_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
  QLabel* cancelFlag_;
  bool checking_ = false;
};
