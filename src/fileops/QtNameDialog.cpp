/*
 * Runs the shared part of the name dialogs: it creates the controls, swaps the two panels and
 * checks a box's text when the focus moves on. A derived class calls the Add functions first, each
 * panel before what sits on it, since ShowSinglePanel, ShowMultPanel and ClearBoxes use the stored
 * pointers untested. Focus events of both boxes arrive in eventFilter, which passes the text
 * through the stub rules or the derived class's ApplyNameRules and writes the result back. Ok and
 * Cancel end the run that RunModal started.
 */
#include "fileops/QtNameDialog.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>

#include "fileops/NameRules.h"
#include "widgets/QtModal.h"
#include "widgets/QtDesignLayout.h"
#include "widgets/QtUtf8.h"

namespace {

// The focus leaves a box for another control of the dialog (not for another window): the
// moment the box's text is checked.
bool LeavesForControl(QEvent* event) {
  if (event->type() != QEvent::FocusOut) return false;
  // The cast is sound because the type was tested above: a FocusOut event is a QFocusEvent.
  Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

QFrame* RaisedPanel(QWidget* parent, const char* name, const QRect& at) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  design::Place(panel, at);
  return panel;
}

QLineEdit* NamedBox(QWidget* parent, const char* name, const QRect& at) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  design::Place(box, at);
  return box;
}

QPushButton* Button(QWidget* parent, const char* caption, const char* name, const QRect& at) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  design::Place(button, at);
  return button;
}

}  // namespace

QtNameDialog::QtNameDialog(QWidget* parent, const char* name, const char* title, QSize clientTwips)
    : QDialog(parent) {
  setObjectName(name);
  setWindowTitle(title);
  setModal(true);
  new DesignLayout(this, clientTwips, /*fixed=*/true);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);  // no min/max
}

QFrame* QtNameDialog::AddOptionsPanel(const QRect& at) {
  optionsPanel_ = RaisedPanel(this, "Panel3D1", at);
  return optionsPanel_;
}

QRadioButton* QtNameDialog::AddOption(const char* caption, const char* name, const QRect& at,
                                      std::function<void()> chosen) {
  // Options share the options panel as parent, which makes Qt's radio buttons exclude each other;
  // the panel must exist by now.
  auto* option = new QRadioButton(caption, optionsPanel_);
  option->setObjectName(name);
  design::Place(option, at);
  // toggled also fires for the option being switched off, hence the test. Unlike clicked, it
  // reports a setChecked from code too.
  connect(option, &QRadioButton::toggled, this, [chosen = std::move(chosen)](bool on) {
    if (on) chosen();
  });
  return option;
}

QFrame* QtNameDialog::AddSinglePanel(const QRect& at) {
  singlePanel_ = RaisedPanel(this, "SinglePanel", at);
  return singlePanel_;
}

void QtNameDialog::AddNewNameBox(const QRect& at) {
  newNameBox_ = NamedBox(singlePanel_, "NewNameBox", at);
  newNameBox_->installEventFilter(this);
}

void QtNameDialog::AddMultPanel(const QRect& at, const char* caption, const QRect& captionAt, const QRect& stubAt) {
  multPanel_ = RaisedPanel(this, "MultPanel", at);
  auto* label4 = new QLabel(caption, multPanel_);
  label4->setObjectName("Label4");
  label4->setWordWrap(true);
  label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  design::Place(label4, captionAt);
  multStubBox_ = NamedBox(multPanel_, "MultStubBox", stubAt);
  multStubBox_->installEventFilter(this);
}

void QtNameDialog::AddButtons(const QRect& okAt, const QRect& cancelAt) {
  okButton_ = Button(this, "Ok", "OkButton", okAt);
  // Enter in a box presses this button without moving the focus, so the box's check may not have
  // run when the dialog ends.
  okButton_->setDefault(true);
  cancelButton_ = Button(this, "Cancel", "CancelButton", cancelAt);
  connect(okButton_, &QPushButton::clicked, this, &QtNameDialog::accept);
  // reject is virtual, so the button takes the same path as Escape and also empties what
  // ClearOnCancel names.
  connect(cancelButton_, &QPushButton::clicked, this, &QtNameDialog::reject);
}

void QtNameDialog::ShowSinglePanel() {
  singlePanel_->setVisible(true);
  multPanel_->setVisible(false);
}

void QtNameDialog::ShowMultPanel() {
  multPanel_->setVisible(true);
  singlePanel_->setVisible(false);
}

void QtNameDialog::ClearBoxes() {
  newNameBox_->clear();
  multStubBox_->clear();
}

bool QtNameDialog::RunModal() {
  // The dialog object is reused: without this, an Accepted from the last run would remain if this
  // one ended without an answer.
  setResult(QDialog::Rejected);
  return modal::Exec(*this) == QDialog::Accepted;
}

void QtNameDialog::reject() {
  // Emptied before the base class hides the dialog and sets the result.
  ClearOnCancel();
  QDialog::reject();
}

bool QtNameDialog::eventFilter(QObject* watched, QEvent* event) {
  // Hiding the dialog also takes the focus from a box; the visibility test keeps that from
  // starting a check. While checking_ is set, focus changes caused by the message box cannot start
  // a second one.
  if (!checking_ && isVisible() && LeavesForControl(event)) {
    checking_ = true;  // the message box takes the focus too
    if (watched == multStubBox_) CheckStubBox();
    if (watched == newNameBox_) CheckNameBox();
    checking_ = false;
  }
  // The event is passed on in every case, so the box still handles its own loss of focus.
  return QDialog::eventFilter(watched, event);
}

// A refused text is emptied, and the box takes the focus back for the next try.
void QtNameDialog::CheckStubBox() {
  std::string stub = utf8::Encode(multStubBox_->text());
  // Tells a refused text from a box that was left empty: only a refusal brings the focus back, so
  // the user can leave an empty box freely.
  const bool hadText = !stub.empty();
  ApplyStubRules(stub);
  // Written back even when accepted, since the rules may have shortened it.
  multStubBox_->setText(utf8::Decode(stub));
  // Waits for the event loop because the focus is still on its way to the other control, which
  // would otherwise win. With the box as context, the call is dropped if the box is destroyed
  // first.
  if (hadText && stub.empty()) QTimer::singleShot(0, multStubBox_, [box = multStubBox_] { box->setFocus(Qt::OtherFocusReason); });
}

void QtNameDialog::CheckNameBox() {
  std::string name = utf8::Encode(newNameBox_->text());
  const bool hadText = !name.empty();
  // The derived class decides here; an export, for example, shows "report" as "report.txt" once
  // the box is left.
  ApplyNameRules(name);
  newNameBox_->setText(utf8::Decode(name));
  if (hadText && name.empty()) QTimer::singleShot(0, newNameBox_, [box = newNameBox_] { box->setFocus(Qt::OtherFocusReason); });
}
