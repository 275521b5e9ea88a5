#include "fileops/RenameForm.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "fileops/NameRules.h"
#include "fileops/QtDialogParts.h"
#include "shell/QtModal.h"
#include "shell/QtText.h"
#include "shell/QtTwips.h"

namespace {

QLabel* Label(const char* text, QWidget* parent, const char* name) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

}  // namespace

RenameForm::RenameForm(QWidget* parent) : QDialog(parent) {
  setObjectName("RenameForm");
  setWindowTitle("Rename Files");
  setModal(true);
  // 3465 by 3585 twips outside; the client area keeps the margins of the design.
  setFixedSize(twips::Size(3375, 3480));
  BuildOptions();
  BuildSinglePanel();
  BuildMultPanel();
  okButton_ = new QPushButton("Ok", this);
  okButton_->setObjectName("OkButton");
  okButton_->setDefault(true);
  twips::Place(okButton_, 480, 3120, 975, 315);
  cancelButton_ = new QPushButton("Cancel", this);
  cancelButton_->setObjectName("CancelButton");
  twips::Place(cancelButton_, 1980, 3120, 975, 315);
  cancelFlag_ = new QLabel("true", this);
  cancelFlag_->setObjectName("CancelFlag");
  cancelFlag_->hide();
  connect(okButton_, &QPushButton::clicked, this, &RenameForm::OkClicked);
  connect(cancelButton_, &QPushButton::clicked, this, &RenameForm::reject);
  Activate();
}

void RenameForm::BuildOptions() {
  panel3D1_ = RaisedPanel(this, "Panel3D1");
  twips::Place(panel3D1_, 240, 180, 2955, 1275);
  allOption_ = new QRadioButton("Rename All Files", panel3D1_);
  allOption_->setObjectName("AllOption");
  twips::Place(allOption_, 120, 120, 1875, 255);
  selectedOption_ = new QRadioButton("Rename Selected Files", panel3D1_);
  selectedOption_->setObjectName("SelectedOption");
  twips::Place(selectedOption_, 120, 420, 2715, 375);
  singleOption_ = new QRadioButton("Rename Last Clicked", panel3D1_);
  singleOption_->setObjectName("SingleOption");
  twips::Place(singleOption_, 120, 780, 2115, 375);
  connect(singleOption_, &QRadioButton::toggled, this, [this](bool on) { if (on) ChooseSingle(); });
  connect(selectedOption_, &QRadioButton::toggled, this, [this](bool on) { if (on) ChooseMult(); });
  connect(allOption_, &QRadioButton::toggled, this, [this](bool on) { if (on) ChooseMult(); });
}

void RenameForm::BuildSinglePanel() {
  singlePanel_ = RaisedPanel(this, "SinglePanel");
  twips::Place(singlePanel_, 240, 1680, 2955, 1335);
  twips::Place(Label("Old Name:", singlePanel_, "Label1"), 60, 60, 855, 195);
  oldNameBox_ = Label("", singlePanel_, "OldNameBox");
  twips::Place(oldNameBox_, 120, 300, 2715, 315);
  twips::Place(Label("New Name: ", singlePanel_, "Label2"), 60, 660, 1335, 195);
  newNameBox_ = new QLineEdit(singlePanel_);
  newNameBox_->setObjectName("NewNameBox");
  twips::Place(newNameBox_, 120, 900, 2715, 285);
  newNameBox_->installEventFilter(this);
}

void RenameForm::BuildMultPanel() {
  multPanel_ = RaisedPanel(this, "MultPanel");
  twips::Place(multPanel_, 240, 1680, 2955, 1335);
  label4_ = Label(
      "Enter first four letters of new names.  Files will be named in numerical order, i.e. zorb0001.msg. "
      "Extensions will be unchanged.",
      multPanel_, "Label4");
  label4_->setWordWrap(true);
  twips::Place(label4_, 60, 60, 2835, 795);
  multStubBox_ = new QLineEdit(multPanel_);
  multStubBox_->setObjectName("MultStubBox");
  twips::Place(multStubBox_, 120, 960, 795, 285);
  multStubBox_->installEventFilter(this);
}

RenameChoice RenameForm::ShowModal(const std::string& oldName) {
  SetOldName(oldName);
  Activate();
  modal::Exec(*this);
  return Choice();
}

void RenameForm::SetOldName(const std::string& oldName) { oldNameBox_->setText(PathText(oldName)); }

void RenameForm::Activate() {
  newNameBox_->clear();
  multStubBox_->clear();
  if (singleOption_->isChecked()) ChooseSingle();
  else singleOption_->setChecked(true);
  cancelFlag_->setText("true");
}

RenameChoice RenameForm::Choice() const {
  RenameChoice choice;
  choice.cancelled = cancelFlag_->text() == "true";
  choice.mode = singleOption_->isChecked()     ? RenameMode::Single
                : selectedOption_->isChecked() ? RenameMode::Selected
                                               : RenameMode::All;
  choice.newName = PathBytes(newNameBox_->text());
  choice.stub = PathBytes(multStubBox_->text());
  return choice;
}

void RenameForm::ChooseSingle() {
  singlePanel_->setVisible(true);
  multPanel_->setVisible(false);
  newNameBox_->setFocus(Qt::OtherFocusReason);
}

void RenameForm::ChooseMult() {
  multPanel_->setVisible(true);
  singlePanel_->setVisible(false);
}

void RenameForm::OkClicked() {
  cancelFlag_->setText("false");
  accept();
}

void RenameForm::reject() {
  cancelFlag_->setText("true");
  QDialog::reject();
}

bool RenameForm::eventFilter(QObject* watched, QEvent* event) {
  if (!checking_ && isVisible() && LeavesForControl(event)) {
    checking_ = true;  // the message box takes the focus too
    if (watched == multStubBox_) CheckStubBox();
    if (watched == newNameBox_) CheckNameBox();
    checking_ = false;
  }
  return QDialog::eventFilter(watched, event);
}

void RenameForm::CheckStubBox() {
  std::string stub = PathBytes(multStubBox_->text());
  ApplyStubRules(stub);
  multStubBox_->setText(PathText(stub));
}

void RenameForm::CheckNameBox() {
  std::string name = PathBytes(newNameBox_->text());
  ApplyRenameNameRules(name, PathBytes(oldNameBox_->text()));
  newNameBox_->setText(PathText(name));
}
