/*
 * Builds the dialog that chooses between numbered files and a single text file, and turns its
 * final state into the choice an export runs on. The constructor lays out options, panels and
 * buttons through the base class, then sets the starting state. ShowModal resets that state, runs
 * the dialog and reads the boxes after Ok. Choosing an option swaps the panels and empties the
 * other option's box, so a choice carries text for the chosen option only.
 */
#include "fileops/ExportForm.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "fileops/NameRules.h"
#include "widgets/QtDesignLayout.h"
#include "widgets/QtUtf8.h"

// 3165 by 3465 twips outside; the client area keeps the margins of the design.
ExportForm::ExportForm(QWidget* parent) : QtNameDialog(parent, "ExportForm", "Export", QSize(3075, 3360)) {
  BuildOptions();
  BuildPanels();
  AddButtons({180, 2760, 1035, 315}, {1980, 2760, 1035, 315});
  // Must come last: it ends in ChooseMult, which uses both panels and both boxes.
  Activate();
}

void ExportForm::BuildOptions() {
  AddOptionsPanel({180, 180, 2835, 975});
  multOption_ = AddOption("Export to multiple files", "MultOption", {240, 180, 2295, 255}, [this] { ChooseMult(); });
  singleOption_ =
      AddOption("Export to a single text file", "SingleOption", {240, 540, 2535, 255}, [this] { ChooseSingle(); });
}

void ExportForm::BuildPanels() {
  const QRect panel(180, 1320, 2835, 1335);  // both panels, one shown at a time
  QFrame* single = AddSinglePanel(panel);
  auto* caption = new QLabel("Enter name for text file", single);
  caption->setAlignment(Qt::AlignCenter);
  design::Place(caption, 60, 120, 2715, 315);
  AddNewNameBox({180, 540, 2415, 315});
  AddMultPanel(panel,
               "Enter first four letters of new names.  Files will be named in numerical order, i.e. zorb0001.txt.",
               {60, 60, 2715, 795}, {120, 900, 795, 285});
}

std::optional<ExportChoice> ExportForm::ShowModal() {
  // The form is reused, so text and option left from the previous run are reset first.
  Activate();
  if (!RunModal()) return std::nullopt;
  return Choice();
}

void ExportForm::Activate() {
  ClearBoxes();
  // setChecked emits toggled only on a change, so an option that is already checked needs
  // ChooseMult called directly to show its panel and set the focus.
  if (multOption_->isChecked()) ChooseMult();
  else multOption_->setChecked(true);
}

ExportChoice ExportForm::Choice() const {
  ExportChoice choice;
  choice.multOption = multOption_->isChecked();
  choice.stub = utf8::Encode(MultStubBox()->text());
  choice.name = utf8::Encode(NewNameBox()->text());
  return choice;
}

// Each option puts the focus into the box of its panel, where the user types next.
void ExportForm::ChooseSingle() {
  ShowSinglePanel();
  MultStubBox()->clear();
  NewNameBox()->setFocus(Qt::OtherFocusReason);
}

void ExportForm::ChooseMult() {
  ShowMultPanel();
  NewNameBox()->clear();
  MultStubBox()->setFocus(Qt::OtherFocusReason);
}

void ExportForm::ApplyNameRules(std::string& name) const { ApplyExportNameRules(name); }

void ExportForm::ClearOnCancel() { ClearBoxes(); }
