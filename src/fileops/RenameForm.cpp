/*
 * Builds a dialog with three radio options and two panels that share one rectangle, and turns what
 * the user enters into a RenameChoice. The option callbacks decide which panel is in front: the
 * single one for one typed name, the other for numbered names. ShowModal fills in the old name,
 * resets the rest, runs the dialog and reads the choice straight from the widgets, which are the
 * only place the state is kept.
 */
#include "fileops/RenameForm.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "fileops/NameRules.h"
#include "widgets/QtDesignLayout.h"
#include "widgets/QtUtf8.h"

namespace {

const QRect kPanel(240, 1680, 2955, 1335);  // both panels, one shown at a time

QLabel* Label(const char* text, QWidget* parent, const char* name) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

}  // namespace

// 3465 by 3585 twips outside; the client area keeps the margins of the design.
RenameForm::RenameForm(QWidget* parent) : QtNameDialog(parent, "RenameForm", "Rename Files", QSize(3375, 3480)) {
  BuildOptions();
  BuildSinglePanel();
  AddMultPanel(kPanel,
               "Enter first four letters of new names.  Files will be named in numerical order, i.e. zorb0001.msg. "
               "Extensions will be unchanged.",
               {60, 60, 2835, 795}, {120, 960, 795, 285});
  AddButtons({480, 3120, 975, 315}, {1980, 3120, 975, 315});
  // Must come last: it empties boxes and checks an option that the calls above create.
  Activate();
}

void RenameForm::BuildOptions() {
  AddOptionsPanel({240, 180, 2955, 1275});
  allOption_ = AddOption("Rename All Files", "AllOption", {120, 120, 1875, 255}, [this] { ChooseMult(); });
  selectedOption_ =
      AddOption("Rename Selected Files", "SelectedOption", {120, 420, 2715, 375}, [this] { ChooseMult(); });
  singleOption_ = AddOption("Rename Last Clicked", "SingleOption", {120, 780, 2115, 375}, [this] { ChooseSingle(); });
}

void RenameForm::BuildSinglePanel() {
  QFrame* single = AddSinglePanel(kPanel);
  design::Place(Label("Old Name:", single, "Label1"), 60, 60, 855, 195);
  oldNameBox_ = Label("", single, "OldNameBox");
  design::Place(oldNameBox_, 120, 300, 2715, 315);
  design::LayoutOf(single)->KeepWidth(oldNameBox_);  // a long name does not widen the dialog
  design::Place(Label("New Name: ", single, "Label2"), 60, 660, 1335, 195);
  AddNewNameBox({120, 900, 2715, 285});
}

std::optional<RenameChoice> RenameForm::ShowModal(const std::string& oldName) {
  SetOldName(oldName);
  Activate();
  if (!RunModal()) return std::nullopt;
  return Choice();
}

void RenameForm::SetOldName(const std::string& oldName) { oldNameBox_->setText(utf8::Decode(oldName)); }

void RenameForm::Activate() {
  ClearBoxes();
  // Qt emits no toggled signal when a checked button is checked again, so the panel and the focus
  // are then set directly.
  if (singleOption_->isChecked()) ChooseSingle();
  else singleOption_->setChecked(true);
  setResult(QDialog::Rejected);
}

RenameChoice RenameForm::Choice() const {
  RenameChoice choice;
  // All is what remains when neither other button is checked.
  choice.mode = singleOption_->isChecked()     ? RenameMode::Single
                : selectedOption_->isChecked() ? RenameMode::Selected
                                               : RenameMode::All;
  // Both texts are filled whatever the mode, so the mode tells which one counts.
  choice.newName = utf8::Encode(NewNameBox()->text());
  choice.stub = utf8::Encode(MultStubBox()->text());
  return choice;
}

void RenameForm::ChooseSingle() {
  ShowSinglePanel();
  NewNameBox()->setFocus(Qt::OtherFocusReason);
}

void RenameForm::ChooseMult() { ShowMultPanel(); }

// The old name is read back from its label, so SetOldName must have run first.
void RenameForm::ApplyNameRules(std::string& name) const {
  ApplyRenameNameRules(name, utf8::Encode(oldNameBox_->text()));
}
