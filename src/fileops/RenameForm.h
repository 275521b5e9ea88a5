#pragma once
// The Rename Files dialog: the last clicked file to a typed name, or the selected or all
// message files to numbered names. Modal, hidden (not destroyed) between uses; closing it
// through its frame counts as Cancel.
#include "fileops/QtNameDialog.h"
#include "fileops/Rename.h"

class RenameForm : public QtNameDialog, public RenameDialog {
  Q_OBJECT

 public:
  explicit RenameForm(const RunContext& run, QWidget* parent = nullptr);

  std::optional<RenameChoice> ShowModal(const std::string& oldName) override;
  // OldNameBox's caption, set before the dialog is shown.
  void SetOldName(const std::string& oldName);
  // What activating the dialog does: both boxes emptied, SingleOption chosen with the focus
  // in NewNameBox, the result a Cancel.
  void Activate();
  RenameChoice Choice() const;

  QRadioButton* SingleOption() const { return singleOption_; }
  QRadioButton* SelectedOption() const { return selectedOption_; }
  QRadioButton* AllOption() const { return allOption_; }
  QLabel* OldNameBox() const { return oldNameBox_; }

 protected:
  // A name without an extension takes the old name's.
  void ApplyNameRules(std::string& name) const override;

 private:
  void BuildOptions();
  void BuildSinglePanel();
  void ChooseSingle();
  void ChooseMult();

  QRadioButton* allOption_;
  QRadioButton* selectedOption_;
  QRadioButton* singleOption_;
  QLabel* oldNameBox_;
};
