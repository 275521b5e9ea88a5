#include "fileops/ExportForm.h"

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

ExportForm::ExportForm(QWidget* parent) : QDialog(parent) {
  setObjectName("ExportForm");
  setWindowTitle("Export");
  setModal(true);
  // 3165 by 3465 twips outside; the client area keeps the margins of the design.
  setFixedSize(twips::Size(3075, 3360));
  BuildOptions();
  BuildPanels();
  okButton_ = new QPushButton("Ok", this);
  okButton_->setObjectName("OkButton");
  okButton_->setDefault(true);
  twips::Place(okButton_, 180, 2760, 1035, 315);
  cancelButton_ = new QPushButton("Cancel", this);
  cancelButton_->setObjectName("CancelButton");
  twips::Place(cancelButton_, 1980, 2760, 1035, 315);
  cancelFlag_ = new QLabel("true", this);
  cancelFlag_->setObjectName("CancelFlag");
  cancelFlag_->hide();
  connect(okButton_, &QPushButton::clicked, this, &ExportForm::OkClicked);
  connect(cancelButton_, &QPushButton::clicked, this, &ExportForm::reject);
  Activate();
}

void ExportForm::BuildOptions() {
  panel3D1_ = RaisedPanel(this, "Panel3D1");
  twips::Place(panel3D1_, 180, 180, 2835, 975);
  multOption_ = new QRadioButton("Export to multiple files", panel3D1_);
  multOption_->setObjectName("MultOption");
  twips::Place(multOption_, 240, 180, 2295, 255);
  singleOption_ = new QRadioButton("Export to a single text file", panel3D1_);
  singleOption_->setObjectName("SingleOption");
  twips::Place(singleOption_, 240, 540, 2535, 255);
  connect(multOption_, &QRadioButton::toggled, this, [this](bool on) { if (on) ChooseMult(); });
  connect(singleOption_, &QRadioButton::toggled, this, [this](bool on) { if (on) ChooseSingle(); });
}

void ExportForm::BuildPanels() {
  singlePanel_ = RaisedPanel(this, "SinglePanel");
  twips::Place(singlePanel_, 180, 1320, 2835, 1335);
  singleCaption_ = new QLabel("Enter name for text file", singlePanel_);
  singleCaption_->setAlignment(Qt::AlignCenter);
  twips::Place(singleCaption_, 60, 120, 2715, 315);
  newNameBox_ = new QLineEdit(singlePanel_);
  newNameBox_->setObjectName("NewNameBox");
  twips::Place(newNameBox_, 180, 540, 2415, 315);
  multPanel_ = RaisedPanel(this, "MultPanel");
  twips::Place(multPanel_, 180, 1320, 2835, 1335);
  label4_ = new QLabel(
      "Enter first four letters of new names.  Files will be named in numerical order, i.e. zorb0001.txt.",
      multPanel_);
  label4_->setObjectName("Label4");
  label4_->setWordWrap(true);
  label4_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  twips::Place(label4_, 60, 60, 2715, 795);
  multStubBox_ = new QLineEdit(multPanel_);
  multStubBox_->setObjectName("MultStubBox");
  twips::Place(multStubBox_, 120, 900, 795, 285);
  newNameBox_->installEventFilter(this);
  multStubBox_->installEventFilter(this);
}

ExportChoice ExportForm::ShowModal() {
  Activate();
  modal::Exec(*this);
  return Choice();
}

void ExportForm::Activate() {
  newNameBox_->clear();
  multStubBox_->clear();
  if (multOption_->isChecked()) ChooseMult();
  else multOption_->setChecked(true);
}

ExportChoice ExportForm::Choice() const {
  ExportChoice choice;
  choice.cancelled = cancelFlag_->text() == "true";
  choice.multOption = multOption_->isChecked();
  choice.stub = PathBytes(multStubBox_->text());
  choice.name = PathBytes(newNameBox_->text());
  return choice;
}

void ExportForm::ChooseSingle() {
  singlePanel_->setVisible(true);
  multPanel_->setVisible(false);
  multStubBox_->clear();
}

void ExportForm::ChooseMult() {
  multPanel_->setVisible(true);
  singlePanel_->setVisible(false);
  newNameBox_->clear();
}

void ExportForm::OkClicked() {
  cancelFlag_->setText("false");
  accept();
}

void ExportForm::reject() {
  cancelFlag_->setText("true");
  newNameBox_->clear();
  multStubBox_->clear();
  QDialog::reject();
}

bool ExportForm::eventFilter(QObject* watched, QEvent* event) {
  if (!checking_ && isVisible() && LeavesForControl(event)) {
    checking_ = true;  // the message box takes the focus too
    if (watched == multStubBox_) CheckStubBox();
    if (watched == newNameBox_) CheckNameBox();
    checking_ = false;
  }
  return QDialog::eventFilter(watched, event);
}

void ExportForm::CheckStubBox() {
  std::string stub = PathBytes(multStubBox_->text());
  ApplyStubRules(stub);
  multStubBox_->setText(PathText(stub));
}

void ExportForm::CheckNameBox() {
  std::string name = PathBytes(newNameBox_->text());
  ApplyExportNameRules(name);
  newNameBox_->setText(PathText(name));
}
