/*
 * Turns a message box request into a modal QMessageBox and the button pressed back into an answer.
 * Ask chooses the parent, Build fills the box without showing it, exec waits until it is closed,
 * and AnswerOf maps the button.
 */
#include "shell/QtMessageBoxes.h"

#include <QApplication>

#include "widgets/QtUtf8.h"

namespace {
QMessageBox::Icon IconOf(platform::Icon icon) {
  switch (icon) {
    case platform::Icon::Stop: return QMessageBox::Critical;
    case platform::Icon::Exclamation: return QMessageBox::Warning;
    case platform::Icon::Information: return QMessageBox::Information;
    case platform::Icon::None: break;
  }
  return QMessageBox::NoIcon;
}
}  // namespace

std::unique_ptr<QMessageBox> QtMessageBoxes::Build(const platform::MessageBoxRequest& request, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setWindowTitle(utf8::Decode(request.title));
  box->setText(utf8::Decode(request.text));
  // Without this Qt guesses the format, and a message that looks like HTML would be shown as
  // markup.
  box->setTextFormat(Qt::PlainText);
  box->setIcon(IconOf(request.icon));
  if (!request.detail.empty()) box->setInformativeText(utf8::Decode(request.detail));
  if (request.buttons == platform::Buttons::YesNo) {
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::No);  // closing the box answers No: nothing changes
  } else {
    box->setStandardButtons(QMessageBox::Ok);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
  }
  return box;
}

// Whatever is neither Yes nor No counts as Ok.
platform::Answer QtMessageBoxes::AnswerOf(int standardButton) {
  if (standardButton == QMessageBox::Yes) return platform::Answer::Yes;
  if (standardButton == QMessageBox::No) return platform::Answer::No;
  return platform::Answer::Ok;
}

platform::Answer QtMessageBoxes::Ask(const platform::MessageBoxRequest& request) {
  // An open modal dialog comes first as parent, so the new box stands above it; with no active
  // window the box has no parent.
  QWidget* parent = QApplication::activeModalWidget();
  if (!parent) parent = QApplication::activeWindow();
  auto box = Build(request, parent);
  return AnswerOf(box->exec());
}
