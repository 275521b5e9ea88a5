#pragma once
// The Export dialog: one text file for all messages, or numbered files from a stub. Modal,
// hidden (not destroyed) between uses; closing it through its frame counts as Cancel.
#include "fileops/Export.h"
#include "fileops/QtNameDialog.h"

class ExportForm : public QtNameDialog, public ExportDialog {
  Q_OBJECT

 public:
  explicit ExportForm(const RunContext& run, QWidget* parent = nullptr);

  std::optional<ExportChoice> ShowModal() override;
  // What activating the dialog does: both boxes emptied, MultOption chosen.
  void Activate();
  // The dialog's state as ExportFiles gets it once the dialog is hidden with Ok.
  ExportChoice Choice() const;

  QRadioButton* SingleOption() const { return singleOption_; }
  QRadioButton* MultOption() const { return multOption_; }

 protected:
  void ApplyNameRules(std::string& name) const override;
  void ClearOnCancel() override;  // both boxes

 private:
  void BuildOptions();
  void BuildPanels();
  void ChooseSingle();
  void ChooseMult();

  QRadioButton* multOption_;
  QRadioButton* singleOption_;
};
